// A dive planned with the KELP model library: 60 m for 25 minutes (run time,
// the descent included) on trimix 18/45, EAN50 from 21 m and oxygen from 6 m,
// gradient factors 30/85, printed as a small table.
//   find_package(Kelp)  target_link_libraries(plan_example PRIVATE Kelp::model)
#include <cstdio>

#include <kelp/plan/plan.hpp>

int main() {
  using namespace kelp::plan;
  // The start-up matrices (ZH-L16C / ZH-L16A) in sea water at 1.01325 bar.
  const Environment env = Environment::standard().with_water_density(1030).with_air_pressure(1.01325);

  PlanInput in;
  in.dives = {{0, {{60, 25}}}};
  in.gases = {{Mix::of(0.18, 0.45), GasRole::Bottom, {}},
              {Mix::of(0.50, 0.0), GasRole::Deco, 21.0},
              {Mix::of(1.00, 0.0), GasRole::Deco, 6.0}};
  in.settings.gf_lo = 0.30;
  in.settings.gf_hi = 0.85;

  const PlanResult r = plan_from_levels(env, in);
  if (!r.ok()) {
    std::fprintf(stderr, "no plan: %s\n", r.status.text.c_str());
    return 1;
  }
  const DivePlan& dive = r.dives.front();
  std::printf("%-8s %6s %6s %6s  %s\n", "segment", "depth", "time", "run", "gas");
  for (const Segment& s : dive.segments)
    std::printf("%-8s %4.0f m %6.1f %6.1f  %s\n", kind_name(s.kind), s.depth, s.duration, s.runtime,
                s.gas.name().c_str());
  std::printf("run time %.0f min, time to surface %.0f min, CNS %.0f %%, OTU %.0f\n", dive.totals.runtime,
              dive.totals.tts, dive.totals.cns, dive.totals.otu);
  for (const Warning& w : dive.warnings) std::printf("warning: %s\n", w.text.c_str());
  return 0;
}
