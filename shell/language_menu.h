// The choice of the interface's language at the end of the options pop-up:
// 日本語, English or the desktop's, remembered and applied at once.
#pragma once

#include <QCoreApplication>

#include "language.h"

class QMenu;
class QAction;
class QIcon;

namespace shelfy {

namespace texts {
// The same in both languages, so that a player who reads neither the
// other's script nor the menu finds it.
inline constexpr const char* kLanguageMenu = QT_TRANSLATE_NOOP("Shelfy", "言語 / Language(&L)");
inline constexpr const char* kLanguageJapanese = QT_TRANSLATE_NOOP("Shelfy", "日本語(&J)");
inline constexpr const char* kLanguageEnglish = QT_TRANSLATE_NOOP("Shelfy", "English(&E)");
inline constexpr const char* kLanguageDesktop = QT_TRANSLATE_NOOP("Shelfy", "デスクトップに従う(&D)");
}  // namespace texts

// Adds a separator and the language submenu to `popup`, the stored choice
// checked with `checkIcon` as the other check items are; the submenu is
// returned.
QMenu* AddLanguageMenu(QMenu& popup, const QIcon& checkIcon);
// The submenu's item for a choice, or null.
QAction* LanguageAction(const QMenu& languageMenu, LanguageChoice choice);

// Stores the choice and puts the interface into its language.
void ChooseLanguage(LanguageChoice choice);

}  // namespace shelfy
