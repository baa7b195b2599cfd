// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// start_ntpsec_server.sh starts ntpd only inside tests/nts/ntpsec_sandbox.sh:
// ntpd steers the kernel's clock where it may. Here, outside that sandbox, it
// must refuse before anything runs. The ntpd it is given is a stand-in that
// only leaves a mark, so a broken check starts nothing that could reach the
// clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_script.h"
#include "scratch_directory.h"

namespace tokeiro {
namespace {

constexpr int kRefused = 125;
constexpr int kNoNamespace = 100;

TEST(NtpsecRunner, RefusesToStartNtpdOutsideItsSandbox) {
  testing::ScratchDirectory scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string dir = scratch.path().string();
  const std::string mark = dir + "/ntpd-ran";
  const std::string standIn = dir + "/ntpd";
  testing::WriteBytes(standIn, "#!/bin/sh\ntouch '" + mark + "'\n");
  ASSERT_EQ(chmod(standIn.c_str(), 0700), 0);
  ASSERT_EQ(setenv("TOKEIRO_NTPD", standIn.c_str(), 1), 0);
  unsetenv("TOKEIRO_NTPSEC_SANDBOX");

  const std::string runner = TOKEIRO_NTS_TEST_SCRIPTS "/start_ntpsec_server.sh";
  const std::string own = geteuid() == 0 ? "unshare -n" : "unshare -rn";
  struct Case {
    const char* name;
    std::string command;  // run by bash -c with the runner and its arguments as $0 and $@
  };
  const Case cases[] = {
      {"in this machine's network namespace", "exec bash \"$0\" \"$@\""},
      // All that the sandbox drops but CAP_SYS_TIME, and no_new_privs.
      {"in a namespace of its own that keeps CAP_SYS_TIME",
       own + " true || exit 100; exec " + own +
           " setpriv --no-new-privs --bounding-set -net_admin,-sys_module,-sys_rawio,-sys_ptrace,-sys_admin"
           " -- bash \"$0\" \"$@\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string server = dir + "/server";
    const int status =
        testing::RunScript({"bash", "-c", c.command, runner, server, "+3.25", standIn}, dir + "/runner.out");
    if (status == kNoNamespace) {
      unsetenv("TOKEIRO_NTPD");
      GTEST_SKIP() << "no network namespace can be made here";
    }
    EXPECT_EQ(status, kRefused) << testing::ReadFile(dir + "/runner.out");
    EXPECT_FALSE(std::filesystem::exists(mark));
    EXPECT_FALSE(std::filesystem::exists(server + "/ntp.conf"));
  }
  unsetenv("TOKEIRO_NTPD");
}

}  // namespace
}  // namespace tokeiro
