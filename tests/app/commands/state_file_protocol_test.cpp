// F never writes over or reads from the running protocol: the names that
// give PROTOCOL.TXT (only eight characters count), or a name that is the
// same file, are refused like a file that cannot be opened (back to the
// name prompt), for W and for R; the protocol keeps every record.
#include <gtest/gtest.h>

#include "support/commands.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::occurrences;
using test::read_file;

TEST(StateFileName, TheRunningProtocolIsRefused) {
  struct {
    const char* typed;
    const char* way;
  } cases[] = {{"PROTOCOL", "W"}, {"PROTOCOL.TXT", "W"}, {"PROTOCOLS", "w"}, {"PROTOCOL", "R"},
               {"PROTOCOL.TXT", "r"}, {"LINK", "W"},  {"LINK", "R"}};
  for (const auto& c : cases) {
    test::StringSession ss(std::string("run\nD\n30.\n20.\nF\n") + c.typed + "\n" + c.way + "\nDIVE\nW\nQ\n");
    // LINK names the protocol through a symbolic link.
    std::filesystem::create_symlink("PROTOCOL.TXT", ss.home.prot("LINK    .TXT"));
    EXPECT_EQ(ss.run(), 0);
    const std::string out = ss.con.output();
    EXPECT_EQ(occurrences(out, "  Filename = ?"), 2u) << c.typed << " " << c.way;
    const auto prot = lines_of(read_file(ss.s.protocol_path()));
    ASSERT_EQ(prot.size(), 6u) << c.typed << " " << c.way;
    EXPECT_EQ(prot[1].substr(0, 3), "run");
    EXPECT_EQ(prot[3].substr(0, 2), " X");
    EXPECT_EQ(prot[4].substr(0, 2), " D");
    EXPECT_EQ(prot[5].substr(0, 2), " X");
    EXPECT_EQ(lines_of(read_file(ss.home.prot("DIVE    .TXT"))).size(), 22u);
    EXPECT_EQ(out.find("cannot load"), std::string::npos);
  }
}

TEST(StateFileName, OtherSpellingsAreOtherFiles) {
  // A different file on this system: lower case, or seven letters.
  for (const char* typed : {"protocol", "PROTOCO"}) {
    test::StringSession ss(std::string("run\nF\n") + typed + "\nW\nQ\n");
    EXPECT_EQ(ss.run(), 0);
    EXPECT_EQ(occurrences(ss.con.output(), "  Filename = ?"), 1u) << typed;
    EXPECT_EQ(lines_of(read_file(ss.home.prot(std::string(typed).append(8 - std::string(typed).size(), ' ') +
                                               ".TXT")))
                  .size(),
              22u);
    EXPECT_EQ(lines_of(read_file(ss.s.protocol_path())).size(), 5u);
  }
}

}  // namespace
}  // namespace kelp
