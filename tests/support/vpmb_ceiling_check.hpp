// The bubble model's own ceiling beside a replayed plan: a ceiling check for
// zhl16::replay() that walks its own tensions in the model's units (msw,
// the model's water vapour, its half-times), and takes the allowable
// gradients from the bubble model's schedules through the model's public
// functions (vpmb::decompress, vpmb::gradients_toward, vpmb::ascent_ceiling).
// Which gradients hold where: on an ascent, those of the schedule made at
// its start, toward the depth the move ends at (from a stop, toward the next
// stop up); everywhere else, those of the schedule that would start there.
// An ascent, once started, is handed to the model's walk (vpmb::keep_ascent):
// while the diver stays in the decompression zone, a schedule made later (at
// the end of a shallower level) goes on from it. An ascent right after
// another (from a level whose time was over when the diver got there) is the
// next ascent, with a schedule of its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "support/zhl16_replay.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp::test {

class VpmbCeilingCheck final : public zhl16::CeilingCheck {
 public:
  // Half-times of the bubble model's 16 compartments, min (Baker's VPM-B).
  static constexpr zhl16::Row kHalfTimeN2 = {5.0,   8.0,   12.5,  18.5,  27.0,  38.3,  54.3,  77.0,
                                             109.0, 146.0, 187.0, 239.0, 305.0, 390.0, 498.0, 635.0};
  static constexpr zhl16::Row kHalfTimeHe = {1.88,  3.02,  4.72,  6.99,   10.21,  14.48,  20.53,  29.11,
                                             41.20, 55.19, 70.69, 90.34, 115.29, 147.42, 188.24, 240.03};
  // The model's water vapour in the lungs, msw, and its air.
  static constexpr double kWaterVapour = 0.493;
  static constexpr double kAirN2 = 0.79;

  VpmbCeilingCheck(const std::vector<zhl16::Dive>& dives, const zhl16::DiveSetup& p, const vpmb::Settings& s,
                   const zhl16::Environment& water)
      : dives_(dives),
        p_(p),
        s_(s),
        env_{water.air_pressure, water.bar_per_metre()},
        diver_(vpmb::surface_diver(s, env_)) {
    he_.fill(0);
    n2_.fill((surface() - kWaterVapour) * kAirN2);
  }

  void begin_dive(std::size_t n, double surface_before) override {
    if (n > 0) {
      own_stay(he_, n2_, {0.21, 0.0, 0.79}, 0, surface_before);
      if (ascent_) vpmb::surface_interval(diver_, *ascent_, surface_before, env_, s_);
      walk_ = vpmb::Walk{};
    }
    ascent_.reset();
  }
  void begin_segment(const zhl16::Point& at) override {
    const zhl16::Segment& seg = segment(at);
    if (seg.kind == zhl16::Segment::Level || seg.kind == zhl16::Segment::Descent) ascent_.reset();
    // A switch to a level's own gas on arrival there belongs to the level.
    const std::vector<zhl16::Segment>& segs = dives_[at.dive].segments;
    std::size_t after = at.segment;
    while (after < segs.size() && segs[after].kind == zhl16::Segment::Switch) ++after;
    if (seg.kind == zhl16::Segment::Switch && after < segs.size() && segs[after].kind == zhl16::Segment::Level)
      ascent_.reset();
    if (seg.kind == zhl16::Segment::Ascent && at.segment > 0 && segs[at.segment - 1].kind == zhl16::Segment::Ascent)
      ascent_.reset();
    if (seg.kind == zhl16::Segment::Ascent && !ascent_) {
      ascent_ = schedule(diver_, walk_, at.depth, seg.gas);
      vpmb::keep_ascent(walk_, *ascent_);
    }
  }
  void stay(const zhl16::Gas& g, double depth, double minutes) override {
    own_stay(he_, n2_, g, depth, minutes);
    if (minutes > 0) vpmb::walk(diver_, walk_, vpmb::Leg::stay(depth, minutes, index(g)), mixes_, env_, s_);
  }
  void move(const zhl16::Gas& g, double from, double to, double minutes) override {
    own_move(he_, n2_, g, from, to, minutes);
    kernel_move(diver_, walk_, g, from, to, minutes);
  }
  double excess(const zhl16::Gas& g, double from, double minutes, const zhl16::Point& p) override {
    zhl16::Row he = he_, n2 = n2_;
    own_move(he, n2, g, from, p.depth, minutes);
    const std::vector<zhl16::Segment>& segs = dives_[p.dive].segments;
    const zhl16::Segment& seg = segs[p.segment];
    std::optional<vpmb::Schedule> here;
    double toward = p.depth;
    if (ascent_ && seg.kind != zhl16::Segment::Level && seg.kind != zhl16::Segment::Descent) {
      // A move, and a switch on arrival: toward the stop of the schedule
      // the move was made for; a stop: toward the stop of the next move.
      double end = seg.depth;
      if (seg.kind == zhl16::Segment::Stop) {
        end = 0;
        for (std::size_t i = p.segment + 1; i < segs.size(); ++i)
          if (segs[i].kind == zhl16::Segment::Ascent) {
            end = segs[i].depth;
            break;
          }
      }
      toward = end;
      for (const dive::Segment& row : ascent_->rows)
        if (row.kind == dive::SegmentKind::Ascent && row.depth <= end + 1e-6) {
          toward = row.depth;
          break;
        }
    } else {
      vpmb::Diver d = diver_;
      vpmb::Walk w = walk_;
      kernel_move(d, w, g, from, p.depth, minutes);
      here = schedule(d, w, p.depth, g);
    }
    const vpmb::Schedule& sc = here ? *here : *ascent_;
    const vpmb::Gradients grad = vpmb::gradients_toward(sc, toward, env_, s_);
    const double ceiling = vpmb::ascent_ceiling(he, n2, grad, env_, s_);
    if (!p.inside) {
      if (ceilings_.size() <= p.dive) ceilings_.resize(p.dive + 1);
      ceilings_[p.dive].resize(p.segment + 1);
      ceilings_[p.dive][p.segment] = std::max(0.0, ceiling);
    }
    return ceiling - p.depth;
  }

  // The ceiling at the end of every segment of every dive replayed, m (0 at
  // and above the surface): what a plan's ceil column shows.
  const std::vector<std::vector<double>>& ceilings_at_ends() const { return ceilings_; }

 private:
  const zhl16::Segment& segment(const zhl16::Point& p) const { return dives_[p.dive].segments[p.segment]; }
  double surface() const { return env_.air_pressure * vpmb::kUnitsPerBar; }
  double per_metre() const { return env_.bar_per_metre * vpmb::kUnitsPerBar; }
  double pressure(double depth) const { return surface() + per_metre() * depth; }
  // A loop's setpoint in the model's units.
  static double setpoint_of(const zhl16::Gas& g) { return g.setpoint * vpmb::kUnitsPerBar; }

  // Haldane and Schreiner in the model's units (on a loop, piece by piece
  // between its bends).
  void own_stay(zhl16::Row& he, zhl16::Row& n2, const zhl16::Gas& g, double depth, double minutes) const {
    const zhl16::Inert pi = zhl16::inert_inspired(g, setpoint_of(g), kWaterVapour, pressure(depth));
    for (std::size_t i = 0; i < zhl16::kN; ++i) {
      he[i] += (pi.he - he[i]) * (1.0 - std::exp(-zhl16::rate_constant(kHalfTimeHe[i]) * minutes));
      n2[i] += (pi.n2 - n2[i]) * (1.0 - std::exp(-zhl16::rate_constant(kHalfTimeN2[i]) * minutes));
    }
  }
  void own_move(zhl16::Row& he, zhl16::Row& n2, const zhl16::Gas& g, double from, double to, double minutes) const {
    if (!(minutes > 0)) return;
    zhl16::inspired_pieces(g, setpoint_of(g), kWaterVapour, pressure(from), pressure(to), minutes,
                           [&](const zhl16::Inert& p0, const zhl16::Inert& r, double m) {
                             auto one = [&](double& p, double pi, double rate, double half_time) {
                               const double k = zhl16::rate_constant(half_time);
                               p = pi + rate * (m - 1.0 / k) - (pi - p - rate / k) * std::exp(-k * m);
                             };
                             for (std::size_t i = 0; i < zhl16::kN; ++i) {
                               one(he[i], p0.he, r.he, kHalfTimeHe[i]);
                               one(n2[i], p0.n2, r.n2, kHalfTimeN2[i]);
                             }
                           });
  }

  // The model's own record of the dive (crushing pressures, regeneration,
  // its tensions), from which its schedules are made.
  void kernel_move(vpmb::Diver& d, vpmb::Walk& w, const zhl16::Gas& g, double from, double to, double minutes) {
    if (!(minutes > 0) || from == to) return;
    w.depth = from;
    vpmb::walk(d, w, vpmb::Leg::change(from, to, std::fabs(to - from) / minutes, index(g)), mixes_, env_, s_);
  }

  int index(const zhl16::Gas& g) {
    for (std::size_t i = 0; i < mixes_.size(); ++i)
      if (std::fabs(mixes_[i].fo2 - g.o2) < 1e-9 && std::fabs(mixes_[i].fhe - g.he) < 1e-9 &&
          std::fabs(mixes_[i].setpoint - g.setpoint) < 1e-9)
        return static_cast<int>(i);
    mixes_.push_back(vpmb::Mix(dive::Mix{g.o2, g.he, g.n2}, g.setpoint));
    return static_cast<int>(mixes_.size() - 1);
  }

  // The schedule were the ascent to start at `depth` on gas g (or the
  // richest deco gas allowed there; on a loop, the deco setpoint from its
  // depth, or from the last stop when that is deeper): the plan's gases,
  // rates and stops.
  vpmb::Schedule schedule(const vpmb::Diver& d, vpmb::Walk w, double depth, const zhl16::Gas& g) {
    zhl16::Gas start = g;
    std::vector<vpmb::DecoGas> deco;
    for (const zhl16::DecoGas& x : p_.deco) {
      deco.push_back({index(x.gas), x.switch_depth});
      if (x.switch_depth + 1e-9 >= depth && x.gas.o2 > start.o2) start = x.gas;
    }
    if (p_.loop && p_.loop->deco) {
      zhl16::Gas at_deco = g;
      at_deco.setpoint = *p_.loop->deco;
      const double from = std::max(p_.loop->deco_depth, p_.last_stop);
      deco.push_back({index(at_deco), from});
      if (depth <= from + 1e-9) start = at_deco;
    }
    std::vector<vpmb::AscentRow> rows =
        vpmb::ascent_rows(depth, index(start), deco, p_.ascent_rate, p_.stop_step, p_.last_stop);
    if (p_.ascent_rate_shallow && !(p_.shallow_zone < depth)) {
      for (vpmb::AscentRow& r : rows) r.rate = *p_.ascent_rate_shallow;
    } else if (p_.ascent_rate_shallow) {
      // The slow rate from the shallow zone up, on the gas and step in force there.
      vpmb::AscentRow zone = rows.front();
      for (const vpmb::AscentRow& r : rows)
        if (r.depth >= p_.shallow_zone) zone = r;
      zone.depth = p_.shallow_zone;
      for (vpmb::AscentRow& r : rows)
        if (r.depth < p_.shallow_zone) r.rate = *p_.ascent_rate_shallow;
      zone.rate = *p_.ascent_rate_shallow;
      auto at = std::find_if(rows.begin() + 1, rows.end(), [&](const vpmb::AscentRow& r) { return r.depth < zone.depth; });
      rows.insert(at, zone);
    }
    w.depth = depth;
    return vpmb::decompress(d, w, rows, mixes_, env_, s_);
  }

  const std::vector<zhl16::Dive>& dives_;
  zhl16::DiveSetup p_;
  vpmb::Settings s_;
  vpmb::Environment env_;
  zhl16::Row he_{}, n2_{};  // the check's own tensions, msw
  vpmb::Diver diver_;
  vpmb::Walk walk_;
  std::vector<vpmb::Mix> mixes_;
  std::optional<vpmb::Schedule> ascent_;  // the schedule of the ascent under way
  std::vector<std::vector<double>> ceilings_;
};

}  // namespace kelp::test
