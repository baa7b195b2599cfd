// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The profile-file rules, as one table of files, reads and writes. Every case
// runs on a real file in a scratch directory.
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scratch_directory.h"
#include "scripted_file_calls.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Code page 932 bytes of the Japanese texts in the table (UTF-8 beside them).
// Their trail bytes look like ASCII: "サ" 83 54 is "T", "フ" 83 74 is "t",
// "ゼ" 83 5B "[", "ゾ" 83 5D "]", "ソ" 83 5C and "表" 95 5C "\", "ー" 81 5B "[".
const std::string kSa = "\x83\x54";
const std::string kFu = "\x83\x74";
const std::string kZe = "\x83\x5B";
const std::string kZo = "\x83\x5D";
const std::string kSo = "\x83\x5C";
const std::string kHyo = "\x95\x5C";
const std::string kDash = "\x81\x5B";
const std::string kA = "\x82\xA0";  // あ

// A byte that is no character of code page 932 reads as U+F700 + byte.
const std::string kEscaped80 = "\xEF\x9E\x80";  // U+F780
const std::string kEscaped85 = "\xEF\x9E\x85";  // U+F785
const std::string kEscaped40 = "\xEF\x9D\x80";  // U+F740
const std::string kEscaped81 = "\xEF\x9E\x81";  // U+F781

struct Read {
  std::string section, key, value;  // UTF-8
};
struct Write {
  std::string section, key, value;  // UTF-8
};
struct ProfileCase {
  const char* rule;
  std::optional<std::string> before;  // the file's bytes; none: no file
  std::vector<Read> reads;            // on the file as it was
  std::vector<Write> writes;          // then these, saved once
  std::string after;                  // the file's bytes then
};

const std::vector<ProfileCase>& Cases() {
  static const std::vector<ProfileCase> cases = {
      {"names match without regard to ASCII letter case; a replaced key keeps the file's spelling",
       "[client]\r\nSERVER=a\r\n",
       {{"Client", "server", "a"}, {"CLIENT", "Server", "a"}},
       {{"Client", "Server", "b"}},
       "[client]\r\nSERVER=b\r\n"},
      {"only ASCII letters fold: trail bytes are no letters (サ is not フ)",
       "[S]\r\n" + kFu + "=1\r\n",
       {{"S", "サ", ""}, {"S", "フ", "1"}},
       {{"S", "サ", "2"}},
       "[S]\r\n" + kFu + "=1\r\n" + kSa + "=2\r\n"},
      {"blanks around key and value are ignored; a replaced line is written key=value",
       "[S]\r\n  k  =  a b  \r\n\tt\t=\tx\t\r\n",
       {{"S", "k", "a b"}, {"S", "t", "x"}},
       {{"S", "k", "c"}},
       "[S]\r\nk=c\r\n\tt\t=\tx\t\r\n"},
      {"a value in matching quotes reads without them",
       "[S]\r\nd=\"  x \"\r\ns='y'\r\nm=\"z'\r\nq=\"\r\ne=\"\"\r\nn=a\"b\"\r\n",
       {{"S", "d", "  x "},
        {"S", "s", "y"},
        {"S", "m", "\"z'"},
        {"S", "q", "\""},
        {"S", "e", ""},
        {"S", "n", "a\"b\""}},
       {},
       "[S]\r\nd=\"  x \"\r\ns='y'\r\nm=\"z'\r\nq=\"\r\ne=\"\"\r\nn=a\"b\"\r\n"},
      {"a value with blanks or quotes at an edge is written in double quotes and reads back unchanged",
       "[S]\r\n",
       {},
       {{"S", "a", " lead"},
        {"S", "b", "trail\t"},
        {"S", "c", "\"q\""},
        {"S", "d", "'"},
        {"S", "e", "in side"},
        {"S", "f", "x'"}},
       "[S]\r\na=\" lead\"\r\nb=\"trail\t\"\r\nc=\"\"q\"\"\r\nd=\"'\"\r\ne=in side\r\nf=\"x'\"\r\n"},
      {"a value ending in CR is written in double quotes: before an LF it would become a CR LF ending",
       "[S]\nk=1\n",
       {},
       {{"S", "k", "v\r"}, {"S", "n", "\r"}, {"S", "m", "a\rb"}},
       "[S]\nk=\"v\r\"\nn=\"\r\"\r\nm=a\rb\r\n"},
      {"the first of two equal keys wins, for reading and for writing",
       "[S]\r\nk=first\r\nK=second\r\n",
       {{"S", "k", "first"}},
       {{"S", "k", "new"}},
       "[S]\r\nk=new\r\nK=second\r\n"},
      {"only the first section of a name counts",
       "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n",
       {{"S", "a", "1"}, {"S", "b", ""}},
       {{"S", "b", "3"}},
       "[S]\r\na=1\r\nb=3\r\n[T]\r\n[s]\r\nb=2\r\n"},
      {"comments and lines without = are no keys and keep their bytes",
       "; head\r\n[S]\r\n;k=hidden\r\n  ; k=indented\r\njust words\r\nk\r\n",
       {{"S", "k", ""}},
       {{"S", "k", "v"}},
       "; head\r\n[S]\r\n;k=hidden\r\n  ; k=indented\r\njust words\r\nk\r\nk=v\r\n"},
      {"a header may have blanks before it and text after its bracket",
       "  [S] ; note\r\nk=1\r\n",
       {{"S", "k", "1"}},
       {},
       "  [S] ; note\r\nk=1\r\n"},
      {"keys before the first section belong to none",
       "k=top\r\n[S]\r\n",
       {{"S", "k", ""}},
       {{"S", "k", "v"}},
       "k=top\r\n[S]\r\nk=v\r\n"},
      {"a missing key goes after the last line of its section that is not blank",
       "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
       {},
       {{"A", "z", "3"}, {"B", "w", "4"}},
       "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\nw=4\r\n"},
      {"a missing section goes at the end",
       "[A]\r\nx=1\r\n",
       {{"B", "k", ""}},
       {{"B", "k", "v"}},
       "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"a missing file is created",
       std::nullopt,
       {{"S", "k", ""}},
       {{"S", "k", "v"}, {"T", "j", "w"}, {"S", "m", "u"}},
       "[S]\r\nk=v\r\nm=u\r\n[T]\r\nj=w\r\n"},
      {"existing lines keep their line endings; added lines end in CR LF",
       "[S]\nk=1\nm=2",
       {{"S", "m", "2"}},
       {{"S", "k", "3"}, {"S", "z", "4"}},
       "[S]\nk=3\nm=2\r\nz=4\r\n"},
      {"a key that already reads as the value is left as it stands",
       "[S]\r\nk = 1\r\nq=\"x\"\r\n",
       {},
       {{"S", "k", "1"}, {"S", "q", "x"}},
       "[S]\r\nk = 1\r\nq=\"x\"\r\n"},
      {"an empty value reads as nothing",
       "[S]\r\nk=\r\nb=   \r\n",
       {{"S", "k", ""}, {"S", "b", ""}},
       {{"S", "k", "5"}},
       "[S]\r\nk=5\r\nb=   \r\n"},
      {"a NUL ends a value", "[S]\r\nk=ab\0cd\r\n"s, {{"S", "k", "ab"}}, {}, "[S]\r\nk=ab\0cd\r\n"s},
      {"a 1500-byte value reads as its first 1023 bytes",
       "[S]\r\nk=" + std::string(1500, 'x') + "\r\n",
       {{"S", "k", std::string(1023, 'x')}},
       {},
       "[S]\r\nk=" + std::string(1500, 'x') + "\r\n"},
      {"a long value is cut before a character that would not fit whole",
       "[S]\r\nk=" + Repeat(kA, 750) + "\r\nj=x" + Repeat(kA, 750) + "\r\n",
       {{"S", "k", Repeat("あ", 511)}, {"S", "j", "x" + Repeat("あ", 511)}},
       {},
       "[S]\r\nk=" + Repeat(kA, 750) + "\r\nj=x" + Repeat(kA, 750) + "\r\n"},
      {"Japanese text whose trail bytes are [ ] \\ is parsed by characters",
       "[" + kZo + "]\r\n" + kZe + "=" + kZe + kZo + kSo + "\r\n[" + kHyo + "]x" + kZo + "\r\nk=" + kDash +
           "\r\n[" + kSo + kZo + "\r\nj=after\r\n",
       {{"ゾ", "ゼ", "ゼゾソ"}, {"表", "k", "ー"}, {"表", "j", "after"}, {"ソゾ", "j", ""}},
       {{"ゾ", "ゼ", "表ソ"}, {"表", "n", "1"}, {"ソゾ", "k", "ー"}},
       "[" + kZo + "]\r\n" + kZe + "=" + kHyo + kSo + "\r\n[" + kHyo + "]x" + kZo + "\r\nk=" + kDash +
           "\r\n[" + kSo + kZo + "\r\nj=after\r\nn=1\r\n[" + kSo + kZo + "]\r\nk=" + kDash + "\r\n"},
      {"bytes that are no CP932 character survive a save",
       "[S]\r\nk=1\r\n; \x80\xA0\xFD\xFE\xFF\r\nother=\x85\x40\x81\r\n[\xFD]\r\nx\x81=\x82\r\n",
       {{"S", "other", kEscaped85 + kEscaped40 + kEscaped81}},
       {{"S", "k", "2"},
        {"S", "other", kEscaped85 + kEscaped40 + kEscaped81},
        {"S", "raw", kEscaped80 + "a"}},
       "[S]\r\nk=2\r\n; \x80\xA0\xFD\xFE\xFF\r\nother=\x85\x40\x81\r\nraw=\x80"
       "a\r\n[\xFD]\r\nx\x81=\x82\r\n"},
  };
  return cases;
}

TEST(ProfileFile, FollowsTheRulesOfTheProfileFunctions) {
  for (const ProfileCase& c : Cases()) {
    SCOPED_TRACE(c.rule);
    ScratchDirectory dir;
    const fs::path path = dir / "profile.ini";
    if (c.before) WriteBytes(path, *c.before);
    {
      ProfileFile file(path);
      for (const Read& r : c.reads)
        EXPECT_EQ(file.Read(r.section, r.key), r.value) << r.section << "/" << r.key;
      for (const Write& w : c.writes) file.Write(w.section, w.key, w.value);
      EXPECT_TRUE(file.Save());
    }
    EXPECT_EQ(ReadBytes(path), c.after);

    const ProfileFile reread(path);
    for (const Write& w : c.writes)
      EXPECT_EQ(reread.Read(w.section, w.key), w.value) << w.section << "/" << w.key;

    // The same writes made one at a time, each saved, give the same bytes.
    ScratchDirectory single;
    const fs::path singlePath = single / "profile.ini";
    if (c.before) WriteBytes(singlePath, *c.before);
    for (const Write& w : c.writes) {
      ProfileFile file(singlePath);
      file.Write(w.section, w.key, w.value);
      EXPECT_TRUE(file.Save());
    }
    EXPECT_EQ(ReadBytes(singlePath), c.after);
  }
}

TEST(ProfileFile, WritesJapaneseNamesInCodePage932) {
  ScratchDirectory dir;
  ProfileFile file(dir / "p.ini");
  file.Write("Client", "サーバポート", "123");
  file.Write("Client", "常駐", "しない");
  EXPECT_TRUE(file.Save());
  EXPECT_EQ(ReadBytes(dir / "p.ini"),
            "[Client]\r\n"
            "\x83\x54\x81\x5B\x83\x6F\x83\x7C\x81\x5B\x83\x67=123\r\n"
            "\x8F\xED\x92\x93=\x82\xB5\x82\xC8\x82\xA2\r\n");
}

TEST(ProfileFile, ReadsEarlierWritesBeforeTheSave) {
  ScratchDirectory dir;
  ProfileFile file(dir / "p.ini");
  file.Write("S", "k", "v");
  EXPECT_EQ(file.Read("s", "K"), "v");
  EXPECT_FALSE(fs::exists(dir / "p.ini"));
}

TEST(ProfileFile, AMissingFileWithoutWritesStaysMissing) {
  ScratchDirectory dir;
  ProfileFile file(dir / "p.ini");
  EXPECT_EQ(file.Read("S", "k"), "");
  EXPECT_TRUE(file.Save());
  EXPECT_FALSE(fs::exists(dir / "p.ini"));
}

TEST(ProfileFile, AnUnchangedFileIsNotWritten) {
  ScratchDirectory dir;
  WriteBytes(dir / "p.ini", "[S]\r\nk=v\r\n");
  fs::permissions(dir / "p.ini", fs::perms::owner_read);  // a write would fail
  ProfileFile file(dir / "p.ini");
  file.Write("S", "k", "v");
  EXPECT_TRUE(file.Save());
}

TEST(ProfileFile, AReadOnlyFileIsLeftAsItWas) {
  ScratchDirectory dir;
  WriteBytes(dir / "p.ini", "[S]\r\nk=v\r\n");
  fs::permissions(dir / "p.ini", fs::perms::owner_read | fs::perms::group_read);
  ProfileFile file(dir / "p.ini");
  file.Write("S", "k", "changed");
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(ReadBytes(dir / "p.ini"), "[S]\r\nk=v\r\n");
}

// A save stopped at any step: the old file or the new one, never a mix.
TEST(ProfileFile, ASaveStoppedAtAnyStepLeavesTheOldOrTheNewFile) {
  const std::string old = "; keep me\r\n[Client]\r\nk=1\r\n";
  const std::string updated = "; keep me\r\n[Client]\r\nk=2\r\nlong=" + std::string(40, 'y') + "\r\n";
  auto save = [](const fs::path& path, FileCalls& calls) {
    ProfileFile file(path, calls);
    file.Write("Client", "k", "2");
    file.Write("Client", "long", std::string(40, 'y'));
    return file.Save();
  };
  int steps = 0;
  {
    ScratchDirectory dir;
    WriteBytes(dir / "p.ini", old);
    testing::ScriptedFileCalls calls(16);
    ASSERT_TRUE(save(dir / "p.ini", calls));
    ASSERT_EQ(ReadBytes(dir / "p.ini"), updated);
    steps = calls.steps();
  }
  using At = testing::ScriptedFileCalls::At;
  for (const At what : {At::kFail, At::kExitBefore, At::kExitAfter, At::kExitHalfWritten}) {
    for (int step = 1; step <= steps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step) + " way " + std::to_string(static_cast<int>(what)));
      ScratchDirectory dir;
      WriteBytes(dir / "p.ini", old);
      testing::RunInChildProcess([&] {
        testing::ScriptedFileCalls calls(16);
        calls.Script(step, what);
        save(dir / "p.ini", calls);
      });
      const std::string now = ReadBytes(dir / "p.ini");
      EXPECT_EQ(now, step == steps && what == At::kExitAfter ? updated : old);
    }
  }
}

}  // namespace
}  // namespace tokeiro
