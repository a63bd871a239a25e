// The slate's layout on A6: no run is set below 7 pt (narrowed ones
// included) and nothing leaves the page; the header and gas lines break
// between words, a number keeping its unit; the plan alone fills its page in
// large type; a page takes blocks until the next fits under neither column.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "output/contingency_table.hpp"
#include "output/plan_export.hpp"
#include "output/slate.hpp"
#include "plan/contingency.hpp"
#include "support/plan_inputs.hpp"

namespace kelp {
namespace {

using test::mix;

struct Case {
  const char* what;
  plan::PlanInput in;
  bool contingency;
  plan::ContingencyOptions opts;
};

// 45 m for 30 minutes on 21/35 with EAN50 from 21 m.
plan::PlanInput dive_45() {
  plan::PlanInput in;
  in.dives = {{0, {{45, 30}}}};
  in.gases = {{mix("21/35"), plan::GasRole::Bottom, {}}, {mix("EAN50"), plan::GasRole::Deco, {}}};
  return in;
}

// The same with a twin 12 L of 21/35 at 232 bar and 11 L of EAN50 at 200
// bar: every plan is short of 21/35, so the gas notes run long.
plan::PlanInput dive_45_cylinders() {
  plan::PlanInput in = dive_45();
  in.settings.cylinders = {{mix("21/35"), 24, 232}, {mix("EAN50"), 11, 200}};
  return in;
}

// 90 m for 25 minutes on 10/70 at GF 20/70: some 25 stops, a block longer
// than a page holds at 9 pt.
plan::PlanInput dive_90() {
  plan::PlanInput in;
  in.dives = {{0, {{90, 25}}}};
  in.gases = {{mix("10/70"), plan::GasRole::Bottom, {}},
              {mix("21/35"), plan::GasRole::Deco, {}},
              {mix("EAN50"), plan::GasRole::Deco, {}},
              {mix("O2"), plan::GasRole::Deco, {}}};
  in.settings.gf_lo = 0.2;
  in.settings.gf_hi = 0.7;
  return in;
}

SlateDocument slate_of(const Case& c) {
  const plan::PlanResult r = plan::plan_from_levels(test::salt_water(), c.in);
  EXPECT_TRUE(r.ok()) << r.status.text;
  const std::vector<plan::Variant> v =
      c.contingency ? plan::contingency_plans(test::salt_water(), c.in, c.opts) : std::vector<plan::Variant>{};
  return slate_document(r, v, c.opts, {"kelp test", "rested", c.in.dives});
}

std::vector<Case> cases() {
  plan::ContingencyOptions far;
  far.deeper = 49.5;  // the longest title: "DEEPER+LONGER +49.5 m +59.5 min"
  far.longer = 59.5;
  return {{"plan alone", dive_45(), false, {}},
          {"contingencies", dive_45(), true, {}},
          {"contingencies, short of gas", dive_45_cylinders(), true, {}},
          {"long titles", dive_45(), true, far},
          {"a block longer than a page", dive_90(), true, {}}};
}

// The words of a text, blanks squeezed: a line broken inside a word would
// not be found in the words of the lines joined.
std::string squeezed(const std::string& t) {
  std::istringstream in(t);
  std::string out;
  for (std::string w; in >> w;) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The small lines across the page (header and gas notes): regular weight at
// the left margin of the blocks' frames, in reading order.
std::vector<std::string> small_lines(const SlateDocument& doc) {
  std::vector<std::string> out;
  for (const SlatePage& p : doc.pages)
    for (const SlateText& t : p.texts)
      if (!t.bold && t.max_width > doc.width / 2 && t.text.rfind("page ", 0) != 0) out.push_back(t.text);
  return out;
}

TEST(SlateLayout, NoRunIsBelowSevenPointsAndNothingLeavesThePage) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const SlateDocument doc = slate_of(c);
    // The long plan is cut where its column ends and goes on under its title.
    bool cut = false;
    for (const SlatePage& p : doc.pages)
      for (const std::string& w : slate_words(p)) cut = cut || w == "PLAN cont.";
    EXPECT_EQ(cut, std::string(c.what) == "a block longer than a page");
    for (const SlatePage& p : doc.pages) {
      for (const SlateText& t : p.texts) {
        EXPECT_GE(slate_type_size(t), 7.0) << t.text;
        EXPECT_GT(t.baseline, 0) << t.text;
        EXPECT_LE(t.baseline, doc.height) << t.text;
        EXPECT_LE(t.x + (t.max_width > 0 ? t.max_width : 0), doc.width) << t.text;
      }
      for (const SlateBox& b : p.boxes) {
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.y + b.height, doc.height);
        EXPECT_LE(b.x + b.width, doc.width);
      }
    }
  }
}

TEST(SlateLayout, LinesBreakBetweenWordsAndANumberKeepsItsUnit) {
  const Case c{"short of gas", dive_45_cylinders(), true, {}};
  const plan::PlanResult r = plan::plan_from_levels(test::salt_water(), c.in);
  const std::vector<plan::Variant> v = plan::contingency_plans(test::salt_water(), c.in, c.opts);
  const std::vector<std::string> lines = small_lines(slate_of(c));
  std::string joined;
  for (const std::string& l : lines) {
    joined += " " + l;
    // A continued line never starts with the unit of the number before it.
    std::istringstream first(l);
    std::string w;
    first >> w;
    for (const char* unit : {"L", "L,", "m", "m,", "min", "bar", "bar,", "kg/m3,", "L/min", "L/min,", "m/min", "m/min,"})
      EXPECT_NE(w, unit) << l;
  }
  joined = squeezed(joined);
  // Every header and gas line is there word for word (none was needed to be
  // broken inside a word, so none is).
  for (const std::string& l : plan_header_lines(r, {"kelp test", "rested", c.in.dives}))
    EXPECT_NE(joined.find(squeezed(l)), std::string::npos) << l;
  const std::vector<std::string> notes = contingency_cover_lines(r, v, 0);
  ASSERT_FALSE(notes.empty());
  for (const std::string& l : notes) EXPECT_NE(joined.find(squeezed(l)), std::string::npos) << l;
}

// The plan alone: one page, its block in one column in type larger than two
// columns allow (the two-column block is at most (297.6 - 2 x 12 - 8) / 2 pt
// wide, 20 characters of 0.602 em and 0.4 em of padding: 10.7 pt), and the
// block reaching down past 80 % of the page.
TEST(SlateLayout, ThePlanAloneFillsItsPage) {
  const SlateDocument doc = slate_of(cases()[0]);
  ASSERT_EQ(doc.pages.size(), 1u);
  double block_size = 0, lowest = 0;
  for (const SlateText& t : doc.pages[0].texts)
    if (t.bold && !t.white) block_size = std::max(block_size, t.size);
  for (const SlateBox& b : doc.pages[0].boxes) lowest = std::max(lowest, b.y + b.height);
  EXPECT_GT(block_size, 11.0);
  EXPECT_GT(lowest, 0.8 * doc.height);
}

// The plan and its four contingencies (five blocks of 8 to 11 lines): at
// 11 pt a block of 10 lines is 1.5 x 11 + 10 x 13.2 = 148.5 pt, and the
// first page (419.5 pt; 9 header lines of 9.6 pt under a 12 pt margin)
// takes two of them in a column, one column ending at 12 + 86.4 + 4 + 148.5
// + 8 + 148.5 = 407 pt. So the first page holds three blocks, and on every
// page but the last the blocks reach below 70 % of the page.
TEST(SlateLayout, APageTakesBlocksUntilTheNextFitsUnderNoColumn) {
  const SlateDocument doc = slate_of(cases()[1]);
  ASSERT_GE(doc.pages.size(), 2u);
  auto titles = [](const SlatePage& p) {
    return std::count_if(p.texts.begin(), p.texts.end(), [](const SlateText& t) { return t.white; });
  };
  EXPECT_EQ(titles(doc.pages[0]), 3);
  for (std::size_t i = 0; i + 1 < doc.pages.size(); ++i) {
    double lowest = 0;
    for (const SlateBox& b : doc.pages[i].boxes) lowest = std::max(lowest, b.y + b.height);
    EXPECT_GT(lowest, 0.7 * doc.height) << "page " << i + 1;
  }
}

}  // namespace
}  // namespace kelp
