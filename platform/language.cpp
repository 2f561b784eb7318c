/*
 * Chooses the interface language and installs the translator it needs. A stored choice of Japanese
 * or English wins in ResolveLanguage; otherwise the locale variables decide. ApplyLanguage drops
 * the translators of the previous call, then loads one for the new language, and CurrentLanguage
 * reports what was last asked for. The translators and the applied language are process-wide state
 * held in function statics.
 */
#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

#include "settings_store.h"

namespace shelfy {

namespace {

// "ja_JP.UTF-8", "ja@euro", "ja" -> "ja".
QString LanguageCode(const QString& name) {
  qsizetype end = 0;
  while (end < name.size() && name[end] != u'_' && name[end] != u'.' && name[end] != u'@') ++end;
  return name.left(end).toLower();
}

// "C.UTF-8" is cut to "c" and so counts as naming no language, as does an empty string.
bool NamesNoLanguage(const QString& locale) {
  const QString code = LanguageCode(locale);
  return code.isEmpty() || code == u"c" || code == u"posix";
}

QString Variable(const char* name) { return qEnvironmentVariable(name); }

// A QPointer turns null when the application deletes its child translator, so a later Remove finds
// nothing to delete twice.
QPointer<QTranslator>& OurTranslator() {
  static QPointer<QTranslator> translator;
  return translator;
}

QPointer<QTranslator>& QtTranslator() {
  static QPointer<QTranslator> translator;
  return translator;
}

Language& Applied() {
  static Language language = Language::kJapanese;
  return language;
}

void Remove(QPointer<QTranslator>& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace

LocaleVariables LocaleVariables::FromEnvironment() {
  return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

Language DesktopLanguage(const LocaleVariables& v) {
  QString locale;
  for (const QString* candidate : {&v.lcAll, &v.lcMessages, &v.lang}) {
    if (!candidate->isEmpty()) {
      locale = *candidate;
      break;
    }
  }
  // Tested before LANGUAGE is looked at: LANG=C with LANGUAGE=en still gives Japanese.
  if (NamesNoLanguage(locale)) return Language::kJapanese;
  // A language we have no texts for is passed over, as gettext does.
  for (const QString& entry : v.language.split(u':', Qt::SkipEmptyParts)) {
    // With LANG=de_DE, LANGUAGE=fr:ja:en skips fr and returns Japanese at ja; LANGUAGE=fr alone
    // runs off the list, and the locale de then gives English.
    const QString code = LanguageCode(entry);
    if (code == u"ja" || NamesNoLanguage(entry)) return Language::kJapanese;
    if (code == u"en") return Language::kEnglish;
  }
  return LanguageCode(locale) == u"ja" ? Language::kJapanese : Language::kEnglish;
}

Language ResolveLanguage(LanguageChoice choice, const LocaleVariables& variables) {
  switch (choice) {
    case LanguageChoice::kJapanese: return Language::kJapanese;
    case LanguageChoice::kEnglish: return Language::kEnglish;
    case LanguageChoice::kDesktop: break;
  }
  return DesktopLanguage(variables);
}

LanguageChoice StoredLanguageChoice() {
  const int value = SettingsStore().ReadInt(Setting::kLanguage);
  const SettingRow& row = SettingInfo(Setting::kLanguage);
  // Checked before the cast, so a stray stored number follows the desktop instead of becoming an
  // enum value that no case handles.
  if (value < row.minimum || value > row.maximum) return LanguageChoice::kDesktop;
  return static_cast<LanguageChoice>(value);
}

void StoreLanguageChoice(LanguageChoice choice) { SettingsStore().WriteInt(Setting::kLanguage, static_cast<int>(choice)); }

bool ApplyLanguage(QCoreApplication& app, Language language) {
  Remove(OurTranslator());
  Remove(QtTranslator());
  // Set before loading, so CurrentLanguage gives the requested language even when this function
  // returns false.
  Applied() = language;
  // Owned by the application, so they live as long as any text they translate.
  auto* ours = new QTranslator(&app);
  auto* qt = new QTranslator(&app);
  bool loaded = true;
  if (language == Language::kEnglish) {
    // Our texts are Japanese in the program; Qt's are English already.
    loaded = ours->load(QStringLiteral(":/translations/shelfy_en.qm"));
    delete qt;
    qt = nullptr;
  } else {
    delete ours;
    ours = nullptr;
    loaded = qt->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  }
  for (QTranslator* t : {ours, qt}) {
    if (!t) continue;
    // A translator whose load failed is empty; it is deleted here and its tracking pointer stays
    // null from the Remove above.
    if (t->isEmpty()) {
      delete t;
      continue;
    }
    QCoreApplication::installTranslator(t);
    (t == ours ? OurTranslator() : QtTranslator()) = t;
  }
  return loaded;
}

Language CurrentLanguage() { return Applied(); }

}  // namespace shelfy
