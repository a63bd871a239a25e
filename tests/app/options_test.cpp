// The data directory that stands for C:\KELP\: --home, KELP_HOME,
// XDG_DATA_HOME (absolute only, as XDG asks), HOME; none without HOME.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/options.hpp"

namespace kelp {
namespace {

std::map<std::string, std::string> g_env;

const char* fake_env(const char* name) {
  auto it = g_env.find(name);
  return it == g_env.end() ? nullptr : it->second.c_str();
}

TEST(DataDirectory, FromOptionEnvironmentXdgOrHome) {
  using Env = std::map<std::string, std::string>;
  struct {
    const char* home_option;
    Env env;
    const char* expected;  // nullptr: no data directory
  } cases[] = {
      {"/opt/dives", {{"KELP_HOME", "/k"}, {"HOME", "/home/a"}}, "/opt/dives"},
      {nullptr, {{"KELP_HOME", "/k"}, {"XDG_DATA_HOME", "/x"}}, "/k"},
      {nullptr, {{"KELP_HOME", "rel/k"}}, "rel/k"},  // the user's own choice
      {nullptr, {{"KELP_HOME", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/a"}}, "/x/kelp"},
      // A relative XDG_DATA_HOME is invalid and ignored.
      {nullptr, {{"XDG_DATA_HOME", "x"}, {"HOME", "/home/a"}}, "/home/a/.local/share/kelp"},
      {nullptr, {{"XDG_DATA_HOME", "./data"}, {"HOME", "/home/a"}}, "/home/a/.local/share/kelp"},
      {nullptr, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.local/share/kelp"},
      {nullptr, {{"HOME", "/home/a"}}, "/home/a/.local/share/kelp"},
      // Without HOME there is none (not ./.local).
      {nullptr, {}, nullptr},
      {nullptr, {{"HOME", ""}}, nullptr},
      {nullptr, {{"XDG_DATA_HOME", "x"}}, nullptr},
  };
  for (const auto& c : cases) {
    g_env = c.env;
    Options opt;
    if (c.home_option != nullptr) opt.home = c.home_option;
    const auto dir = data_directory(opt, fake_env);
    if (c.expected == nullptr) {
      EXPECT_FALSE(dir.has_value()) << dir->string();
    } else {
      ASSERT_TRUE(dir.has_value()) << c.expected;
      EXPECT_EQ(dir->string(), c.expected);
    }
  }
}

}  // namespace
}  // namespace kelp
