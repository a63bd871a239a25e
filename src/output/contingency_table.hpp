// The contingency plans as text: one table with the stop depths as rows and
// the plans as columns (the plan first, then each variant), their totals and
// gas per mix, the most gas any of them needs per mix against the cylinders,
// and a warning for each plan the gas does not cover; the same plans as one
// JSON document (the plan's own, with a "contingencies" list beside its
// dives) and as one CSV file (the plan's rows and each variant's, the
// variant named in the first columns). Pure formatting; prints nothing.
#pragma once

#include <string>
#include <vector>

#include "output/plan_settings.hpp"
#include "plan/contingency.hpp"

namespace kelp {

// A variant as the table and the slate name it: "plan", "deeper", "longer",
// "deeper+longer", "lost EAN50", "bailout".
std::string variant_label(plan::VariantKind kind, const std::optional<plan::Mix>& lost_gas);
std::string variant_label(const plan::Variant& v);

// The stop minutes of one dive of a plan by depth, deepest first, as the
// runtime table shows them (a climb of at most a minute counted in the next
// stop), in whole minutes (whole_stop_minutes); two stops at one depth add
// up. Depths are in m, rounded to 0.1 m.
struct StopCell {
  double depth = 0;
  double minutes = 0;
};
std::vector<StopCell> stop_cells(const plan::DivePlan& dive);

// The table; every line begins with one blank.
std::vector<std::string> contingency_table_lines(const plan::PlanResult& plan, const std::vector<plan::Variant>& variants,
                                                 const plan::ContingencyOptions& opts);

// The gas lines under the table for one dive: per mix the most any plan
// needs (" most 21/35     5432 L  deeper+longer  usable  3712 L of  5568 L
// short") and one warning per plan the cylinders do not cover.
std::vector<std::string> contingency_cover_lines(const plan::PlanResult& plan, const std::vector<plan::Variant>& variants,
                                                 std::size_t dive);

// The plan's JSON document with "contingencies": [{"kind", "lost_gas", "dives"}]
// after its "dives" (a variant that could not be planned: no dives and its
// "error").
std::string contingency_json(const plan::PlanResult& plan, const std::vector<plan::Variant>& variants,
                             const PlanSource& source = {});

// CSV: the plan's header lines as comments, one line on the variants, the
// column line "variant,lost_gas,dive,kind,..." and the rows of every plan
// (the plan's variant "plan"), then each plan's totals and warnings as
// comments naming it.
std::string contingency_csv(const plan::PlanResult& plan, const std::vector<plan::Variant>& variants,
                            const plan::ContingencyOptions& opts, const PlanSource& source = {});

}  // namespace kelp
