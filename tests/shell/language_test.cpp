// Both languages on screen: every dialog shows its texts whole, the English
// window carries no Japanese text, and the language can change while the
// window is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <vector>

#include "about_dialog.h"
#include "change_design_dialog.h"
#include "command_table.h"
#include "data_folder.h"
#include "fitted_message_box.h"
#include "hi_score_dialog.h"
#include "input_name_dialog.h"
#include "language.h"
#include "language_menu.h"
#include "main_frame.h"
#include "records.h"
#include "settings_store.h"
#include "problem_code.h"
#include "shelfy_view.h"
#include "support/fixture_pictures.h"
#include "support/one_move_board.h"
#include "support/scripted_asker.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "ui_text.h"

namespace shelfy {
namespace {

const char* Name(Language language) { return language == Language::kJapanese ? "Japanese" : "English"; }

}  // namespace
// googletest finds this through argument-dependent lookup, which does not look into an unnamed
// namespace. That is why the unnamed namespace is closed before it and opened again after. Failure
// messages then show the language by name.
void PrintTo(Language language, std::ostream* out) { *out << Name(language); }
namespace {

// One character is enough. The ranges take in Japanese punctuation, both kana, the common
// ideographs and the full-width and half-width forms, so a leftover full-width bracket is found as
// well as a word.
bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
  }
  return false;
}

// A doubled ampersand stands for a real one, so it is parked as \x01 while the single ones are
// removed. "A && &B" becomes "A & B"; removing every ampersand at once would lose the one that is
// drawn.
QString WithoutMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

// Room a push button's frame takes on each side of its text.
constexpr int kButtonFrame = 3;

// Every text of the dialog that does not fit the control showing it, one line each.
std::vector<std::string> CutTexts(QWidget& dialog) {
  std::vector<std::string> cut;
  const auto report = [&](const QWidget& w, const QString& text, int need, int have) {
    cut.push_back(w.metaObject()->className() + std::string(" \"") + text.toStdString() + "\" needs " +
                  std::to_string(need) + " px, has " + std::to_string(have));
  };
  // Child geometry is in the parent's coordinates, so only direct children of the dialog can be
  // compared with this rectangle. One that sticks out is reported by its object name with zero for
  // both sizes.
  const QRect inside = dialog.rect();
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    // Controls that are hidden, or that sit in a hidden parent, show nobody a cut text and are
    // passed over.
    if (w->isHidden() || !w->parentWidget()->isVisibleTo(&dialog)) continue;
    if (w->parentWidget() == &dialog && !inside.contains(w->geometry())) report(*w, w->objectName(), 0, 0);
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && !label->wordWrap()) {
      // Each line is measured alone against the width and all of them together against the height:
      // three lines in a 15 pixel font need 45 pixels. Labels that wrap are left out, since their
      // text has no one width.
      const QStringList lines = label->text().split(u'\n');
      for (const QString& line : lines) {
        const int need = fm.horizontalAdvance(line);
        if (need > label->contentsRect().width()) report(*w, line, need, label->contentsRect().width());
      }
      const int tall = fm.height() * static_cast<int>(lines.size());
      if (tall > label->contentsRect().height()) report(*w, label->text(), tall, label->contentsRect().height());
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      // This must come before the general button case, because a radio button is a QAbstractButton
      // too. Its size hint also counts the round indicator, which the text width alone would miss.
      if (radio->sizeHint().width() > radio->width()) report(*w, radio->text(), radio->sizeHint().width(), radio->width());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
      // The mnemonic's ampersand is not drawn, so it must not count. A text 60 pixels wide needs a
      // button of 66.
      const int need = fm.horizontalAdvance(WithoutMnemonic(button->text())) + 2 * kButtonFrame;
      if (need > button->width()) report(*w, button->text(), need, button->width());
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      // The closed box shows the item in its text field.
      for (int i = 0; i < box->count(); ++i) {
        // Every item is measured, not just the current one, as the user may pick the longest.
        const int need = fm.horizontalAdvance(box->itemText(i));
        const int have = box->width() - box->iconSize().width() - 2 * kButtonFrame;
        if (need > have) report(*w, box->itemText(i), need, have);
      }
    }
  }
  // The caption is checked too, since a window narrower than its title would cut it even where all
  // its controls fit.
  const int caption = FittedMessageBox::CaptionWidth(dialog.windowTitle(), dialog.font());
  if (caption > dialog.width()) report(dialog, dialog.windowTitle(), caption, dialog.width());
  return cut;
}

// Unlike the fit check, this also looks at hidden controls and at texts no grab would show, such
// as tool tips and the accessible names a screen reader speaks.
std::vector<std::string> JapaneseTexts(QWidget& dialog) {
  std::vector<std::string> found;
  if (HasJapanese(dialog.windowTitle())) found.push_back(dialog.windowTitle().toStdString());
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    QStringList texts{w->accessibleName(), w->accessibleDescription(), w->toolTip()};
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    }
    for (const QString& t : texts) {
      if (HasJapanese(t)) found.push_back(t.toStdString());
    }
  }
  return found;
}

class BothLanguages : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    test::App();
    test::ClearSettings();
    // The language is in place before a test builds its first dialog or calls Tr, so all texts are
    // looked up in the language under test.
    ASSERT_TRUE(ApplyLanguage(test::App(), GetParam()));
    test::UseFixtures(m_design);
  }

  // Shown, so that the style has laid out what it shows.
  void Check(QWidget& dialog, const char* what) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // These failures do not end the test, so one run lists every cut text of every dialog.
    for (const std::string& cut : CutTexts(dialog)) ADD_FAILURE() << what << " in " << Name(GetParam()) << ": " << cut;
    if (GetParam() == Language::kEnglish) {
      for (const std::string& text : JapaneseTexts(dialog)) ADD_FAILURE() << what << " in English shows " << text;
    }
    dialog.hide();
  }

  // Members are built in the order declared and destroyed in reverse, so the sets must stay above
  // the design that is given them.
  PictureSets m_sets;
  DesignPictures m_design{m_sets};
  SettingsStore m_settings;
  test::ScriptedAsker m_asker;
  Random m_random{7};
};

TEST_P(BothLanguages, EveryDialogShowsItsTextsWhole) {
  CAboutDlg about;
  Check(about, "the about box");

  // The longest message the name entry opens with, for a problem title of
  // ten letters.
  CInputName entered(Tr(texts::kHighScoreEntered));
  Check(entered, "the name entry");
  // The macro only marks the text for the translation tools and yields it unchanged; Tr looks it
  // up at run time. The title goes in afterwards, so the lookup key keeps its %1.
  CInputName problem(Tr(QT_TRANSLATE_NOOP("Shelfy", "やったね！\"%1\"のベストスコアを更新しました。")).arg(QStringLiteral("Problem 10")));
  Check(problem, "the name entry of a problem");

  // Scores run from 99999 down to 95999, five digits in each row, with a two-digit chain
  // everywhere but in the last place, where it is 0.
  for (const bool beginner : {false, true}) {
    HiScoreTable table;
    const char* names[] = {"Yamada", "Ichiro", "Jiro", "Saburo", "No Name"};
    for (std::size_t p = 0; p < table.size(); ++p) {
      table[p].name = names[p];
      table[p].score = 99999u - static_cast<std::uint32_t>(p) * 1000u;
      table[p].chain = p == 4 ? 0 : 12;
    }
    CHiScore scores(HiScoreTexts(table, beginner, 1));
    Check(scores, beginner ? "the beginners' high scores" : "the high scores");
  }

  for (int kind = 0; kind < 3; ++kind) {
    // Written before the dialog is constructed, so that each of the three dialogs is built over a
    // different stored selection.
    m_settings.WriteInt(Setting::kChangeDesignSelect, kind);
    CChangeDesign design(m_sets, m_settings, m_asker, m_random);
    Check(design, "the design dialog");
  }
}

// The generator ends each test's name in Japanese or English instead of an index. googletest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Language, BothLanguages, ::testing::Values(Language::kJapanese, Language::kEnglish),
                         [](const ::testing::TestParamInfo<Language>& param) { return std::string(Name(param.param)); });

TEST(EnglishNameEntry, TakesTenAsciiLettersAsTheJapaneseOneDoes) {
  test::App();
  ASSERT_TRUE(ApplyLanguage(test::App(), Language::kEnglish));
  CInputName entry(Tr(texts::kHighScoreEntered));
  entry.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
  // Eleven letters are typed; the eleventh is dropped at the field and not later, so the text
  // shown and the name returned after Enter agree.
  QTest::keyClicks(entry.NameEdit(), "Christopher");
  EXPECT_EQ(entry.NameEdit()->text(), QStringLiteral("Christophe"));
  QTest::keyClick(entry.NameEdit(), Qt::Key_Return);
  EXPECT_EQ(entry.Name(), QStringLiteral("Christophe"));
}

// Everything the main window shows of its own, menus and all.
QStringList FrameTexts(CMainFrame& frame) {
  QStringList texts{frame.windowTitle(), frame.ToolBar()->windowTitle(), frame.statusBar()->accessibleName(),
                    frame.StatusPane()->accessibleDescription(), frame.menuBar()->accessibleName(),
                    frame.View().accessibleName()};
  std::vector<QMenu*> menus;
  for (QAction* top : frame.menuBar()->actions()) {
    texts << top->text();
    if (top->menu()) menus.push_back(top->menu());
  }
  // The list grows while it is walked, as submenus are added at its end. An index stays good when
  // push_back moves the storage; an iterator or a range-for would not.
  for (std::size_t i = 0; i < menus.size(); ++i) {
    for (QAction* item : menus[i]->actions()) {
      texts << item->text() << item->statusTip() << item->toolTip();
      if (item->menu()) menus.push_back(item->menu());
    }
  }
  for (QAction* button : frame.ToolBar()->actions()) texts << button->text() << button->toolTip() << button->statusTip();
  return texts;
}

// The language submenu names itself in both scripts on purpose.
bool NamesALanguage(const QString& text) {
  // Both names go through Tr, so the comparison holds in whichever language is in use.
  for (const char* own : {texts::kLanguageMenu, texts::kLanguageJapanese}) {
    // An item's tool tip is its text without the mnemonic.
    if (text == Tr(own) || text == WithoutMnemonic(Tr(own)).trimmed()) return true;
  }
  return false;
}

class LanguageFrameTest : public test::ShownFrameTest {};

TEST_F(LanguageFrameTest, TheEnglishWindowShowsNoJapaneseText) {
  ASSERT_TRUE(ApplyLanguage(test::App(), Language::kEnglish));
  MakeFrame();
  ShowSettled();
  const QStringList texts = FrameTexts(*m_frame);
  // An almost empty list would pass the loop below without testing anything. The two known English
  // texts show that the translation was really loaded.
  ASSERT_GT(texts.size(), 80);
  EXPECT_TRUE(texts.contains(QStringLiteral("&Game")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Takes back the last move")));
  for (const QString& text : texts) {
    EXPECT_TRUE(NamesALanguage(text) || !HasJapanese(text)) << text.toStdString();
  }
  // The board's own texts: the cursor's description.
  QTest::keyClick(&View(), Qt::Key_Right);
  // An empty description holds no Japanese either, so it is ruled out first.
  EXPECT_FALSE(View().accessibleDescription().isEmpty());
  EXPECT_FALSE(HasJapanese(View().accessibleDescription())) << View().accessibleDescription().toStdString();
}

// Starting from a code over a game in play: the question whether to give
// the game up, and the reason a code is refused, in English.
TEST_F(LanguageFrameTest, StartingFromACodeAsksAndExplainsInEnglish) {
  ASSERT_TRUE(ApplyLanguage(test::App(), Language::kEnglish));
  MakeFrame();
  ShowSettled();
  // Without a game in play there would be nothing to give up, and the question would not be
  // tested.
  ASSERT_TRUE(View().State().InPlay());
  // A good code, and No to giving the game up; then a code cut short.
  m_asker.m_codes = {QString::fromStdString(EncodeProblemCode(test::OneMoveFromFlat())), QStringLiteral("SHELFY1-0000")};
  m_asker.m_answers = {false};
  m_frame->ExecuteCommand(command::kStartFromCode);
  m_frame->ExecuteCommand(command::kStartFromCode);
  std::vector<test::AskerEvent::Kind> kinds;
  for (const test::AskerEvent& e : m_asker.m_events) {
    // The prompts for the code itself are skipped; what counts is what each code led to. The good
    // one brings only the question, and the short one is refused with a message and no question
    // before it.
    if (e.kind == test::AskerEvent::kCode) continue;
    kinds.push_back(e.kind);
    EXPECT_FALSE(HasJapanese(e.caption) || HasJapanese(e.text)) << e.caption.toStdString() << ": " << e.text.toStdString();
  }
  EXPECT_EQ(kinds, (std::vector<test::AskerEvent::Kind>{test::AskerEvent::kYesNo, test::AskerEvent::kMessage}));
}

TEST_F(LanguageFrameTest, EnglishMnemonicsPickTheItemAtTheirPlace) {
  ASSERT_TRUE(ApplyLanguage(test::App(), Language::kEnglish));
  MakeFrame();
  ShowSettled();
  // "E&xit Shelfy" is last in the game pop-up, "C&lear High Scores" after
  // the high scores; an English lower-case mnemonic matches either case.
  QMenu* game = m_frame->Popup(0);
  const QList<QAction*> items = game->actions();
  for (const char16_t typed : {u'x', u'X', u'l', u'L'}) {
    // The result is used as an index into the pop-up's actions, so a negative one, meaning no
    // match, has to stop the test first.
    const int position = MnemonicPosition(0, typed);
    ASSERT_GE(position, 0) << char(typed);
    const QString expected = (typed == u'x' || typed == u'X') ? QStringLiteral("E&xit Shelfy") : QStringLiteral("C&lear High Scores");
    EXPECT_EQ(items[position]->text(), expected) << char(typed);
  }
  // The submenu past the table's items answers to its own letter.
  int chosen = 0;
  QMenu* options = m_frame->Popup(3);
  options->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
  QTest::keyClick(options, Qt::Key_L);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->LanguageMenu()->isVisible(); }));
  // Connected once the submenu is open, so only the key typed below is counted. The letter must
  // trigger the item exactly once.
  QObject::connect(LanguageAction(*m_frame->LanguageMenu(), LanguageChoice::kJapanese), &QAction::triggered, [&] { ++chosen; });
  QTest::keyClick(m_frame->LanguageMenu(), Qt::Key_J);
  EXPECT_TRUE(QTest::qWaitFor([&] { return chosen == 1; }));
}

TEST_F(LanguageFrameTest, ChoosingALanguageRetranslatesTheOpenWindowAndIsRemembered) {
  ASSERT_TRUE(ApplyLanguage(test::App(), Language::kJapanese));
  MakeFrame();
  ShowSettled();
  // Kept to recognise the end of the switch back to Japanese further down.
  const QString japaneseGame = m_frame->menuBar()->actions().at(0)->text();
  ASSERT_EQ(japaneseGame, QStringLiteral("ゲーム(&G)"));
  // A status text of the game's, shown before the switch.
  View().SetStatusText(texts::kSelectPillarFirst);
  // Edit mode adds a suffix to the title, which gives the switch a composed text to translate as
  // well as the fixed ones.
  View().Editor().ToggleEditMode(false);
  ASSERT_TRUE(m_frame->windowTitle().endsWith(QStringLiteral(" [編集]"))) << m_frame->windowTitle().toStdString();

  LanguageAction(*m_frame->LanguageMenu(), LanguageChoice::kEnglish)->trigger();
  EXPECT_EQ(StoredLanguageChoice(), LanguageChoice::kEnglish);
  // The stored choice is checked at once, but the window's texts may follow only when events are
  // handled. Waiting for the first menu's text comes before the checks on the other texts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->menuBar()->actions().at(0)->text() == QStringLiteral("&Game"); }));
  EXPECT_EQ(m_frame->ToolbarAction(command::kUndo)->toolTip(), QStringLiteral("Undo"));
  EXPECT_EQ(m_frame->StatusPane()->text(), QStringLiteral("Select a stone pillar first, then try again"));
  EXPECT_TRUE(m_frame->windowTitle().endsWith(QStringLiteral(" [Editing]"))) << m_frame->windowTitle().toStdString();
  EXPECT_EQ(View().accessibleName(), QStringLiteral("Board"));
  // The rebuilt submenu checks the choice now stored.
  EXPECT_TRUE(LanguageAction(*m_frame->LanguageMenu(), LanguageChoice::kEnglish)->isChecked());
  EXPECT_FALSE(LanguageAction(*m_frame->LanguageMenu(), LanguageChoice::kDesktop)->isChecked());

  // The action is looked up again, because the submenu was rebuilt and a pointer kept from before
  // the first switch could be stale.
  LanguageAction(*m_frame->LanguageMenu(), LanguageChoice::kJapanese)->trigger();
  EXPECT_EQ(StoredLanguageChoice(), LanguageChoice::kJapanese);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->menuBar()->actions().at(0)->text() == japaneseGame; }));
  EXPECT_EQ(m_frame->StatusPane()->text(), QString::fromUtf8(texts::kSelectPillarFirst));
  EXPECT_EQ(m_frame->ToolbarAction(command::kUndo)->toolTip(), QStringLiteral("元に戻す"));
}

TEST_F(LanguageFrameTest, HelpOpensThePageInTheLanguageInUseAndTheJapaneseOneWhereNoEnglishIsThere) {
  QTemporaryDir data;
  ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("help")));
  // ASSERT_TRUE needs a function returning void, and a failure here leaves only the lambda, not
  // the test.
  const auto write = [&](const char* name) {
    QFile page(data.filePath(QStringLiteral("help/") + QLatin1String(name)));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><html><title>help</title></html>");
  };
  write("index.html");
  SetDataFolder(data.path());
  MakeFrame();
  std::vector<QString> opened;
  // Stands in for the desktop's browser: it records the page and returns true, as an opener that
  // succeeded would.
  m_frame->SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url.toLocalFile());
    return true;
  });
  ASSERT_TRUE(ApplyLanguage(test::App(), Language::kEnglish));
  // Three calls cover the cases: English with only the Japanese page there, English once its own
  // page is written, and Japanese with both present.
  m_frame->ExecuteCommand(command::kHelp);
  write("index.en.html");
  m_frame->ExecuteCommand(command::kHelp);
  ASSERT_TRUE(ApplyLanguage(test::App(), Language::kJapanese));
  m_frame->ExecuteCommand(command::kHelp);
  // The folder setting outlives this test while the temporary directory does not. It is cleared
  // ahead of the size check, which would leave the test early on failure.
  SetDataFolder(QString());
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/help/index.html"))) << opened[0].toStdString();
  EXPECT_TRUE(opened[1].endsWith(QStringLiteral("/help/index.en.html"))) << opened[1].toStdString();
  EXPECT_TRUE(opened[2].endsWith(QStringLiteral("/help/index.html"))) << opened[2].toStdString();
}

}  // namespace
}  // namespace shelfy
