// The language of the interface: Japanese, the game's own, or English for
// players whose desktop speaks anything else; the player may choose.
#pragma once

#include <QString>

class QCoreApplication;

namespace shelfy {

enum class Language { kJapanese, kEnglish };

// As stored: 0 follows the desktop (also for any value out of range).
enum class LanguageChoice { kDesktop = 0, kJapanese = 1, kEnglish = 2 };

// The variables the desktop names its language with, in gettext's order.
struct LocaleVariables {
  QString language;  // LANGUAGE: a list of preferences separated by ':'
  QString lcAll;
  QString lcMessages;
  QString lang;
  static LocaleVariables FromEnvironment();
};

// Japanese for a Japanese locale and for a locale naming no language (C,
// POSIX or nothing set); English for any other. The first of LC_ALL,
// LC_MESSAGES and LANG that is set is the locale; LANGUAGE, honoured only
// when that locale is not C, may put Japanese or English before it.
Language DesktopLanguage(const LocaleVariables& variables);
Language ResolveLanguage(LanguageChoice choice, const LocaleVariables& variables);

LanguageChoice StoredLanguageChoice();
void StoreLanguageChoice(LanguageChoice choice);

// Puts the application's texts and Qt's own into the language, replacing
// what an earlier call installed (widgets hear of it through LanguageChange).
// False when a translation the language needs could not be loaded; the
// texts then stay in the game's Japanese, or Qt's English.
bool ApplyLanguage(QCoreApplication& app, Language language);
// The language last applied; Japanese before any.
Language CurrentLanguage();

}  // namespace shelfy
