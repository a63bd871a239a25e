// The coefficient and model commands through the command table: both
// spellings reach their routine, and a missing coefficient file shows in the
// status display while MX still shows the old coefficients.
#include <gtest/gtest.h>

#include <string>

#include "support/commands.hpp"

namespace kelp {
namespace {

using test::run_script;

TEST(CoeffCommands, BothSpellingsRunTheirRoutine) {
  struct Case {
    const char* input;  // after the protocol comment
    const char* shows;
  } cases[] = {
      {"NC\n1\n", " Option:  1  set! "},
      {"nc\n1\n", " Option:  1  set! "},
      {"HC\n1\n", " Option: 1  set! "},
      {"hc\n1\n", " Option: 1  set! "},
      {"MX\n", " Nr.:  1 1.2599 A *  0.5050 B *      4.0000 TAU balanced "},
      {"mx\n", " Nr.: 16 0.2327 A *  0.9653 B *    634.9975 TAU balanced "},
      {"LAT\n", " LATENCY = ON"},
      {"lat\nLAT\n", " LATENCY = OFF"},
      {"TA\n", " Temperature Adaption only with:  inert gas-off gasing (= ascent)!  "},
      {"ta\n", " Temperature Adaption only with:  inert gas-off gasing (= ascent)!  "},
      {"BSC\n0\n", " Shunt NOT corrected!"},
      {"bsc\n0\n", " Shunt NOT corrected!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string out = run_script(std::string("comment\n") + c.input);
    EXPECT_NE(out.find(std::string(c.shows) + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("what???"), std::string::npos);
  }
}

TEST(CoeffCommands, MissingFileShowsFileWhileTheOldCoefficientsStay) {
  const std::string out = run_script("comment\nNC\n3\nZ\n\nMX\n");
  EXPECT_NE(out.find(" type of N2 Matrix: File         type of He Matrix: ZH-L 16A  "), std::string::npos) << out;
  EXPECT_NE(out.find(" Nr.:  1 1.2599 A *  0.5050 B *      4.0000 TAU balanced "), std::string::npos);
  EXPECT_EQ(out.find("Testausdruck"), std::string::npos);
}

}  // namespace
}  // namespace kelp
