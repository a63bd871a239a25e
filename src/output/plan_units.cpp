/*
 * Builds the imperial unit set and converts cylinder sizes between how the user rates a cylinder
 * and the water litres the engine keeps; metric passes every value through unchanged.
 */
#include "output/plan_units.hpp"

namespace kelp {

PlanUnits PlanUnits::of(UnitSystem system) {
  if (system == UnitSystem::Metric) return {};
  return {UnitSystem::Imperial, kMetresPerFoot, kLitresPerCubicFoot, kBarPerPsi, "imperial", "ft", "ft/min", "cu ft", "psi"};
}

double cylinder_water_litres(const PlanUnits& u, double size, double pressure) {
  if (u.system == UnitSystem::Metric) return size;
  // 80 cu ft at 3000 psi: 2265.35 L of gas / 206.84 bar = 10.95 L of water volume.
  return u.litres(size) / u.bar(pressure);
}

double cylinder_size_of(const PlanUnits& u, double litres, double bar) {
  if (u.system == UnitSystem::Metric) return litres;
  // Inverse of cylinder_water_litres: 10.95 L x 206.84 bar is 2265 L of surface gas, shown as 80
  // cu ft.
  return u.gas_of(litres * bar);
}

// On false `into` is left as it was.
bool unit_system_of(const std::string& word, UnitSystem& into) {
  if (word == "metric") into = UnitSystem::Metric;
  else if (word == "imperial") into = UnitSystem::Imperial;
  else return false;
  return true;
}

}  // namespace kelp
