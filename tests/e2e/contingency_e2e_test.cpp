// `kelp plan --contingency` as a process: the table after the plan, the JSON
// with its contingencies, and the slate as a PDF that a PDF reader
// (pdftotext, Debian poppler-utils) opens and finds every plan's run time in,
// or as a PNG of A6 pages; the options that belong to it are refused alone.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_binary.hpp"

namespace kelp {
namespace {

const std::vector<std::string> kDive = {"plan", "--level", "60:25", "--gas", "21/35", "--deco", "35/25", "--deco", "50",
                                        "--deco", "O2",   "--gf",    "30/85", "--cylinder", "21/35=24@232"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// The text of a PDF as pdftotext reads it; nullopt when pdftotext is missing.
std::optional<std::string> pdf_text(const std::filesystem::path& pdf, const std::filesystem::path& txt) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return std::nullopt;
  const std::string cmd = "pdftotext -layout '" + pdf.string() + "' '" + txt.string() + "'";
  if (std::system(cmd.c_str()) != 0) return std::string();
  return test::read_file(txt);
}

TEST(ContingencyRun, TheSlateOpensAndShowsEveryRunTime) {
  test::TempHome dir;
  const auto pdf = dir.path() / "slate.pdf";
  const test::BinaryRun r = test::run_binary(with(kDive, {"--contingency", "--format", "json", "--slate", pdf.string()}), "");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc["contingencies"].size(), 6u);  // deeper, longer, both, three lost gases
  const auto text = pdf_text(pdf, dir.path() / "slate.txt");
  if (!text) GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
  ASSERT_FALSE(text->empty());
  std::vector<nlohmann::json> plans{doc["dives"]};
  for (const auto& c : doc["contingencies"]) plans.push_back(c["dives"]);
  for (const auto& dives : plans) {
    const long rt = std::lround(dives[0]["totals"]["runtime_min"].get<double>());
    EXPECT_NE(text->find("RT " + std::to_string(rt)), std::string::npos) << rt << "\n" << *text;
  }
  for (const char* title : {"PLAN", "DEEPER +3 m", "LONGER +3 min", "LOST 35/25", "LOST EAN50", "LOST O2"})
    EXPECT_NE(text->find(title), std::string::npos) << title;
}

// Read back by a PDF reader, the slate's gas lines keep each number with its
// unit: no line starts with the unit of a number on the line before.
TEST(ContingencyRun, TheSlateKeepsANumberWithItsUnit) {
  test::TempHome dir;
  const auto pdf = dir.path() / "s.pdf";
  const test::BinaryRun r = test::run_binary({"plan", "--level", "45:30", "--gas", "21/35", "--deco", "50", "--cylinder",
                                              "21/35=24@232", "--cylinder", "50=11@200", "--contingency", "--slate",
                                              pdf.string()},
                                             "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto text = pdf_text(pdf, dir.path() / "s.txt");
  if (!text) GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
  // 24 L at 232 bar, two thirds usable: 3712 L.
  EXPECT_NE(text->find("3712 L usable"), std::string::npos) << *text;
  for (const std::string& l : test::lines_of(*text)) {
    const std::size_t first = l.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    EXPECT_NE(l.substr(first, 2), "L ") << l;
    EXPECT_NE(l.substr(first), "L") << l;
  }
}

TEST(ContingencyRun, APngSlateHoldsA6PagesAndTheTableFollowsThePlan) {
  test::TempHome dir;
  const auto png = dir.path() / "slate.png";
  const test::BinaryRun r = test::run_binary(with(kDive, {"--contingency", "--deeper", "6", "--slate", png.string()}), "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n contingencies: deeper by 6 m, longer by 3 min"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n most 21/35 "), std::string::npos) << r.out;
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  // 105 mm at 2.5 px per point.
  EXPECT_EQ(cairo_image_surface_get_width(s), 744);
  EXPECT_GE(cairo_image_surface_get_height(s), 1049);
  cairo_surface_destroy(s);
}

// A plan read back with --input gets the same contingencies.
TEST(ContingencyRun, BesideAPlanReadBack) {
  test::TempHome dir;
  const test::BinaryRun first = test::run_binary(with(kDive, {"--format", "json"}), "");
  ASSERT_EQ(first.status, 0) << first.err;
  const auto file = dir.path() / "plan.json";
  { std::ofstream(file) << first.out; }
  const test::BinaryRun direct = test::run_binary(with(kDive, {"--contingency", "--longer", "5", "--format", "json"}), "");
  const test::BinaryRun again =
      test::run_binary({"plan", "--input", file.string(), "--contingency", "--longer=5", "--format", "json"}, "");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(nlohmann::json::parse(again.out)["contingencies"], nlohmann::json::parse(direct.out)["contingencies"]);
}

TEST(ContingencyRun, ItsOptionsNeedIt) {
  for (const char* opt : {"--deeper", "--longer"}) {
    const test::BinaryRun r = test::run_binary(with(kDive, {opt, "5"}), "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kelp plan: " + std::string(opt) + ": only with --contingency\n");
  }
  const test::BinaryRun bad = test::run_binary(with(kDive, {"--slate", "notes.txt"}), "");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "kelp plan: --slate: 'notes.txt' does not end in .pdf or .png\n");
  const test::BinaryRun deep = test::run_binary(with(kDive, {"--contingency", "--deeper", "0"}), "");
  EXPECT_EQ(deep.status, 2);
  EXPECT_EQ(deep.err, "kelp plan: --deeper: depth 0 is out of range (above 0 to 50)\n");
  // A slate that cannot be written: after the plan, exit status 1.
  const test::BinaryRun nowhere = test::run_binary(with(kDive, {"--slate", "/nonexistent/dir/s.pdf"}), "");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err.rfind("kelp plan: --slate: /nonexistent/dir/s.pdf not written: ", 0), 0u) << nowhere.err;
  EXPECT_NE(nowhere.out.find(" run time"), std::string::npos);
}

}  // namespace
}  // namespace kelp
