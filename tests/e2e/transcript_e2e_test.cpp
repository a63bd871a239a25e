// End to end, whole sessions: the real kelp binary fed an input script through
// a pipe in a temporary data directory, and everything it shows from the first
// " what next?" on compared line by line with a transcript computed outside the
// program, from the decompression formulas (tests/e2e/reference/transcripts.py,
// which reuses the independent schedule and NDL references; its output is
// committed beside it). Only the start screens, with the build tag and the data
// directory, stay out of the comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::read_file;
using test::TempHome;

struct Transcript {
  const char* name;   // reference file tests/e2e/reference/<name>.txt
  const char* input;  // typed lines, the protocol comment first
};

const Transcript kTranscripts[] = {
    // Air 30 m / 40 min; ascent to 9 m (deepest ceiling, proposals, table,
    // standard prognosis); a stop at each 3 m stage towards the next one, the
    // ascent to it (with the prognosis again from 6 m), the surface.
    {"air_30m_40min_stops",
     "air 30 m 40 min with stops\n"
     "D\n30.\n40.\n"
     "A\n9.\n"
     "E\n6.\n1\n"
     "A\n6.\n"
     "E\n3.\n6\n"
     "A\n3.\n"
     "E\n0.\n18\n"
     "A\n0.\n"
     "Q\n"},
    // Trimix 18/45, GF 30/85, 60 m / 20 min, ascent to 39 m: below the first
    // stop of both the standard and the gradient-factor prognosis.
    {"trimix_60m_20min_gf",
     "trimix 18/45 60 m 20 min GF 30/85\n"
     "M\n0.18\n0.45\n"
     "GF\n0.85\n0.30\n"
     "D\n60.\n20.\n"
     "A\n39.\n"
     "Q\n"},
    // The tables at start-up; EAN 32 at 30 m for 20 min, straight to the
    // surface; the tables on EAN 32 from the tensions after it; the K plan at
    // 1.4 atm.
    {"tables_ean32_30m_20min",
     "tables and K plan\n"
     "T\n"
     "M\n0.32\n0.\n"
     "D\n30.\n20.\n"
     "A\n0.\n"
     "T\n"
     "K\n1.4\n"
     "Q\n"},
};

void PrintTo(const Transcript& t, std::ostream* os) { *os << t.name; }

class EndToEndTranscript : public ::testing::TestWithParam<Transcript> {};

TEST_P(EndToEndTranscript, ScreenMatchesTheIndependentCalculation) {
  const Transcript& t = GetParam();
  const std::vector<std::string> reference =
      lines_of(read_file(std::string(KELP_SOURCE_DIR) + "/tests/e2e/reference/" + t.name + ".txt"));
  ASSERT_GE(reference.size(), 2u) << "missing reference " << t.name;

  // The reference was computed for exactly these typed lines.
  std::string joined;
  for (const std::string& l : lines_of(t.input)) joined += (joined.empty() ? "" : "|") + l;
  ASSERT_EQ(reference[0], "# input: " + joined);
  const std::vector<std::string> expected(reference.begin() + 1, reference.end());

  TempHome home;
  const test::BinaryRun r = test::run_binary({"--home", home.path().string()}, t.input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::size_t from = r.out.find(" what next?");
  ASSERT_NE(from, std::string::npos);
  ASSERT_TRUE(from == 0 || r.out[from - 1] == '\n');
  const std::vector<std::string> got = lines_of(r.out.substr(from));

  for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
    EXPECT_EQ(got[i], expected[i]) << t.name << ".txt line " << i + 2;
  EXPECT_EQ(got.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Reference, EndToEndTranscript, ::testing::ValuesIn(kTranscripts),
                         [](const ::testing::TestParamInfo<Transcript>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp
