// The units a plan is shown in: the exact conversions of feet, cubic feet and
// psi, and the water volume of a cylinder rated in cubic feet at a working
// pressure. Every expected figure is worked out by hand from the definitions
// (1 ft = 0.3048 m, 1 cu ft = 0.3048**3 m3, 1 psi = 0.0689475729 bar).
#include <gtest/gtest.h>

#include "output/plan_units.hpp"

namespace kelp {
namespace {

TEST(PlanUnits, ConversionsAreTheExactDefinitions) {
  const PlanUnits ft = PlanUnits::of(UnitSystem::Imperial);
  const PlanUnits m = PlanUnits::of(UnitSystem::Metric);
  const struct {
    const char* what;
    double shown, engine, got;
  } cases[] = {
      {"10 ft", 10, 3.048, ft.metres(10)},
      {"100 ft", 100, 30.48, ft.metres(100)},
      {"33 ft, about one atmosphere of sea water", 33, 10.0584, ft.metres(33)},
      {"30 ft/min", 30, 9.144, ft.metres(30)},
      {"60 ft/min", 60, 18.288, ft.metres(60)},
      {"1 cu ft = 0.3048**3 m3", 1, 28.316846592, ft.litres(1)},
      {"0.75 cu ft/min", 0.75, 21.237634944, ft.litres(0.75)},
      {"3000 psi", 3000, 206.8427187, ft.bar(3000)},
      {"14.5 psi", 14.5, 0.99973980705, ft.bar(14.5)},
      {"metric depths as typed", 21.3, 21.3, m.metres(21.3)},
      {"metric litres as typed", 17.5, 17.5, m.litres(17.5)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.got, c.engine, 1e-12 * c.engine) << c.what;
  }
  // And back: what the table shows of the engine's numbers.
  EXPECT_NEAR(ft.depth_of(30.48), 100, 1e-12);
  EXPECT_NEAR(ft.gas_of(2265.34772736), 80, 1e-12);
  EXPECT_NEAR(ft.pressure_of(206.8427187), 3000, 1e-9);
  EXPECT_STREQ(ft.depth, "ft");
  EXPECT_STREQ(ft.gas, "cu ft");
  EXPECT_STREQ(ft.pressure, "psi");
  EXPECT_STREQ(m.rate, "m/min");
}

// A US cylinder is named by the gas it holds at its working pressure; the
// engine counts water volume x fill pressure, so the water volume is
// CUFT x 28.316846592 / (PSI x 0.0689475729):
//   80 cu ft at 3000 psi: 2265.34772736 L / 206.8427187 bar = 10.95203 L;
//   100 cu ft at 3442 psi: 2831.6846592 L / 237.31754592 bar = 11.93205 L;
//   40 cu ft at 3000 psi: half the 80, 5.476015 L.
// Full, each holds again the cubic feet it is named by.
TEST(PlanUnits, ACylinderOfCubicFeetAtItsWorkingPressure) {
  const PlanUnits ft = PlanUnits::of(UnitSystem::Imperial);
  const struct {
    double cuft, psi, litres;
  } cases[] = {{80, 3000, 10.95203}, {100, 3442, 11.93205}, {40, 3000, 5.476015}};
  for (const auto& c : cases) {
    const double litres = cylinder_water_litres(ft, c.cuft, c.psi);
    EXPECT_NEAR(litres, c.litres, 5e-6) << c.cuft << " at " << c.psi;
    EXPECT_NEAR(cylinder_size_of(ft, litres, ft.bar(c.psi)), c.cuft, 1e-9) << c.cuft << " at " << c.psi;
  }
  // Metric cylinders are their water volume, as typed.
  const PlanUnits m = PlanUnits::of(UnitSystem::Metric);
  EXPECT_EQ(cylinder_water_litres(m, 12, 232), 12);
  EXPECT_EQ(cylinder_size_of(m, 12, 232), 12);
}

TEST(PlanUnits, NamesOfTheSystems) {
  UnitSystem u = UnitSystem::Metric;
  EXPECT_TRUE(unit_system_of("imperial", u));
  EXPECT_EQ(u, UnitSystem::Imperial);
  EXPECT_TRUE(unit_system_of("metric", u));
  EXPECT_EQ(u, UnitSystem::Metric);
  for (const char* word : {"", "feet", "Imperial", "us"}) EXPECT_FALSE(unit_system_of(word, u)) << word;
}

}  // namespace
}  // namespace kelp
