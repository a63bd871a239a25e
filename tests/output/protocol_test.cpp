// The protocol record and header lines: the record of the typical first
// step (20 minutes at 30 m on air) and the run header.
#include <gtest/gtest.h>

#include <ctime>

#include "output/protocol.hpp"
#include "oxtox/exposure.hpp"
#include "state/profile_state.hpp"

namespace kelp {
namespace {

TEST(ProtocolRecord, TwentyMinutesAtThirtyMetresOnAir) {
  ProfileState st;
  program_start(st);
  st.DEPTH = 30;
  st.SEGTIME = 20;
  st.DIVETIME = 20;
  st.MAXDEPTH = 30;
  const double gas = oxtox::account_step(st, oxtox::StepKind::Dive);
  EXPECT_EQ(protocol_record(st, 'D', gas),
            " D   30.0     20.0     20.0  0.79 0.21 0.00    6.    14.     101.      0.    1975.1");
}

TEST(ProtocolRecord, HeaderLines) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  EXPECT_EQ(protocol_date_line(t), "  Yr: 2026 Mon: 01 D: 05 Hr: 07 Min: 03  Version: 3_11     , 02/2024 ");
  EXPECT_EQ(protocol_comment_line("reef"), "reef" + std::string(66, ' '));
  EXPECT_EQ(protocol_comment_line(std::string(80, 'x')), std::string(70, 'x'));
}

}  // namespace
}  // namespace kelp
