// The file modes' own parts: the checks of a run, the seed files passing
// them unchanged, the damage being reproducible and tame when asked, the
// blame, and the shrinking of a failing file.
#include "fuzz/file_fuzz.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fuzz/mutate.hpp"
#include "support/temp_home.hpp"

namespace kelp::fuzz {
namespace {

// Builds a case of one file by hand with no `base` seed, putting the options into `lines`, so a
// test can hand the checks or blame exact bytes without going through the generator.
FuzzCase file_case(Mode mode, const std::string& name, const std::string& bytes, std::vector<std::string> options = {}) {
  FuzzCase c;
  c.mode = mode;
  c.files = {{name, bytes}};
  c.lines = std::move(options);
  return c;
}

// Feeds hand-made statuses and streams straight to the checks, with no front end run. The cases
// show what an error line must be: one line that ends in a newline, holds no control byte, names
// the run's own file, and is not a raw library message such as a JSON type_error or a bare "stod".
// Status 134 lies outside 0 to 2, and any error text on status 0 fails as well.
TEST(FuzzFileChecks, ExitStatusErrorLineAndPrintedNumbers) {
  const std::string path = "/scratch/f/F.json", log_path = "/scratch/f/F.uddf";
  static const struct {
    Mode mode;
    std::vector<std::string> options;
    int status;
    std::string out, err;
    Verdict::Kind expected;
  } cases[] = {
      {Mode::PlanInput, {}, 2, "", "kelp plan: --input: /scratch/f/F.json: settings: \"gases\" is missing\n", Verdict::Kind::None},
      {Mode::PlanInput, {}, 2, "", "", Verdict::Kind::ErrorLine},
      {Mode::PlanInput, {}, 2, "", "kelp plan: --input: x: bad\nand more\n", Verdict::Kind::ErrorLine},
      {Mode::PlanInput, {}, 2, "", "kelp plan: --input: x: no line end", Verdict::Kind::ErrorLine},
      {Mode::PlanInput, {}, 2, "", "kelp plan: --model: 'x\x01y' is not buehlmann or vpmb\n", Verdict::Kind::ErrorLine},
      {Mode::PlanInput, {}, 2, "", "[json.exception.type_error.302] type must be boolean\n", Verdict::Kind::ErrorLine},
      {Mode::PlanInput, {}, 2, "", "kelp plan: stod\n", Verdict::Kind::ErrorLine},
      {Mode::PlanInput, {}, 1, "", "kelp plan: --png: x.png not written: No such file or directory\n", Verdict::Kind::None},
      {Mode::PlanInput, {}, 134, "", "", Verdict::Kind::ExitStatus},
      {Mode::PlanInput, {}, 0, " run time  31.3 min\n", "a warning\n", Verdict::Kind::ErrorLine},
      {Mode::PlanInput, {}, 0, " run time   NaN min   TTS  -inf min\n", "", Verdict::Kind::NanInf},
      {Mode::PlanInput, {"--format", "csv"}, 0, "stop,3,nan\n", "", Verdict::Kind::NanInf},
      {Mode::PlanInput, {"--format", "json"}, 0, "{\"dives\": [", "", Verdict::Kind::BadOutput},
      {Mode::PlanInput, {"--format", "json"}, 0,
       R"({"settings": {"ascent_shallow_m_min": null, "rebreather": null},
           "dives": [{"segments": [{"duration_min": 1, "runtime_min": 1, "po2": null}], "totals": {"runtime_min": 1}}]})",
       "", Verdict::Kind::NullNumber},
      // Left null on purpose: the option was not given, there is no loop.
      {Mode::PlanInput, {"--format", "json"}, 0,
       R"({"settings": {"ascent_shallow_m_min": null, "rebreather": null},
           "dives": [{"segments": [{"duration_min": 1, "runtime_min": 1, "po2": 0.8}], "totals": {"runtime_min": 1}}]})",
       "", Verdict::Kind::None},
      // One minute of segments against a run time of two.
      {Mode::PlanInput, {"--format", "json"}, 0,
       R"({"dives": [{"segments": [{"duration_min": 1, "runtime_min": 1}], "totals": {"runtime_min": 2}}]})", "",
       Verdict::Kind::BadPlanJson},
      {Mode::Log, {}, 2, "", "/scratch/f/F.uddf: dive d1: line 40: the time goes backwards\n", Verdict::Kind::None},
      {Mode::Log, {}, 2, "", "kelp log: --dive: 0 is not a dive number\n", Verdict::Kind::None},
      {Mode::Log, {}, 2, "", "/elsewhere/F.uddf: dive d1: line 40: the time goes backwards\n", Verdict::Kind::ErrorLine},
      {Mode::Log, {}, 0, " max. depth****** m   duration   11.0 min\n", "", Verdict::Kind::Overflow},
      {Mode::Log, {"--format", "json"}, 0, R"({"dives": [{"summary": {"surface_interval_min": null, "risk": null}}]})", "",
       Verdict::Kind::None},
  };
  // The file name follows the mode, so the path handed over is the one an error line must name;
  // the "/elsewhere" case fails only because its path is not this one.
  for (const auto& k : cases) {
    const bool plan = k.mode == Mode::PlanInput;
    const FuzzCase c = file_case(k.mode, plan ? "F.json" : "F.uddf", "", k.options);
    // The last two arguments are the run's file and its folder, which the checks leave out of
    // details and signatures.
    const Verdict v = check_front_end_run(c, {k.status, k.out, k.err}, plan ? path : log_path, "/scratch/f");
    EXPECT_EQ(kind_name(v.kind), kind_name(k.expected)) << k.status << " " << k.out << k.err << v.detail;
  }
}

// A dive id of "nan" comes from the file, and echoing it does not count as a printed number; only
// the depth column holding "nan", as in the third call, fails the run.
TEST(FuzzFileChecks, AFileNameThatReadsAsNanIsNotAPrintedNumber) {
  const FuzzCase c = file_case(Mode::Log, "F.uddf", "<uddf><dive id=\"nan\"/></uddf>");
  EXPECT_FALSE(check_front_end_run(c, {0, " dive nan\n max. depth  24.0 m\n", ""}, "/s/F.uddf", "/s").failed());
  EXPECT_FALSE(check_front_end_run(c, {0, "nan,0,0,air,0,0\n", ""}, "/s/F.uddf", "/s").failed());
  EXPECT_TRUE(check_front_end_run(c, {0, " dive nan\n max. depth   nan m\n", ""}, "/s/F.uddf", "/s").failed());
}

// Runs every seed through the real front end in a scratch home, in all three formats. Each seed is
// renamed "F" plus its suffix, so "air.json" becomes "F.json" and keeps the format the front end
// picks by suffix.
TEST(FuzzFileSeeds, EverySeedFilePassesUnchangedInEachFormat) {
  test::TempHome scratch;
  for (Mode mode : {Mode::PlanInput, Mode::Log}) {
    ASSERT_FALSE(seed_files(mode).empty());
    for (const SeedFile& s : seed_files(mode)) {
      for (const char* format : {"table", "csv", "json"}) {
        FuzzCase c = file_case(mode, "F" + s.name.substr(s.name.rfind('.')), s.text, {"--format", format});
        std::string printed;
        const Verdict v = run_file_case(c, scratch.path(), &printed);
        EXPECT_FALSE(v.failed()) << s.name << " " << format << ": " << kind_name(v.kind) << ": " << v.detail;
        // With `out` given, run_file_case writes the exit status as "[exit status N]", so this
        // checks for a clean 0 and not merely a passing verdict.
        EXPECT_NE(printed.find("[exit status 0]"), std::string::npos) << s.name << " " << format << ": " << printed;
      }
    }
  }
}

// A hundred copies at most: the tests do not need the long files.
MutationOptions small_copies(bool tame = false) {
  MutationOptions opt;
  opt.max_copies = 100;
  // Tame generation is what the test of the fields read with a default relies on.
  opt.tame = tame;
  return opt;
}

// Determinism: seed 5 with case number i gives the same case_text on both calls. Each case has
// exactly one file, and its `base` is the name of an entry in the seed table.
TEST(FuzzFileGrammar, SameSeedAndNumberGiveTheSameDamagedFile) {
  const MutationOptions opt = small_copies();
  for (Mode mode : {Mode::PlanInput, Mode::Log}) {
    for (std::uint64_t i = 0; i < 100; ++i) {
      const FuzzCase a = generate_file_case(mode, 5, i, opt), b = generate_file_case(mode, 5, i, opt);
      EXPECT_EQ(case_text(a, ""), case_text(b, ""));
      ASSERT_EQ(a.files.size(), 1u);
      const auto seed = std::find_if(seed_files(mode).begin(), seed_files(mode).end(),
                                     [&a](const SeedFile& s) { return s.name == a.base; });
      ASSERT_NE(seed, seed_files(mode).end()) << a.base;
    }
    // Only index 1 is compared across seeds 5 and 6, and there the two damaged files must differ.
    EXPECT_NE(case_text(generate_file_case(mode, 5, 1, opt), ""), case_text(generate_file_case(mode, 6, 1, opt), ""));
  }
}

// A round trip through case_text and parse_case must keep the mode, the base, the options (an
// empty one among them) and the raw bytes, including CRLF, a NUL and the byte 0xff.
TEST(FuzzFileGrammar, CaseFileKeepsModeBaseOptionsAndBytes) {
  // `sizeof bytes - 1` drops only the array's closing NUL. Building the string from the pointer
  // alone would stop at the embedded NUL.
  static const char bytes[] = "time_s\r\n0,\0\xff";  // a NUL and a byte that is no UTF-8
  FuzzCase c = file_case(Mode::Log, "F.csv", std::string(bytes, sizeof bytes - 1), {"--format", "json", "--dive", ""});
  c.base = "square.csv";
  const std::optional<FuzzCase> back = parse_case(case_text(c, "failure: test\n"));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->mode, Mode::Log);
  EXPECT_EQ(back->base, "square.csv");
  EXPECT_EQ(back->lines, c.lines);
  ASSERT_EQ(back->files.size(), 1u);
  EXPECT_EQ(back->files[0].bytes, c.files[0].bytes);
  // The empty value given to --dive still shows as a trailing space after it.
  EXPECT_EQ(file_case_command(c), "kelp log F.csv --format json --dive ");
}

// The four fields read with a default ("value(key, default)") are left
// alone by tame runs: their wrong types are a known fault today.
TEST(FuzzFileGrammar, TameRunsLeaveTheFieldsReadWithADefaultTheirType) {
  // Across 400 tame plan cases from seed 3, if blame names one of the four fields, the only entry
  // allowed after its colon is " missing", never a change of type.
  const MutationOptions tame = small_copies(true);
  for (std::uint64_t i = 0; i < 400; ++i) {
    const std::string b = blame(generate_file_case(Mode::PlanInput, 3, i, tame));
    for (const char* field : {"switch_depth_given:", "bailout_thirds:", "setpoint_switch_m:", ".given:"}) {
      const std::size_t at = b.find(field);
      if (at == std::string::npos) continue;
      // Compares the 8 characters just after the field's colon with " missing".
      EXPECT_EQ(b.compare(at + std::string(field).size(), 8, " missing"), 0) << i << ": " << b;
    }
  }
}

// Edits the air seed through JSON pointers and checks blame's wording: an array index becomes
// "[]", a removed key becomes "missing", and a change outside "settings" gives an empty string.
TEST(FuzzFileBlame, NamesTheFieldsThatChangedTypeWentMissingOrGrew) {
  const SeedFile& air = seed_files(Mode::PlanInput).front();
  ASSERT_EQ(air.name, "air.json");
  const nlohmann::json seed = nlohmann::json::parse(air.text);
  static const struct {
    const char* pointer;
    nlohmann::json value;  // null with `remove`: the key taken away
    bool remove;
    std::string expected;
  } cases[] = {
      {"/settings/gf_low_percent", "x", false, "settings.gf_low_percent: number -> string"},
      {"/settings/gases/0/o2_percent", nlohmann::json::array(), false, "settings.gases[].o2_percent: number -> array"},
      {"/settings/tissues", nullptr, true, "settings.tissues: missing"},
      {"/dives/0/segments", nullptr, true, ""},  // the plan's own segments are not read
  };
  for (const auto& k : cases) {
    nlohmann::json j = seed;
    const nlohmann::json::json_pointer p(k.pointer);
    // Removal erases the pointer's last token from its parent, and any other case assigns through
    // the pointer.
    if (k.remove) j.at(p.parent_pointer()).erase(p.back());
    else j[p] = k.value;
    FuzzCase c = file_case(Mode::PlanInput, "F.json", j.dump(2));
    c.base = "air.json";
    EXPECT_EQ(blame(c), k.expected) << k.pointer;
  }
  // A key taken away beside one that changed type is left out: a shrunk file lacks most keys.
  nlohmann::json both = seed;
  // Both edits together: the missing "tissues" is left unsaid because a type change was found.
  both["settings"].erase("tissues");
  both["settings"]["gf_low_percent"] = true;
  FuzzCase small = file_case(Mode::PlanInput, "F.json", both.dump());
  small.base = "air.json";
  EXPECT_EQ(blame(small), "settings.gf_low_percent: number -> boolean");
  nlohmann::json many = seed;
  // Appending 150 copies gives 151 gases, which blame reports as "100 or more elements".
  for (int i = 0; i < 150; ++i) many["settings"]["gases"].push_back(many["settings"]["gases"][0]);
  FuzzCase c = file_case(Mode::PlanInput, "F.json", many.dump());
  c.base = "air.json";
  EXPECT_EQ(blame(c), "settings.gases[]: 100 or more elements");
  // 12,000 brackets in a row inside "settings" must be reported by depth alone.
  FuzzCase deep = file_case(Mode::PlanInput, "F.json", "{\"settings\": " + std::string(12000, '[') + std::string(12000, ']') + "}");
  deep.base = "air.json";
  EXPECT_EQ(blame(deep), "nested 10000 or more deep");
}

// ddmin over units 0 to 39, where the predicate holds only when 3 and 31 are both kept, must come
// down to exactly {3, 31}, in order.
TEST(FuzzShrink, DeltaDebuggingKeepsOnlyTheUnitsTheFailureNeeds) {
  const std::vector<std::size_t> kept = ddmin(40, [](const std::vector<std::size_t>& k) {
    return std::find(k.begin(), k.end(), 3) != k.end() && std::find(k.begin(), k.end(), 31) != k.end();
  });
  EXPECT_EQ(kept, (std::vector<std::size_t>{3, 31}));
}

TEST(FuzzShrink, AFailingPlanFileShrinksToTheFieldAndWhatHoldsIt) {
  nlohmann::json j = nlohmann::json::parse(seed_files(Mode::PlanInput).front().text);
  j["settings"]["gases"][0]["switch_depth_given"] = "yes";
  // The failure: a switch_depth_given that is text, anywhere in the file.
  auto fails = [](const FuzzCase& t) {
    // Parsing with exceptions off turns text that the shrinker made invalid into a discarded
    // value, which counts as no failure instead of throwing.
    const nlohmann::json k = nlohmann::json::parse(t.files[0].bytes, nullptr, false);
    return !k.is_discarded() && k.contains("settings") && k["settings"].contains("gases") &&
           k["settings"]["gases"].is_array() && !k["settings"]["gases"].empty() &&
           k["settings"]["gases"][0].value("switch_depth_given", nlohmann::json()).is_string();
  };
  const FuzzCase c = file_case(Mode::PlanInput, "F.json", j.dump(2), {"--format", "json", "--units", "imperial"});
  ASSERT_TRUE(fails(c));
  // 500 calls of the predicate is the budget for shrinking both the options and the file.
  const FuzzCase small = minimise_file_case(c, fails, 500);
  EXPECT_TRUE(fails(small));
  // Neither "--format json" nor "--units imperial" is needed for the failure, so both must be
  // gone.
  EXPECT_TRUE(small.lines.empty());
  // Left: {"settings": {"gases": [{"switch_depth_given": <text>}]}}, the text perhaps shortened.
  const nlohmann::json k = nlohmann::json::parse(small.files[0].bytes);
  EXPECT_EQ(k.size(), 1u);
  EXPECT_EQ(k["settings"].size(), 1u);
  EXPECT_EQ(k["settings"]["gases"].size(), 1u);
  EXPECT_EQ(k["settings"]["gases"][0].size(), 1u) << small.files[0].bytes;
}

// A UDDF seed with one depth of 1e30 must shrink to under 60 bytes while still holding that exact
// element.
TEST(FuzzShrink, AFailingLogFileShrinksToTheElementThatMatters) {
  const SeedFile& uddf = seed_files(Mode::Log).front();
  std::string text = uddf.text;
  const std::string depth = "<depth>24.0</depth>";
  // Replaces the first "<depth>24.0</depth>" in the seed.
  text.replace(text.find(depth), depth.size(), "<depth>1e30</depth>");
  auto fails = [](const FuzzCase& t) { return t.files[0].bytes.find("<depth>1e30</depth>") != std::string::npos; };
  const FuzzCase small = minimise_file_case(file_case(Mode::Log, "F.uddf", text), fails, 500);
  EXPECT_TRUE(fails(small));
  EXPECT_LT(small.files[0].bytes.size(), 60u) << small.files[0].bytes;
}

// The cases show that matches are taken left to right without overlap and the new text is not
// searched again: "aaaa" with "aa" becoming "a" gives "aa", and "\n" becoming "\r\n" ends after
// one pass.
TEST(FuzzText, ReplaceAllReplacesEveryMatchOnceAndLeavesTheRest) {
  static const struct {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"a\nb\n", "\n", "\r\n", "a\r\nb\r\n"},  // the new text holds the old: replaced once each
      {"aaaa", "aa", "a", "aa"},
      {"/s/F.json: x", "/s/F.json", "F.json", "F.json: x"},
      {"none", "x", "y", "none"},
      {"", "x", "y", ""},
  };
  for (const auto& k : cases) EXPECT_EQ(replace_all(k.text, k.from, k.to), k.expected) << k.text;
}

// Nesting is counted straight from the text. Brackets inside a JSON string do not count, a
// self-closing tag like <b/> adds no level, and 100,000 open brackets with none closed give
// 100,000.
TEST(FuzzShrink, NestingIsCountedWithoutATree) {
  EXPECT_EQ(nesting_depth("[[1, {\"a\": [2]}]]"), 4u);
  EXPECT_EQ(nesting_depth("{\"a\": \"[[[[\"}"), 1u);
  EXPECT_EQ(nesting_depth("<a><b/><c><d>1</d></c></a>"), 3u);
  EXPECT_EQ(nesting_depth(std::string(100000, '[')), 100000u);
}

}  // namespace
}  // namespace kelp::fuzz
