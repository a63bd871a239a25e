#include "output/plan_export.hpp"

namespace kelp {

std::vector<std::string> plan_table_lines(const plan::DivePlan&) { return {}; }
std::vector<std::string> plan_table_lines(const plan::PlanResult&, const plan::PlanInput&) { return {}; }
std::string plan_csv(const plan::PlanResult&) { return {}; }
std::string plan_json(const plan::PlanResult&) { return {}; }

}  // namespace kelp
