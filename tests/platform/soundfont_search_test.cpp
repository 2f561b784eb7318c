// Which SoundFont the tune gets: the user's list first, then the system's
// General MIDI font (sf3 before sf2), then TimGM6mb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "soundfont_search.h"

namespace shelfy {
namespace {

// These three must match the fonts FindSoundFont looks for, as the cases below report only these
// system paths as existing.
constexpr char kSf3[] = "/usr/share/sounds/sf3/default-GM.sf3";
constexpr char kSf2[] = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr char kTim[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

TEST(SoundFontSearch, FirstExistingFontInOrder) {
  // A null userList means that there is no list, unlike the empty string, which has a row of its
  // own. The existing set stands in for the disk.
  struct Case {
    const char* name;
    const char* userList;
    std::set<std::string> existing;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {"system sf3 first", nullptr, {kSf3, kSf2, kTim}, kSf3},
      {"then sf2", nullptr, {kSf2, kTim}, kSf2},
      {"then TimGM6mb", nullptr, {kTim}, kTim},
      {"none at all", nullptr, {}, std::nullopt},
      {"the user's font wins", "/home/p/my.sf2", {"/home/p/my.sf2", kSf3}, "/home/p/my.sf2"},
      {"first existing of the user's list", "/a.sf2:/b.sf2;/c.sf2", {"/b.sf2", "/c.sf2", kSf3}, "/b.sf2"},
      {"semicolons separate too", "/a.sf2;/c.sf2", {"/c.sf2"}, "/c.sf2"},
      {"a user font that is not there falls through", "/gone.sf2", {kTim}, kTim},
      {"an empty list falls through", "", {kSf2}, kSf2},
      {"empty entries are skipped", "::/b.sf2:", {"/b.sf2"}, "/b.sf2"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    // The lookup is replaced by a function that answers from the set and notes each path it is
    // asked about.
    const auto found = FindSoundFont(c.userList, [&](const std::string& path) {
      asked.push_back(path);
      return c.existing.count(path) > 0;
    });
    EXPECT_EQ(found, c.found) << c.name;
    // An empty entry, as in "::/b.sf2:", must be skipped before the lookup and not merely found
    // missing.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::string()), 0) << c.name;
  }
}

// As from the desktop menu: no SoundFont variable at all.
TEST(SoundFontSearch, ACleanEnvironmentFindsTheSystemFont) {
  unsetenv("SDL_SOUNDFONTS");
  const auto found = FindSoundFont();
  ASSERT_TRUE(found.has_value()) << "no General MIDI SoundFont installed (timgm6mb-soundfont)";
  std::string expected;
  // Works out the expected font separately, as the first path in the table's order that is a
  // regular file on this machine.
  for (const std::string path : kSystemSoundFonts) {
    std::error_code e;
    // The overload with an error code reports an unreadable path as false instead of throwing.
    if (std::filesystem::is_regular_file(path, e)) {
      expected = path;
      break;
    }
  }
  EXPECT_EQ(*found, expected);
}

TEST(SoundFontSearch, AUserListOfMissingFilesStillFindsTheSystemFont) {
  setenv("SDL_SOUNDFONTS", "/nowhere/a.sf2:/nowhere/b.sf3", 1);
  const auto found = FindSoundFont();
  // Unset before the assertions, so that a failure cannot leave the list to later tests.
  unsetenv("SDL_SOUNDFONTS");
  ASSERT_TRUE(found.has_value());
  // rfind with position 0 tests for the prefix only. Which system font is installed does not
  // matter here.
  EXPECT_EQ(found->rfind("/usr/share/sounds/", 0), 0u) << *found;
}

}  // namespace
}  // namespace shelfy
