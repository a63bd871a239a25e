/*
 * Turns a plan and its contingency variants into a text table, gas-cover lines, one JSON document
 * and one CSV file. columns() gives one Column per plan, with the plan always first, and the text
 * table is built from them dive by dive. In each dive, every plan's stops are merged into shared
 * depth rows, followed by totals, gas per mix and cover lines. The JSON and CSV forms do not
 * rebuild anything: they parse and recombine what plan_json and plan_csv produce for each plan.
 * Columns only point at the caller's plan and variants, which must outlive them.
 */
#include "output/contingency_table.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/fixed_format.hpp"
#include "output/plan_export.hpp"
#include "output/text_fields.hpp"
#include "plan/figures.hpp"

namespace kelp {

namespace {

using plan::PlanResult;
using plan::Variant;
using plan::VariantKind;
using Json = nlohmann::ordered_json;

// Columns of the table: the row label, then one column per plan.
constexpr int kLabelWidth = 12;
constexpr int kColumnWidth = 9;
// Stop depths within this are one row, m (the table shows 0.1 m).
constexpr double kSameDepth = 0.05;
// Mix names and plan names in the gas lines.
constexpr int kMixWidth = 8;
constexpr int kPlanNameWidth = 15;

// One column of the table: a plan and how it is named.
struct Column {
  std::string kind;    // first heading line
  std::string detail;  // second heading line
  std::string label;   // in the gas lines and warnings
  // Not owned: it points into the caller's plan or into one of its variants.
  const PlanResult* result;
};

// Puts a plus sign before the value, so the second heading line reads as an increment over the
// plan.
std::string amount(double v, const char* unit) { return "+" + short_number(v, 1) + " " + unit; }

// Index 0 is always the plan, and the variants follow in their given order. opts only feeds the
// deeper and longer amounts, which is why contingency_cover_lines can pass default options.
std::vector<Column> columns(const PlanResult& plan, const std::vector<Variant>& variants, const plan::ContingencyOptions& opts) {
  const std::string name = plan::variant_kind_name(VariantKind::Plan);
  std::vector<Column> cols{{name, "", name, &plan}};
  for (const Variant& v : variants) {
    Column c{"", "", variant_label(v), &v.result};
    switch (v.kind) {
      case VariantKind::Plan: c.kind = "plan"; break;
      // The braced value is built from c.label and c.result before it is assigned, so the label
      // and result are kept.
      case VariantKind::Deeper: c = {"deeper", amount(opts.deeper, "m"), c.label, c.result}; break;
      case VariantKind::Longer: c = {"longer", amount(opts.longer, "min"), c.label, c.result}; break;
      case VariantKind::DeeperLonger: c = {"deeper+", "longer", c.label, c.result}; break;
      // A lost-gas variant with no mix gets an empty second heading.
      case VariantKind::LostGas: c = {"lost", v.lost_gas ? v.lost_gas->name() : "", c.label, c.result}; break;
      case VariantKind::Bailout:
        // Only a bailout from deeper+longer is marked in the second heading.
        c = {"bailout", v.bailout_of == VariantKind::DeeperLonger ? "d+l" : "", c.label, c.result};
        break;
    }
    cols.push_back(std::move(c));
  }
  return cols;
}

// A plan that failed, or that has fewer than n + 1 dives, shows blanks or "-" in this dive.
bool has_dive(const Column& c, std::size_t n) { return c.result->ok() && n < c.result->dives.size(); }

// A line without the blanks of empty cells at its end.
std::string trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// A row: its label and one field per column (blank where a plan has nothing).
template <class Cell>
std::string row(const std::string& label, const std::vector<Column>& cols, Cell cell) {
  // One blank plus a label padded to 11 makes the 12 characters of kLabelWidth.
  std::string line = X(1) + pad(label, kLabelWidth - 1);
  for (const Column& c : cols) line += cell(c);
  return trimmed(line);
}

// The most any plan needs of each mix, whether the cylinders hold it, and
// one warning per plan the gas does not cover.
std::vector<std::string> cover_lines(const std::vector<Column>& cols, std::size_t n, const std::vector<plan::Cylinder>& cylinders) {
  // Results are kept in column order, so the cover's worst and plan indices can index cols
  // directly.
  std::vector<const PlanResult*> results;
  for (const Column& c : cols) results.push_back(c.result);
  const plan::GasCover cover = plan::gas_cover(results, n, cylinders);
  std::vector<std::string> lines;
  for (const plan::MixCover& m : cover.mixes) {
    // Short of gas: the most and the usable gas printed so that they differ.
    const bool short_of = m.judged && m.carried > 0 && !m.covered;
    const plan::Beyond b = plan::beyond(m.most, m.usable, 0);
    std::string line = " most " + pad(m.mix.name(), kMixWidth) + (short_of ? A(b.value, 7) : I(std::lround(m.most), 7)) + " L  " +
                       pad(cols[m.worst].label, kPlanNameWidth);
    // A carried amount of 0 or less means no cylinder holds the mix. A mix that is not judged
    // shows only the most and the plan that needs it.
    if (m.judged && m.carried <= 0) line += "not carried";
    else if (m.judged)
      line += "usable" + (short_of ? A(b.limit, 7) : I(std::lround(m.usable), 7)) + " L of" + I(std::lround(m.carried), 7) + " L" +
              (m.covered ? "" : "  short");
    lines.push_back(trimmed(line));
  }
  // Warnings come out in column order, and all shortfalls of one plan are joined with "; ".
  for (std::size_t p = 0; p < cols.size(); ++p) {
    std::string what;
    for (const plan::Shortfall& s : cover.shortfalls)
      if (s.plan == p) {
        const plan::Beyond b = plan::beyond(s.needed, s.usable, 0);
        what += (what.empty() ? "" : "; ") + s.mix.name() + " needs " + b.value + " L, " + b.limit + " L usable";
      }
    if (!what.empty()) lines.push_back(" warning: the gas does not cover " + cols[p].label + ": " + what);
  }
  return lines;
}

// Lines of one dive: two heading lines, one row per stop depth, the totals, gas per mix, then the
// cover lines.
std::vector<std::string> dive_table(const std::vector<Column>& cols, std::size_t n, const std::vector<plan::Cylinder>& cylinders) {
  std::vector<std::string> lines;
  lines.push_back(row("stop m", cols, [](const Column& c) { return A(c.kind, kColumnWidth); }));
  lines.push_back(row("", cols, [](const Column& c) { return A(c.detail, kColumnWidth); }));
  // Every stop depth of any plan, deepest first.
  std::vector<std::vector<StopCell>> cells;
  std::vector<double> depths;
  for (const Column& c : cols) {
    // An empty list stands in for a plan without this dive, so that cells stays aligned with cols.
    cells.push_back(has_dive(c, n) ? stop_cells(c.result->dives[n]) : std::vector<StopCell>{});
    for (const StopCell& s : cells.back())
      if (std::none_of(depths.begin(), depths.end(), [&](double d) { return std::fabs(d - s.depth) < kSameDepth; }))
        depths.push_back(s.depth);
  }
  // Example: the plan stops at 6.0 and 3.0 m, and deeper at 9.0 and 6.0 m. The depths are
  // collected as 6, 3, 9 and sorted to 9, 6, 3, and the plan's cell in the 9 m row is blank.
  std::sort(depths.begin(), depths.end(), std::greater<>());
  for (const double d : depths) {
    // 1 + 9 + 2 = 12 characters, matching the label column that row() builds.
    std::string line = X(1) + A(short_number(d, 1), kLabelWidth - 3) + X(2);
    for (const std::vector<StopCell>& col : cells) {
      // Depths are rounded to 0.1 m, so any two that match differ by less than kSameDepth.
      const auto hit = std::find_if(col.begin(), col.end(), [&](const StopCell& s) { return std::fabs(s.depth - d) < kSameDepth; });
      line += hit == col.end() ? X(kColumnWidth) : I(std::lround(hit->minutes), kColumnWidth);
    }
    lines.push_back(trimmed(line));
  }
  // Takes a pointer to a Totals member, so one body prints each totals row, one decimal wide.
  auto total = [&](const char* label, double plan::Totals::*field) {
    lines.push_back(row(label, cols, [&](const Column& c) {
      return has_dive(c, n) ? F(c.result->dives[n].totals.*field, kColumnWidth, 1) : A("-", kColumnWidth);
    }));
  };
  total("run time", &plan::Totals::runtime);
  total("TTS", &plan::Totals::tts);
  total("CNS %", &plan::Totals::cns);
  total("OTU", &plan::Totals::otu);
  std::vector<const PlanResult*> results;
  for (const Column& c : cols) results.push_back(c.result);
  // The mix list comes from gas_cover, so the gas rows show the same mixes, in the same order, as
  // the cover lines under them.
  const plan::GasCover cover = plan::gas_cover(results, n, cylinders);
  for (const plan::MixCover& m : cover.mixes)
    lines.push_back(row("gas " + m.mix.name(), cols, [&](const Column& c) {
      if (has_dive(c, n))
        for (const plan::GasUse& g : c.result->dives[n].totals.gas)
          if (dive::same_mix(g.mix, m.mix)) return I(std::lround(g.litres), kColumnWidth);
      return X(kColumnWidth);
    }));
  for (std::string& l : cover_lines(cols, n, cylinders)) lines.push_back(std::move(l));
  return lines;
}

}  // namespace

std::string variant_label(VariantKind kind, const std::optional<plan::Mix>& lost_gas) {
  // A lost-gas variant without a mix is named "lost gas".
  if (kind == VariantKind::LostGas) return "lost " + (lost_gas ? lost_gas->name() : std::string("gas"));
  return plan::variant_kind_name(kind);
}

std::string variant_label(const Variant& v) {
  // Other bailouts go by their kind name alone.
  if (v.kind == VariantKind::Bailout && v.bailout_of == VariantKind::DeeperLonger) return "bailout d+l";
  return variant_label(v.kind, v.lost_gas);
}

std::vector<StopCell> stop_cells(const plan::DivePlan& dive) {
  std::vector<StopCell> cells;
  // Holds one optional per segment; a segment without a value is skipped, as the runtime table
  // folds it into a stop.
  const std::vector<std::optional<double>> shown = slate_minutes(dive);
  for (std::size_t i = 0; i < dive.segments.size(); ++i) {
    const plan::Segment& s = dive.segments[i];
    if (s.kind != plan::SegmentKind::Stop || !shown[i]) continue;
    // Example: 5.96 m becomes 6.0 m.
    const double depth = std::round(s.depth * 10) / 10;
    const auto same = std::find_if(cells.begin(), cells.end(), [&](const StopCell& c) { return std::fabs(c.depth - depth) < kSameDepth; });
    const double minutes = whole_stop_minutes(*shown[i]);
    // A second stop at the same depth adds its minutes to the first.
    if (same != cells.end()) same->minutes += minutes;
    else cells.push_back({depth, minutes});
  }
  // Cells were appended in segment order; this puts the deepest first.
  std::stable_sort(cells.begin(), cells.end(), [](const StopCell& a, const StopCell& b) { return a.depth > b.depth; });
  return cells;
}

std::vector<std::string> contingency_cover_lines(const PlanResult& plan, const std::vector<Variant>& variants,
                                                 std::size_t dive) {
  // No lines for a failed plan. Default options suffice here, because they only shape the
  // headings.
  if (!plan.ok()) return {};
  return cover_lines(columns(plan, variants, {}), dive, plan.settings.cylinders);
}

std::vector<std::string> contingency_table_lines(const PlanResult& plan, const std::vector<Variant>& variants,
                                                 const plan::ContingencyOptions& opts) {
  // A failed plan gives a single line with its reason.
  if (!plan.ok()) return {" no plan: " + plan.status.text};
  const std::vector<Column> cols = columns(plan, variants, opts);
  std::vector<std::string> lines{" contingencies: deeper by " + short_number(opts.deeper, 1) + " m, longer by " +
                                 short_number(opts.longer, 1) + " min, both, and each travel or deco gas lost"};
  for (std::size_t n = 0; n < plan.dives.size(); ++n) {
    // A dive heading is printed only when the plan has more than one dive.
    if (plan.dives.size() > 1) lines.push_back(dive_heading(n));
    for (std::string& l : dive_table(cols, n, plan.settings.cylinders)) lines.push_back(std::move(l));
  }
  // The plan is known to be ok here, so only failed variants are listed, after all dive tables.
  for (const Column& c : cols)
    if (!c.result->ok()) lines.push_back(" " + c.label + ": not planned: " + c.result->status.text);
  return lines;
}

std::string contingency_json(const PlanResult& plan, const std::vector<Variant>& variants, const PlanSource& source) {
  // The plan's own document, read back, with the list added after its dives.
  Json doc = Json::parse(plan_json(plan, source));
  Json list = Json::array();
  for (const Variant& v : variants) {
    Json o = {{"kind", plan::variant_kind_name(v.kind)}, {"lost_gas", v.lost_gas ? Json(v.lost_gas->name()) : Json(nullptr)}};
    if (v.kind == VariantKind::Bailout) o["bailout_of"] = plan::variant_kind_name(v.bailout_of);
    const Json own = Json::parse(plan_json(v.result, source));
    // Each variant's dives come from its own plan_json. When that output has no dives, an empty
    // array is used.
    o["dives"] = own.contains("dives") ? own["dives"] : Json::array();
    if (!v.result.ok()) o["error"] = v.result.status.text;
    list.push_back(std::move(o));
  }
  doc["contingencies"] = std::move(list);
  // Indented by 2 with non-ASCII kept as it is; invalid UTF-8 is replaced rather than throwing.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string contingency_csv(const PlanResult& plan, const std::vector<Variant>& variants, const plan::ContingencyOptions& opts,
                            const PlanSource& source) {
  // Like Column, but kind holds the raw kind name for the CSV variant field.
  struct Named {
    std::string kind, lost, label;
    const PlanResult* result;
  };
  const std::string name = plan::variant_kind_name(VariantKind::Plan);
  std::vector<Named> plans{{name, "", name, &plan}};
  for (const Variant& v : variants)
    plans.push_back({plan::variant_kind_name(v.kind), v.lost_gas ? v.lost_gas->name() : "", variant_label(v), &v.result});
  std::string head, columns, rows, notes;
  for (const Named& p : plans) {
    // Leading comment lines are the header, kept only from the plan. The first non-comment line is
    // the column line, also taken only from the plan. Later non-comment lines are data rows, and
    // later comments become notes.
    std::istringstream in(plan_csv(*p.result, source));
    bool header_seen = false;
    for (std::string line; std::getline(in, line);) {
      // True when the line starts with '#'.
      const bool comment = line.rfind("#", 0) == 0;
      if (!header_seen && comment) {
        if (p.result == &plan) head += line + "\n";
      } else if (!header_seen) {
        header_seen = true;
        if (p.result == &plan) columns = "variant,lost_gas," + line + "\n";
      } else if (!comment) {
        rows += csv_field(p.kind) + "," + csv_field(p.lost) + "," + line + "\n";
      } else {
        // "# dive 1: ..." becomes "# deeper dive 1: ...".
        notes += "# " + p.label + " " + line.substr(line.size() > 1 && line[1] == ' ' ? 2 : 1) + "\n";
      }
    }
    // A plan that could not be planned still gets a note, even though it has no rows.
    if (!p.result->ok()) notes += "# " + p.label + ": not planned: " + p.result->status.text + "\n";
  }
  // Appended to the plan's header comments, so it comes before the column line.
  head += "# contingencies: deeper by " + short_number(opts.deeper, 1) + " m, longer by " + short_number(opts.longer, 1) +
          " min, both, and each travel or deco gas lost\n";
  // Order: header comments, column line, every plan's rows, then all notes.
  return head + columns + rows + notes;
}

}  // namespace kelp
