// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Reads and writes the same profile files with the Linux ProfileFile and, under
// Wine, with the Windows one (the system's GetPrivateProfileStringA and
// WritePrivateProfileStringA): both read each original file, both make the same
// writes to their own copy, and each reads back the copy the other wrote.
// Values are compared, not bytes: Wine rewrites the whole file where Windows
// edits it in place. Prints the comparison as a Markdown table; fails on a
// difference that is not listed below with its reason, and on a listed one
// that no longer shows.
//
// Usage: tokeiro_profile_agreement WORK_DIR TABLE_FILE RUNNER... PROBE.exe
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hex_field.h"
#include "platform/profile_file.h"

namespace {

using tokeiro::testing::FromHex;
using tokeiro::testing::ToHex;

namespace fs = std::filesystem;

// GetPrivateProfileStringA with a 1024-byte buffer.
constexpr std::size_t kProfileValueLimit = 1023;

struct Key {
  std::string section, key;                         // UTF-8
  std::optional<std::string> write = std::nullopt;  // written after the first reads
};

struct Case {
  std::string name;
  std::optional<std::string> file;  // code page 932 bytes; none: no file
  std::vector<Key> keys;
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const std::string kA = "\x82\xA0";  // あ

std::vector<Case> Cases() {
  return {
      {"letter case of names",
       "[client]\r\nSERVER=a\r\n[S]\r\n\x82\x60=1\r\n",  // Ａ, full-width
       {{"CLIENT", "server"}, {"Client", "Server", "b"}, {"s", "ａ"}}},
      {"blanks around names and values",
       "[S]\r\n  k  =  a b  \r\n\tt\t=\tx\t\r\n",
       {{"S", "k", "c"}, {"S", "t"}, {"S", "lead", " x"}, {"S", "trail", "y\t"}}},
      {"quotes",
       "[S]\r\nd=\"  x \"\r\ns='y'\r\nm=\"z'\r\nq=\"\r\ne=\"\"\r\nn=a\"b\"\r\n",
       {{"S", "d"}, {"S", "s"}, {"S", "m"}, {"S", "q"}, {"S", "e"}, {"S", "n"}, {"S", "w", "\"v\""}}},
      {"comments and lines without =",
       "; head\r\n[S]\r\n;k=hidden\r\n  ; j=indented\r\njust words\r\nk\r\n",
       {{"S", ";k"}, {"S", "; j"}, {"S", "just words"}, {"S", "k", "v"}}},
      {"duplicate keys and sections",
       "[S]\r\nk=first\r\nK=second\r\n[T]\r\n[s]\r\nb=2\r\n",
       {{"S", "k", "new"}, {"S", "b"}, {"T", "b"}}},
      {"keys before the first section", "k=top\r\n[S]\r\n", {{"S", "k", "v"}, {"", "k"}}},
      {"a missing section", "[A]\r\nx=1\r\n\r\n", {{"A", "x"}, {"B", "k", "v"}}},
      {"a missing file", std::nullopt, {{"S", "k", "v"}, {"T", "j", "w"}}},
      {"LF line endings, no final line ending",
       "[S]\nk=1\nm=2",
       {{"S", "k", "3"}, {"S", "m"}, {"S", "z", "4"}}},
      {"a 1500-byte value",
       "[S]\r\nk=" + std::string(1500, 'x') + "\r\nj=x" + Repeat(kA, 750) + "\r\n",
       {{"S", "k"}, {"S", "j"}, {"S", "w", std::string(1500, 'y')}}},
      {"Japanese names whose trail bytes are [ ] \\",
       "[\x83\x5D]\r\n\x83\x5B=\x83\x5B\x83\x5D\x83\x5C\r\n[\x95\x5C]\r\nk=\x81\x5B\r\n",
       {{"ゾ", "ゼ"}, {"表", "k"}, {"表", "ソ", "ゼゾ"}}},
      {"invalid CP932 bytes",
       "[S]\r\nk=1\r\npair=\x85\x40|\x81 |\x82\r\nsingle=\x80\xA0\xFD\r\n",
       {{"S", "k", "2"}, {"S", "pair"}, {"S", "single"}}},
      {"the program's settings file",
       "[Client]\r\n\x83\x54\x81\x5B\x83\x6F\x83\x7C\x81\x5B\x83\x67=123\r\n\x8F\xED\x92\x93="
       "\x82\xB5\x82\xC8\x82\xA2"
       "\r\n[HP]\r\naddr=https://tokeiro.example.org/\r\n",
       {{"Client", "サーバポート"},
        {"Client", "常駐", "する"},
        {"Client", "縦位置", "-120"},
        {"HP", "addr"}}},
  };
}

// A difference between the two that is kept, with the reason.
struct KnownDifference {
  const char* caseName;
  const char* key;
  const char* reason;
};

const std::vector<KnownDifference> kKnownDifferences = {
    {"comments and lines without =", "[S] ;k",
     "Linux skips a line starting with `;` as a comment; Wine's functions know no comments and read it as "
     "the "
     "key `;k`. The program's keys never start with `;`, and both keep the line."},
    {"comments and lines without =", "[S] ; j", "as above, with blanks before the `;`"},
    {"comments and lines without =", "[S] k",
     "Wine takes a line without `=` for a key without a value: its write replaces that line, and in Linux's "
     "file, which keeps the line as text and adds `k=v` below it, it finds the empty key first. Linux never "
     "changes a line it cannot read; the program writes no such line."},
    {"keys before the first section", "[] k",
     "Wine reads the lines above the first header as a section with the empty name, Linux as no section. The "
     "program names no such section, and both keep the lines."},
    {"invalid CP932 bytes", "[S] pair",
     "Wine's functions turn each byte sequence that is no CP932 character into `・` (taking the blank after "
     "the lead byte 81 with it) and write that back at the file's next change; Linux keeps the bytes. The "
     "system's own reading is kept on Windows; the program writes only CP932 text."},
};

struct Row {
  std::string linux, wine;  // reads of the original file
  std::string linuxOfWine;  // Linux reads the file Wine wrote
  std::string wineOfLinux;  // Wine reads the file Linux wrote
};

std::string WindowsPath(const fs::path& path) {
  std::string text = "Z:" + fs::absolute(path).string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The code points of a UTF-8 text, each as its own UTF-8 bytes.
std::vector<std::string> CodePoints(const std::string& text) {
  std::vector<std::string> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (i + n > text.size()) n = text.size() - i;
    points.push_back(text.substr(i, n));
    i += n;
  }
  return points;
}

std::string ShowPoint(const std::string& point) {
  const auto b0 = static_cast<unsigned char>(point[0]);
  if (point.size() == 1) {
    if (point == "|") return "\\|";
    if (point == "\t") return "\\t";
    if (point == "\r") return "\\r";
    if (point == "\n") return "\\n";
    if (b0 < 0x20 || b0 >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", b0);
      return hex;
    }
    return point;
  }
  char32_t c = 0;
  if (point.size() == 2) c = ((b0 & 0x1F) << 6) | (point[1] & 0x3F);
  if (point.size() == 3) c = ((b0 & 0x0F) << 12) | ((point[1] & 0x3F) << 6) | (point[2] & 0x3F);
  char hex[16];
  if (c >= 0xF700 && c <= 0xF7FF) {  // a byte that is no character
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c - 0xF700));
    return hex;
  }
  if ((c >= 0x80 && c < 0xA0) || (c >= 0xE000 && c < 0xF900)) {
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    return hex;
  }
  return point;
}

// A value for the table: runs of one text shortened to "text×count".
std::string Show(const std::string& text) {
  if (text.empty()) return "(empty)";
  const std::vector<std::string> points = CodePoints(text);
  std::string shown;
  for (std::size_t i = 0; i < points.size();) {
    std::size_t count = 1;
    while (i + count < points.size() && points[i + count] == points[i]) ++count;
    if (count >= 8) {
      shown += ShowPoint(points[i]) + "×" + std::to_string(count);
      i += count;
    } else {
      shown += ShowPoint(points[i]);
      ++i;
    }
  }
  return "`" + shown + "`";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: " << argv[0] << " WORK_DIR TABLE_FILE RUNNER... PROBE.exe\n";
    return 2;
  }
  const fs::path work = argv[1];
  const fs::path tableFile = argv[2];
  std::string runner;
  for (int i = 3; i < argc; ++i) runner += ShellQuoted(argv[i]) + " ";

  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work);

  const std::vector<Case> cases = Cases();
  std::vector<std::vector<Row>> rows(cases.size());
  std::ostringstream commands;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& item = cases[c];
    const fs::path linuxFile = work / ("case" + std::to_string(c) + "-linux.ini");
    const fs::path wineFile = work / ("case" + std::to_string(c) + "-wine.ini");
    if (item.file) {
      WriteBytes(linuxFile, *item.file);
      WriteBytes(wineFile, *item.file);
    }
    rows[c].resize(item.keys.size());
    {
      tokeiro::ProfileFile file(linuxFile);
      for (std::size_t k = 0; k < item.keys.size(); ++k) {
        rows[c][k].linux = file.Read(item.keys[k].section, item.keys[k].key);
      }
      for (const Key& key : item.keys) {
        if (key.write) file.Write(key.section, key.key, *key.write);
      }
      file.Save();
    }
    for (const Key& key : item.keys) {
      commands << "R\t" << WindowsPath(wineFile) << "\t" << ToHex(key.section) << "\t" << ToHex(key.key)
               << "\n";
    }
    for (const Key& key : item.keys) {
      if (!key.write) continue;
      commands << "W\t" << WindowsPath(wineFile) << "\t" << ToHex(key.section) << "\t" << ToHex(key.key)
               << "\t" << ToHex(*key.write) << "\n";
    }
    for (const Key& key : item.keys) {
      commands << "R\t" << WindowsPath(linuxFile) << "\t" << ToHex(key.section) << "\t" << ToHex(key.key)
               << "\n";
    }
  }
  const fs::path commandFile = work / "commands.txt";
  WriteBytes(commandFile, commands.str());

  const std::string command = runner + ShellQuoted(WindowsPath(commandFile));
  FILE* wine = ::popen(command.c_str(), "r");
  if (wine == nullptr) {
    std::cerr << "cannot run " << command << "\n";
    return 1;
  }
  std::vector<std::string> answers;
  {
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, wine) != nullptr) {
      line += buffer;
      if (!line.empty() && line.back() == '\n') {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        answers.push_back(line);
        line.clear();
      }
    }
  }
  if (::pclose(wine) != 0) {
    std::cerr << "the Windows probe failed: " << command << "\n";
    return 1;
  }

  std::size_t next = 0;
  auto answer = [&]() -> std::string {
    return next < answers.size() ? answers[next++] : std::string("missing");
  };
  bool complete = true;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& item = cases[c];
    for (Row& row : rows[c]) row.wine = FromHex(answer());
    for (const Key& key : item.keys) {
      if (key.write && answer() != "ok") {
        std::cerr << item.name << ": Wine could not write " << key.key << "\n";
        complete = false;
      }
    }
    for (Row& row : rows[c]) row.wineOfLinux = FromHex(answer());
    const tokeiro::ProfileFile wineFile(work / ("case" + std::to_string(c) + "-wine.ini"));
    for (std::size_t k = 0; k < item.keys.size(); ++k) {
      rows[c][k].linuxOfWine = wineFile.Read(item.keys[k].section, item.keys[k].key);
    }
  }
  if (next != answers.size()) complete = false;

  std::ostringstream table;
  table
      << "| Case | Key | Linux reads | Wine reads | Linux reads Wine's write | Wine reads Linux's write | |\n"
      << "|---|---|---|---|---|---|---|\n";
  std::set<std::pair<std::string, std::string>> seen;
  bool unexpected = false;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& item = cases[c];
    for (std::size_t k = 0; k < item.keys.size(); ++k) {
      const Key& key = item.keys[k];
      const Row& row = rows[c][k];
      // A written value reads back whole, or as its first 1023 bytes.
      const bool readsBack = !key.write || row.linuxOfWine == key.write->substr(0, kProfileValueLimit);
      const bool agree = row.linux == row.wine && row.linuxOfWine == row.wineOfLinux && readsBack;
      const std::string label = "[" + key.section + "] " + key.key;
      const char* reason = nullptr;
      for (const KnownDifference& known : kKnownDifferences) {
        if (item.name == known.caseName && label == known.key) reason = known.reason;
      }
      if (!agree) seen.insert({item.name, label});
      if (!agree && reason == nullptr) {
        unexpected = true;
        std::cerr << "unexpected difference: " << item.name << ", " << label << "\n";
      }
      if (agree && reason != nullptr) {
        unexpected = true;
        std::cerr << "listed difference no longer shows: " << item.name << ", " << label << "\n";
      }
      std::string keyShown = Show(label);
      if (key.write) keyShown += " ← " + Show(*key.write);
      table << "| " << (k == 0 ? item.name : "") << " | " << keyShown << " | " << Show(row.linux) << " | "
            << Show(row.wine) << " | " << Show(row.linuxOfWine) << " | " << Show(row.wineOfLinux) << " | "
            << (agree ? std::string("=") : std::string("≠ ") + (reason != nullptr ? reason : "unexplained"))
            << " |\n";
    }
  }
  std::ofstream(tableFile) << table.str();
  std::cout << table.str();
  if (!complete)
    std::cerr << "the Windows probe gave " << answers.size() << " answers, not the expected ones\n";
  return complete && !unexpected ? 0 : 1;
}
