// The units a plan is read and shown in: metric (m, m/min, litres, bar) or
// imperial (feet, ft/min, cubic feet, psi). The plan engine works in metres,
// litres and bar only: `kelp plan` converts each number it reads once, as it
// reads it, and the table, the CSV, the header and the picture convert back
// as they write. pO2 (bar), gas density (g/L), water density (kg/m3) and air
// pressure (bar) keep their units in both systems; the JSON file stays metric.
#pragma once

#include <string>

namespace kelp {

enum class UnitSystem { Metric, Imperial };

// Exact by definition (international foot and pound).
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kLitresPerCubicFoot = 28.316846592;  // 0.3048**3 m3
inline constexpr double kBarPerPsi = 0.0689475729;

struct PlanUnits {
  UnitSystem system = UnitSystem::Metric;
  double metres_per_depth = 1;  // m per shown depth unit (also rates per minute)
  double litres_per_gas = 1;    // L of gas at the surface per shown gas unit
  double bar_per_pressure = 1;  // bar per shown cylinder pressure unit
  const char* name = "metric";
  const char* depth = "m";
  const char* rate = "m/min";
  const char* gas = "L";      // gas volume at the surface
  const char* pressure = "bar";

  static PlanUnits of(UnitSystem system);

  // Engine value -> shown value.
  double depth_of(double metres) const { return metres / metres_per_depth; }
  double gas_of(double litres) const { return litres / litres_per_gas; }
  double pressure_of(double bar) const { return bar / bar_per_pressure; }
  // Shown value -> engine value.
  double metres(double depth) const { return depth * metres_per_depth; }
  double litres(double gas) const { return gas * litres_per_gas; }
  double bar(double pressure) const { return pressure * bar_per_pressure; }
};

// A cylinder as the user names it. Metric: its water volume (L) and fill
// pressure (bar), as the engine keeps it. Imperial: the gas it holds at the
// surface when filled to its working pressure (cu ft at psi, the US rating:
// "80 cu ft at 3000 psi"). The engine counts a cylinder's gas as water volume
// x fill pressure (litres x bar), so the water volume of an imperial cylinder
// is the one for which that count is the gas named:
//   L = CUFT x 28.316846592 / (PSI x 0.0689475729)   (80 at 3000: 10.95 L).
double cylinder_water_litres(const PlanUnits& u, double size, double pressure);
// The size shown for a cylinder of `litres` water volume filled to `bar`:
// the litres (metric) or the cubic feet of gas it holds (imperial).
double cylinder_size_of(const PlanUnits& u, double litres, double bar);
// "L" or "cu ft": the unit of a cylinder's size.
inline const char* cylinder_size_unit(const PlanUnits& u) { return u.gas; }

// "metric" or "imperial" as a unit system; false for any other word.
bool unit_system_of(const std::string& word, UnitSystem& into);

}  // namespace kelp
