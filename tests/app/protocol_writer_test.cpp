// The protocol on a disk that refuses the writes (/dev/full): the run goes
// on, the screens are unchanged, and the first failure is reported once on
// the warning stream, naming the file and the reason.
#include <gtest/gtest.h>

#include "output/protocol.hpp"
#include "support/string_session.hpp"

namespace kelp {
namespace {

bool have_dev_full() { return std::filesystem::exists("/dev/full"); }

TEST(ProtocolFailure, FirstFailedWriteIsReportedOnce) {
  if (!have_dev_full()) GTEST_SKIP() << "no /dev/full";
  const std::string script = "c\nD\n30.\n20.\nA\n6.\nE\n0\n3\nQ\n";
  test::StringSession full(script);
  std::filesystem::create_symlink("/dev/full", full.home.prot("PROTOCOL.TXT"));
  std::vector<std::string> warned;
  full.s.warn = [&warned](const std::string& m) { warned.push_back(m); };
  EXPECT_EQ(full.run(), 0);
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_NE(warned[0].find(full.s.protocol_path().string()), std::string::npos) << warned[0];
  EXPECT_NE(warned[0].find("No space left on device"), std::string::npos) << warned[0];
  // The text window is what it is with a writable protocol.
  test::StringSession ok(script);
  ok.s.warn = [](const std::string&) { ADD_FAILURE() << "no warning expected"; };
  ok.run();
  auto screen = [](test::StringSession& ss) {
    std::string out = ss.con.output();
    const std::string home = ss.home.path().string();
    for (std::size_t at = out.find(home); at != std::string::npos; at = out.find(home))
      out.replace(at, home.size(), "<home>");
    return out;
  };
  EXPECT_EQ(screen(full), screen(ok));
}

TEST(ProtocolFailure, FileHandsTheFailureOutOnce) {
  if (!have_dev_full()) GTEST_SKIP() << "no /dev/full";
  ProtocolFile f;
  ASSERT_TRUE(f.open("/dev/full"));
  EXPECT_EQ(f.take_failure(), "");
  EXPECT_FALSE(f.append("one"));
  EXPECT_FALSE(f.append("two"));
  EXPECT_EQ(f.take_failure(), "No space left on device");
  EXPECT_EQ(f.take_failure(), "");
  EXPECT_FALSE(f.append("three"));
  f.close();
  EXPECT_EQ(f.take_failure(), "");
}

}  // namespace
}  // namespace kelp
