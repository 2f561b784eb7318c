/*
 * Builds the language submenu from a fixed table and acts on the item picked. Each action carries
 * its choice as an integer, which is how a caller finds it again later. Picking one stores the
 * choice, resolves it to a language and applies that language if it differs from the current one.
 */
#include "language_menu.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>

#include "ui_text.h"

namespace shelfy {

namespace {

struct Item {
  LanguageChoice choice;
  const char* text;
};
constexpr Item kItems[] = {
    {LanguageChoice::kJapanese, texts::kLanguageJapanese},
    {LanguageChoice::kEnglish, texts::kLanguageEnglish},
    {LanguageChoice::kDesktop, texts::kLanguageDesktop},
};

}  // namespace

QMenu* AddLanguageMenu(QMenu& popup, const QIcon& checkIcon) {
  popup.addSeparator();
  auto* menu = new QMenu(Tr(texts::kLanguageMenu), &popup);
  menu->setObjectName(QStringLiteral("LanguageMenu"));
  // A widget's style does not pass to its children, so the submenu is given the pop-up's own.
  menu->setStyle(popup.style());
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  const LanguageChoice stored = StoredLanguageChoice();
  for (const Item& item : kItems) {
    QAction* action = menu->addAction(Tr(item.text));
    action->setCheckable(true);
    action->setIcon(checkIcon);
    action->setIconVisibleInMenu(true);
    action->setChecked(item.choice == stored);
    action->setData(static_cast<int>(item.choice));
    group->addAction(action);
    const LanguageChoice choice = item.choice;
    // Setting the check mark above does not emit triggered, so building the menu stores nothing.
    QObject::connect(action, &QAction::triggered, menu, [choice] { ChooseLanguage(choice); });
  }
  popup.addMenu(menu);
  return menu;
}

QAction* LanguageAction(const QMenu& languageMenu, LanguageChoice choice) {
  for (QAction* action : languageMenu.actions()) {
    if (action->data().toInt() == static_cast<int>(choice)) return action;
  }
  return nullptr;
}

void ChooseLanguage(LanguageChoice choice) {
  StoreLanguageChoice(choice);
  const Language language = ResolveLanguage(choice, LocaleVariables::FromEnvironment());
  // Moving from English to the desktop's choice on an English desktop changes only the stored
  // setting.
  if (language != CurrentLanguage() && QCoreApplication::instance()) ApplyLanguage(*QCoreApplication::instance(), language);
}

}  // namespace shelfy
