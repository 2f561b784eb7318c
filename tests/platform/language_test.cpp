/*
 * Checks how the interface language is chosen, kept and put to use. Locale variables give the
 * desktop's language, a stored choice can override it, and applying the result switches the
 * program's own texts and Qt's together. The rule tests pass their variables in as plain values,
 * while the store test starts from cleared settings. The last test works on the shared
 * application, so its steps build on each other.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "language.h"
#include "settings_store.h"
#include "support/test_app.h"
#include "ui_text.h"

namespace shelfy {
namespace {

const char* Name(Language language) { return language == Language::kJapanese ? "Japanese" : "English"; }

TEST(LanguageRule, FollowsTheDesktopsVariablesInTheirOrder) {
  struct Case {
    LocaleVariables variables;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    Language expected;
  };
  const Language ja = Language::kJapanese;
  const Language en = Language::kEnglish;
  // Some rows guard against shortcuts. "jv_ID" also starts with a j but is not Japanese. LC_ALL=C
  // hides the German LANG, so the answer is Japanese. With LANGUAGE "de:fr" neither entry has
  // texts, so LANG decides: ja_JP gives Japanese, de_DE gives English.
  const Case cases[] = {
      // Nothing set, or a locale naming no language: the game's own.
      {{"", "", "", ""}, ja},
      {{"", "", "", "C"}, ja},
      {{"", "", "", "C.UTF-8"}, ja},
      {{"", "", "", "POSIX"}, ja},
      {{"", "C", "", "de_DE.UTF-8"}, ja},
      // A Japanese locale in any of its spellings.
      {{"", "", "", "ja_JP.UTF-8"}, ja},
      {{"", "", "", "ja_JP.eucJP"}, ja},
      {{"", "", "", "ja"}, ja},
      // Any other language.
      {{"", "", "", "en_US.UTF-8"}, en},
      {{"", "", "", "de_DE.UTF-8"}, en},
      {{"", "", "", "fr_FR@euro"}, en},
      {{"", "", "", "jv_ID"}, en},
      // LC_ALL before LC_MESSAGES before LANG.
      {{"", "ja_JP.UTF-8", "de_DE", "en_GB"}, ja},
      {{"", "de_DE", "ja_JP", "ja_JP"}, en},
      {{"", "", "ja_JP.UTF-8", "en_GB.UTF-8"}, ja},
      {{"", "", "en_GB.UTF-8", "ja_JP.UTF-8"}, en},
      // LANGUAGE goes first, its first language we have texts for decides.
      {{"en", "", "", "ja_JP.UTF-8"}, en},
      {{"ja", "", "", "en_US.UTF-8"}, ja},
      {{"de:ja:en", "", "", "de_DE.UTF-8"}, ja},
      {{"fr:en_GB:ja", "", "", "fr_FR.UTF-8"}, en},
      {{"de:fr", "", "", "ja_JP.UTF-8"}, ja},
      {{"de:fr", "", "", "de_DE.UTF-8"}, en},
      {{":::", "", "", "en_US.UTF-8"}, en},
      // An entry naming no language asks for the program's own texts.
      {{"C:en", "", "", "en_US.UTF-8"}, ja},
      // ...but not over a C locale, as with gettext.
      {{"en", "", "", "C"}, ja},
      {{"en", "", "", ""}, ja},
  };
  for (const Case& c : cases) {
    const LocaleVariables& v = c.variables;
    EXPECT_EQ(DesktopLanguage(v), c.expected)
        << "LANGUAGE=" << v.language.toStdString() << " LC_ALL=" << v.lcAll.toStdString()
        << " LC_MESSAGES=" << v.lcMessages.toStdString() << " LANG=" << v.lang.toStdString() << " should give "
        << Name(c.expected);
  }
}

TEST(LanguageRule, TheChoiceOverridesTheDesktop) {
  // Only LANG is set. Each explicit choice is paired with a desktop of the other language, so a
  // choice that was ignored would fail here.
  const LocaleVariables japanese{"", "", "", "ja_JP.UTF-8"};
  const LocaleVariables german{"", "", "", "de_DE.UTF-8"};
  EXPECT_EQ(ResolveLanguage(LanguageChoice::kEnglish, japanese), Language::kEnglish);
  EXPECT_EQ(ResolveLanguage(LanguageChoice::kJapanese, german), Language::kJapanese);
  EXPECT_EQ(ResolveLanguage(LanguageChoice::kDesktop, japanese), Language::kJapanese);
  EXPECT_EQ(ResolveLanguage(LanguageChoice::kDesktop, german), Language::kEnglish);
}

class LanguageChoiceStore : public ::testing::Test {
 protected:
  // Runs before each test, so the first read finds nothing stored and has to answer kDesktop.
  void SetUp() override {
    test::App();
    test::ClearSettings();
  }
};

TEST_F(LanguageChoiceStore, IsKeptUnderItsOwnKeyAndAnOddValueFollowsTheDesktop) {
  EXPECT_EQ(StoredLanguageChoice(), LanguageChoice::kDesktop);
  StoreLanguageChoice(LanguageChoice::kEnglish);
  SettingsStore store;
  // Pins the stored number itself: with another numbering, settings saved earlier would be read as
  // a different choice. The default of -1 keeps a missing key from passing as 2.
  EXPECT_EQ(store.ReadInt(kSettingsSection, QStringLiteral("Language"), -1), 2);
  EXPECT_EQ(StoredLanguageChoice(), LanguageChoice::kEnglish);
  StoreLanguageChoice(LanguageChoice::kJapanese);
  EXPECT_EQ(StoredLanguageChoice(), LanguageChoice::kJapanese);
  // Japanese was stored just before, so kDesktop here also shows that an odd value does not leave
  // the previous choice standing. 3 is the first number past the 2 kept for English.
  for (int odd : {3, -1, 99}) {
    store.WriteInt(kSettingsSection, QStringLiteral("Language"), odd);
    EXPECT_EQ(StoredLanguageChoice(), LanguageChoice::kDesktop) << odd;
  }
}

TEST(ApplyLanguageTest, OurTextsAndQtsOwnSwitchTogether) {
  QCoreApplication& app = test::App();
  // Looked up afresh on each call, since the answer depends on the translators installed at that
  // moment.
  const auto qtCancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
  // The Japanese text is itself the lookup key, so in Japanese Tr gives it back unchanged.
  const char* newGame = "新規ゲーム(&N)";

  ASSERT_TRUE(ApplyLanguage(app, Language::kEnglish));
  EXPECT_EQ(CurrentLanguage(), Language::kEnglish);
  EXPECT_EQ(Tr(newGame), QStringLiteral("&New Game"));
  EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));

  ASSERT_TRUE(ApplyLanguage(app, Language::kJapanese)) << "qtbase_ja.qm missing (scripts/setup.sh installs it)";
  EXPECT_EQ(CurrentLanguage(), Language::kJapanese);
  EXPECT_EQ(Tr(newGame), QString::fromUtf8(newGame));
  EXPECT_EQ(qtCancel(), QStringLiteral("キャンセル"));

  // Back again: nothing of the Japanese pass is left installed.
  ASSERT_TRUE(ApplyLanguage(app, Language::kEnglish));
  EXPECT_EQ(Tr(newGame), QStringLiteral("&New Game"));
  EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace shelfy
