// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// What Windows reads from tokeiro.exe without starting it: the icon that
// Explorer, the taskbar and the installer show, the version information and
// the manifest. Read through the system's own functions, from the program
// loaded as data.
#include <gtest/gtest.h>
#include <windows.h>
#include <winver.h>

#include <set>
#include <string>
#include <vector>

namespace tokeiro {
namespace {

// Wine reaches the build tree's Unix paths through the drive Z:.
std::wstring ProgramPath() {
  std::string path = TOKEIRO_PROGRAM;
  if (!path.empty() && path.front() == '/') path = "Z:" + path;
  return {path.begin(), path.end()};
}

class ProgramResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(ProgramPath().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "error " << ::GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }

  std::string Resource(const wchar_t* type, int id) const {
    HRSRC found = ::FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module_, found)));
    return {bytes, bytes + ::SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
struct GroupIconEntry {  // GRPICONDIRENTRY
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(ProgramResourcesTest, TheIconHoldsEachSizeAndDrawsTheDialAtIt) {
  const std::string group = Resource(MAKEINTRESOURCEW(14), 1);  // RT_GROUP_ICON
  ASSERT_GE(group.size(), 6u);
  const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));
  std::set<int> sides;
  for (WORD i = 0; i < count; ++i) {
    const auto* entry = reinterpret_cast<const GroupIconEntry*>(group.data() + 6) + i;
    EXPECT_EQ(entry->bitCount, 32);
    sides.insert(entry->width == 0 ? 256 : entry->width);
  }
  EXPECT_EQ(sides, (std::set<int>{16, 24, 32, 48, 256}));

  for (const int side : sides) {
    SCOPED_TRACE(side);
    HICON icon = static_cast<HICON>(::LoadImageW(module_, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> pixels(static_cast<size_t>(side) * side);  // 0xAARRGGBB, top row first
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(::GetDIBits(screen, info.hbmColor, 0, side, pixels.data(), &format, DIB_RGB_COLORS), side);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);

    EXPECT_EQ(pixels[0] >> 24, 0u) << "outside the dial, top left";
    EXPECT_EQ(pixels[static_cast<size_t>(side) * side - 1] >> 24, 0u) << "outside the dial, bottom right";
    if (side < 32) continue;  // the hub is too small to keep its colour
    // The green hub of the hands at the centre; the rows are upright.
    const DWORD centre = pixels[static_cast<size_t>(side / 2) * side + side / 2];
    EXPECT_LT((centre >> 16) & 0xff, 60u) << std::hex << centre;
    EXPECT_GT((centre >> 8) & 0xff, 100u) << std::hex << centre;
    // The hour hand points up from the hub: dark above the centre, white below.
    const DWORD above = pixels[static_cast<size_t>(side / 4) * side + side / 2];
    const DWORD below = pixels[static_cast<size_t>(3 * side / 4) * side + side / 2];
    EXPECT_LT(above & 0xff, 0x80u) << std::hex << above;
    EXPECT_GT(below & 0xff, 0xc0u) << std::hex << below;
  }
}

std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
  if (!::VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return {};
  return {static_cast<const wchar_t*>(value), length - 1};
}

TEST(ProgramVersionInformation, NamesTheProductAndTheProjectsVersion) {
  const std::wstring path = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD(TOKEIRO_VERSION_MAJOR << 16 | TOKEIRO_VERSION_MINOR));
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD(TOKEIRO_VERSION_PATCH << 16));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
  const std::string version = TOKEIRO_VERSION;
  EXPECT_EQ(VersionString(info, L"ProductName"), L"Tokeiro");
  EXPECT_EQ(VersionString(info, L"ProductVersion"), std::wstring(version.begin(), version.end()));
  EXPECT_EQ(VersionString(info, L"FileVersion"), std::wstring(version.begin(), version.end()));
  EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"tokeiro.exe");
}

TEST_F(ProgramResourcesTest, TheManifestAsksForPerMonitorV2AndNoElevation) {
  const std::string manifest = Resource(MAKEINTRESOURCEW(24), 1);  // RT_MANIFEST, the process's own
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
}

}  // namespace
}  // namespace tokeiro
