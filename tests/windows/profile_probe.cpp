// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The Windows half of the profile-file comparison: runs under Wine and reads
// and writes profile files through the Windows ProfileFile, as a list of
// commands says. Each command is one line of tab-separated fields, texts as
// "x" followed by the hex digits of their UTF-8 bytes:
//   R  path  section  key          prints the value read, in the same form
//   W  path  section  key  value   writes and saves; prints "ok" or "failed"
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hex_field.h"
#include "platform/profile_file.h"

namespace {

using tokeiro::testing::FromHex;
using tokeiro::testing::ToHex;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s COMMANDS\n", argv[0]);
    return 2;
  }
  std::ifstream commands(argv[1], std::ios::binary);
  if (!commands) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  for (std::string line; std::getline(commands, line);) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 4 && f[0] == "R") {
      const tokeiro::ProfileFile file(f[1]);
      std::printf("%s\n", ToHex(file.Read(FromHex(f[2]), FromHex(f[3]))).c_str());
    } else if (f.size() == 5 && f[0] == "W") {
      tokeiro::ProfileFile file(f[1]);
      file.Write(FromHex(f[2]), FromHex(f[3]), FromHex(f[4]));
      std::printf("%s\n", file.Save() ? "ok" : "failed");
    } else {
      std::fprintf(stderr, "bad command: %s\n", line.c_str());
      return 2;
    }
  }
  return 0;
}
