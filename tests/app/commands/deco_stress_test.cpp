// Deco stress indices (DS): the PrT threshold, the total ascent time, the
// DCIEM I values against hand figures, and the TTS prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "risk/deco_stress.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

struct Started : test::StringSession {
  explicit Started(const std::string& input = "") : StringSession(input) { s.st.MAXDEPTH = 30; }
};

TEST(DecoStress, PrtBelowThirteenPrintsNothing) {
  struct {
    double prt;
    bool prints;
  } cases[] = {{0, false}, {12.99, false}, {13.0, true}, {40, true}};
  for (auto& c : cases) {
    Started r("0\n");
    r.s.st.PRT = c.prt;
    cmd_deco_stress(r.s);
    EXPECT_EQ(!r.con.output().empty(), c.prints) << c.prt;
  }
}

TEST(DecoStress, ScreenWithoutStops) {
  // TAT = 30 / 9 + 1 + 0 = 4.3333 min; PRT 20: I = (20 - 12) / A^0.3.
  // 50 %: A = 2.1667, A^0.3 = 1.26107 -> 6.34, 5.08, 1.90
  // 100 %: A = 4.3333, A^0.3 = 1.55255 -> 5.15, 4.12, 1.55
  // 150 %: A = 6.5, A^0.3 = 1.75336 -> 4.56, 3.65, 1.37
  // 200 %: A = 8.6667, A^0.3 = 1.91141 -> 4.19, 3.35, 1.26
  // The present step: sqrt(4) * (0.0979098 * 12 + 1.013) = 4.3758.
  Started r("0\n");
  r.s.st.PRT = 20;
  r.s.st.DEPTH = 12;
  r.s.st.SEGTIME = 4;
  cmd_deco_stress(r.s);
  const std::vector<std::string> want = {
      "  deco stress indices: PrT & I (DCIEM): ",
      "  planned time-to-surface (TTS)?",
      "  in minutes (min.)!  0",
      "   max. depth / ascent rate + sum of all stop times:   4.33",
      "   PrT value, all segments:   20.00",
      "   PrT value topical segment only:  4.38",
      " ",
      std::string(26, ' ') + "  DCIEM I values for air, EAN/O2 deco, trimix: ",
      "",
      "   50 % TAT [min]:   2.17    I AIR:  6.34    I EAN/O2:   5.08    I TMX:  1.90",
      "        TAT [min]:   4.33    I AIR:  5.15    I EAN/O2:   4.12    I TMX:  1.55",
      "  150 % TAT [min]:   6.50    I AIR:  4.56    I EAN/O2:   3.65    I TMX:  1.37",
      "  200 % TAT [min]:   8.67    I AIR:  4.19    I EAN/O2:   3.35    I TMX:  1.26",
  };
  EXPECT_EQ(r.out(), want);
}

TEST(DecoStress, TtsPrompt) {
  // One implied decimal: "20" is 2.0 minutes; a negative time or a letter asks again.
  struct {
    const char* input;
    int prompts;
    double tat;
  } cases[] = {
      {"20\n", 1, 30.0 / 9 + 1 + 2.0},
      {"20.\n", 1, 30.0 / 9 + 1 + 20.0},
      {"-5.\nx\n12.5\n", 3, 30.0 / 9 + 1 + 12.5},
  };
  for (auto& c : cases) {
    Started r(c.input);
    r.s.st.PRT = 15;
    cmd_deco_stress(r.s);
    const std::string out = r.con.take_output();
    EXPECT_EQ(test::occurrences(out, "in minutes"), static_cast<std::size_t>(c.prompts)) << c.input;
    EXPECT_NEAR(risk::deco_stress(r.s.st, c.tat - 30.0 / 9 - 1).tat, c.tat, 1e-12);
    char want[16];
    std::snprintf(want, sizeof want, "%6.2f", c.tat);
    EXPECT_NE(out.find(std::string("stop times: ") + want), std::string::npos) << c.input;
  }
}

}  // namespace
}  // namespace kelp
