/*
 * Drives the high score table, the name entry and the message boxes as real widgets and checks
 * their texts, fonts, layout and answers. Tests that build a dialog themselves open it without
 * blocking and send it keys and clicks directly. Tests of DialogAsker face calls that block until
 * the dialog closes, so they queue a zero timer first; its callback runs inside the dialog's own
 * event loop, inspects the active modal widget and closes it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "dialog_layout.h"
#include "fitted_message_box.h"
#include "hi_score_dialog.h"
#include "input_name_dialog.h"
#include "records.h"
#include "records_asker.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

// Qt widgets need a running application object, so test::App() comes before any dialog is built.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::App(); }
};

HiScoreTable Table(std::array<std::uint32_t, 5> scores, std::array<int, 5> chains = {}) {
  HiScoreTable t;
  const char* names[] = {"一郎", "Jiro", "三郎", "", ""};
  for (std::size_t p = 0; p < 5; ++p) {
    t[p].score = scores[p];
    t[p].chain = chains[p];
    // The last two places keep the name a new entry starts with, which the dialog shows as "No
    // Name".
    if (*names[p]) t[p].name = names[p];
  }
  return t;
}

// Types text as a keyboard would, any character (QTest knows only Latin-1 keys).
void Type(QWidget* widget, const QString& text) {
  // Goes by code point and not by QChar, so a character outside the basic plane, such as an emoji,
  // arrives as one key press carrying both surrogates.
  for (const uint code : text.toUcs4()) {
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
    // sendEvent delivers at once, so the events can live on the stack and the widget has handled
    // the character before the next one is sent.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// Pixels darker than mid-grey inside a widget: its drawn text.
int InkIn(const QImage& image, const QRect& r) {
  int ink = 0;
  // QRect's bottom and right lie inside the rectangle, hence the <= in both loops.
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) ink += qGray(image.pixel(x, y)) < 128;
  }
  return ink;
}

TEST_F(DialogsTest, TheTableShowsSharedPlaceNumbersScoresAndChains) {
  // Equal scores share a place and the next score takes the following number without a gap: 500,
  // 300, 300, 0, 0 are numbered 1, 2, 2, 3, 3. A chain of 0 gets its own wording.
  const HiScoreTableTexts texts = HiScoreTexts(Table({500, 300, 300, 0, 0}, {12, 0, 1, 0, 0}), false, 0);
  CHiScore dialog(texts);
  EXPECT_EQ(dialog.windowTitle(), "Shelfyハイスコア[通常モード]");
  const std::array<QString, 5> places = {"1. 一郎", "2. Jiro", "2. 三郎", "3. No Name", "3. No Name"};
  const std::array<QString, 5> scores = {"500点", "300点", "300点", "0点", "0点"};
  const std::array<QString, 5> chains = {"最大12連鎖", "連鎖なし", "最大1連鎖", "連鎖なし", "連鎖なし"};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(dialog.PlaceLabel(r)->text(), places[static_cast<std::size_t>(r)]);
    EXPECT_EQ(dialog.ScoreLabel(r)->text(), scores[static_cast<std::size_t>(r)]);
    EXPECT_EQ(dialog.ChainLabel(r)->text(), chains[static_cast<std::size_t>(r)]);
    EXPECT_FALSE(dialog.PlaceLabel(r)->font().bold()) << "no place given, no bold row";
  }
  EXPECT_EQ(dialog.OkButton()->text(), "OK");
  EXPECT_TRUE(dialog.OkButton()->isDefault());
  EXPECT_EQ(HiScoreTexts(Table({1, 1, 1, 1, 1}), true, 0).title, "Shelfyハイスコア[初心者モード]");
  // With five equal scores even the last row is numbered 1.
  EXPECT_EQ(HiScoreTexts(Table({9, 9, 9, 9, 9}), true, 0).places[4], "1. No Name");
  // Places run from 1 to 5. Anything outside, here -1, 0 and 6, gives -1, which makes no row bold.
  for (int outside : {-1, 0, 6}) EXPECT_EQ(HiScoreTexts(Table({}), false, outside).boldRow, -1);
}

TEST_F(DialogsTest, TheNewPlaceIsDrawnInBoldInTheStandInFont) {
  // Rows 1 and 2 hold the same texts, so their ink differs only by the font.
  HiScoreTable t = Table({500, 300, 300, 0, 0});
  t[1].name = t[2].name = "Same";
  // The place counts from 1 and the rows from 0, so place 3 is row 2 in the checks below.
  CHiScore dialog(HiScoreTexts(t, false, 3));
  dialog.show();
  // The window must be on screen before it is grabbed, so that layout and fonts are final.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QImage shown = dialog.grab().toImage();
  for (int r = 0; r < 5; ++r) {
    for (QLabel* label : {dialog.PlaceLabel(r), dialog.ScoreLabel(r), dialog.ChainLabel(r)}) {
      EXPECT_EQ(label->font().bold(), r == 2) << r;
      EXPECT_EQ(QFontMetrics(label->font()).height(), 12);
      EXPECT_EQ(QFontInfo(label->font()).family(), "IPAPGothic");
      EXPECT_GT(InkIn(shown, label->geometry()), 0) << "row " << r << " shows no text";
    }
  }
  // Asks for over a tenth more ink, so that stray differences in smoothing do not pass for bold:
  // if row 1 has 100 dark pixels, row 2 needs at least 111.
  EXPECT_GT(InkIn(shown, dialog.PlaceLabel(2)->geometry()), InkIn(shown, dialog.PlaceLabel(1)->geometry()) * 11 / 10);
  EXPECT_GT(InkIn(shown, dialog.ScoreLabel(2)->geometry()), InkIn(shown, dialog.ScoreLabel(1)->geometry()));
}

TEST_F(DialogsTest, LayoutsAreInDialogUnitsOfTheDialogFont) {
  const QFont face = DialogFace();
  EXPECT_EQ(QFontInfo(face).family(), "IPAPGothic");
  EXPECT_EQ(face.pointSize(), 9);
  const DialogUnits du(face);
  EXPECT_GT(du.BaseX(), 3);
  EXPECT_GT(du.BaseY(), 9);
  // Four horizontal units make one base width and eight vertical units one base height, so (4, 8,
  // 8, 16) becomes one base in from each edge and two bases in size.
  EXPECT_EQ(du.ToPixels(4, 8, 8, 16), QRect(du.BaseX(), du.BaseY(), 2 * du.BaseX(), 2 * du.BaseY()));

  CHiScore table(HiScoreTexts(Table({}), false, 0));
  // The table is as laid out, or as wide as its caption where that is
  // wider, with every control at its place in the middle of the width.
  const QSize laidOut = du.ToPixels(0, 0, 149, 125).size();
  EXPECT_EQ(table.height(), laidOut.height());
  EXPECT_EQ(table.width(), std::max(laidOut.width(), FittedMessageBox::CaptionWidth(table.windowTitle(), face)));
  // When the caption widens the table, the controls move right together by half the extra width. A
  // layout 260 wide in a table 300 wide gives dx = 20; without widening dx is 0.
  const int dx = (table.width() - laidOut.width()) / 2;
  EXPECT_EQ(table.OkButton()->geometry(), du.ToPixels(108, 104, 35, 14).translated(dx, 0));
  EXPECT_EQ(table.PlaceLabel(4)->geometry(), du.ToPixels(7, 68, 50, 13).translated(dx, 0));
  EXPECT_EQ(table.ScoreLabel(1)->geometry(), du.ToPixels(65, 23, 38, 8).translated(dx, 0));
  EXPECT_EQ(table.ChainLabel(3)->geometry(), du.ToPixels(105, 55, 38, 8).translated(dx, 0));
  for (const bool beginner : {false, true}) {
    CHiScore shown(HiScoreTexts(Table({}), beginner, 0));
    EXPECT_GE(shown.width(), FittedMessageBox::CaptionWidth(shown.windowTitle(), face)) << "the caption is cut";
  }
  // Tests a single flag, because the alignment value also carries the vertical part.
  EXPECT_TRUE(table.ScoreLabel(0)->alignment() & Qt::AlignRight);
  EXPECT_TRUE(table.PlaceLabel(0)->alignment() & Qt::AlignLeft);

  CInputName entry(QStringLiteral("m"));
  // The name entry is compared with its plain layout size: its caption does not widen it.
  EXPECT_EQ(entry.size(), du.ToPixels(0, 0, 185, 120).size());
  EXPECT_EQ(entry.NameEdit()->geometry(), du.ToPixels(7, 72, 171, 16));
  EXPECT_EQ(entry.CancelButton()->geometry(), du.ToPixels(128, 99, 50, 14));
  EXPECT_FALSE(table.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(DialogsTest, TheNameEntryShowsItsTextsAndTakesTheNameAsTyped) {
  CInputName dialog(QString::fromUtf8(texts::kHighScoreEntered));
  EXPECT_EQ(dialog.windowTitle(), "おめでとうございます！");
  EXPECT_EQ(dialog.MessageLabel()->text(), "やったね！ハイスコアにランクインしました。");
  // These two labels have no accessor and are found by object name, so renaming them breaks the
  // lookup.
  EXPECT_EQ(dialog.findChild<QLabel*>("control1001")->text(), "下の入力欄にお名前を入力してください。");
  EXPECT_EQ(dialog.findChild<QLabel*>("control1002")->text(), "（半角10文字まで）");
  EXPECT_EQ(dialog.OkButton()->text(), "OK");
  EXPECT_EQ(dialog.CancelButton()->text(), "キャンセル");
  EXPECT_EQ(QFontInfo(dialog.MessageLabel()->font()).family(), "IPAPGothic");
  // open() shows the dialog modally but returns at once, which lets the test go on typing.
  dialog.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.NameEdit()->hasFocus());
  EXPECT_TRUE(dialog.NameEdit()->text().isEmpty());

  // Only spaces: the box empties and the dialog stays.
  QTest::keyClicks(dialog.NameEdit(), "   ");
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.NameEdit()->text().isEmpty());
  EXPECT_TRUE(dialog.NameEdit()->hasFocus());
  // Enter presses OK; the spaces around the name are kept.
  QTest::keyClicks(dialog.NameEdit(), "  ab  ");
  QTest::keyClick(dialog.NameEdit(), Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Spaces count only when deciding whether a name was entered; an accepted name is handed back
  // untrimmed.
  EXPECT_EQ(dialog.Name(), "  ab  ");
}

// Both ways out must drop the typed text. AskPlayerName passes the empty name on, and that is how
// its caller sees a cancelled entry.
TEST_F(DialogsTest, CancelAndEscapeGiveEmptyText) {
  for (const bool escape : {false, true}) {
    CInputName dialog(QStringLiteral("m"));
    dialog.open();
    QTest::keyClicks(dialog.NameEdit(), "name");
    if (escape) QTest::keyClick(dialog.NameEdit(), Qt::Key_Escape);
    else QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible()) << escape;
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << escape;
    EXPECT_TRUE(dialog.Name().isEmpty()) << escape;
    EXPECT_TRUE(dialog.NameEdit()->text().isEmpty()) << escape;
  }
}

TEST_F(DialogsTest, TheNameEntryTakesTenBytesOfCodePage932AndNothingItCannotHold) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // The limit is applied to each typed character: one that would go past ten bytes is dropped and
  // later ones may still fit. In the fourth case a and four full-width letters make 9 bytes, the
  // fifth would make 11 and is refused, then b fills the tenth.
  const std::vector<Case> cases = {
      {"abcdefghijkl", "abcdefghij"},           // ten half-width
      {"あいうえおか", "あいうえお"},            // five full-width
      {"aあいうえb", "aあいうえb"},            // 1 + 8 + 1 bytes
      {"aあいうえおb", "aあいうえb"},          // お would make 11
      {"ｱｲｳｴｵｶｷｸｹｺｻ", "ｱｲｳｴｵｶｷｸｹｺ"},          // half-width katakana are one byte
      {"caf\xC3\xA9!", "caf!"},                 // é has no code page 932 form
      {"\xF0\x9F\x98\x80x", "x"},               // nor an emoji
      {"a〜b¥", "a～b\\"},                      // shown as the file gives them back
  };
  for (const Case& c : cases) {
    CInputName dialog(QStringLiteral("m"));
    dialog.open();
    Type(dialog.NameEdit(), QString::fromUtf8(c.typed));
    EXPECT_EQ(dialog.NameEdit()->text(), QString::fromUtf8(c.kept)) << c.typed;
    dialog.reject();
  }
  // A paste that would not fit is refused whole.
  CInputName dialog(QStringLiteral("m"));
  // insert() hands over the text in one piece, as a paste does. Eleven bytes are turned down as a
  // whole and not cut to ten; the four full-width characters after that make 8 bytes and go in.
  dialog.NameEdit()->insert(QStringLiteral("12345678901"));
  EXPECT_TRUE(dialog.NameEdit()->text().isEmpty());
  dialog.NameEdit()->insert(QStringLiteral("山田太郎"));
  EXPECT_EQ(dialog.NameEdit()->text(), "山田太郎");
}

TEST_F(DialogsTest, TheShippedAskerRunsBothDialogsModally) {
  DialogAsker asker(nullptr);
  // Queued before the blocking call below. It fires once the dialog's event loop runs, by which
  // time the dialog is the active modal widget.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<CInputName*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->NameEdit(), "Taro");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(asker.AskPlayerName(QStringLiteral("m")), "Taro");
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<CInputName*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->NameEdit(), "Taro");
    QTest::keyClick(dialog->NameEdit(), Qt::Key_Escape);
  });
  EXPECT_EQ(asker.AskPlayerName(QStringLiteral("m")), "");
  // Becomes true only if the callback ran and found row 0 bold, so a table that never appeared
  // fails the test too.
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CHiScore*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = dialog->PlaceLabel(0)->font().bold();
    // Return presses the default OK button, which closes the table and lets ShowHiScoreTable
    // return.
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  asker.ShowHiScoreTable(HiScoreTexts(Table({}), false, 1));
  EXPECT_TRUE(shown);
}

TEST_F(DialogsTest, TheShippedAskerPutsQuestionsAndNoticesInMessageBoxes) {
  DialogAsker asker(nullptr);
  const QString program = QString::fromUtf8(kProgramTitle);
  struct Case {
    const char* name;
    // Wraps calls with and without an answer in one signature; the notices return true themselves
    // once their box has closed.
    std::function<bool()> ask;  // the answer, true for the notices
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;
    bool answer;
  };
  // AskYesNo and Notify put the program title in the caption, while AskQuestion and ShowMessage
  // use the one they are given. Both answers of the yes/no box are tried, so a fixed return value
  // would be noticed.
  const Case cases[] = {
      {"yes/no, answered no", [&] { return asker.AskYesNo(QStringLiteral("q1")); }, program, "q1",
       QMessageBox::Question, QMessageBox::No, false},
      {"yes/no, answered yes", [&] { return asker.AskYesNo(QStringLiteral("q2")); }, program, "q2",
       QMessageBox::Question, QMessageBox::Yes, true},
      {"a question under its caption", [&] { return asker.AskQuestion(QStringLiteral("c3"), QStringLiteral("q3")); },
       "c3", "q3", QMessageBox::Question, QMessageBox::No, false},
      {"a notice", [&] { asker.Notify(QStringLiteral("n4")); return true; }, program, "n4",
       QMessageBox::Information, QMessageBox::Ok, true},
      {"a message with its icon",
       [&] { asker.ShowMessage(QStringLiteral("c5"), QStringLiteral("m5"), MessageIcon::kInformation); return true; },
       "c5", "m5", QMessageBox::Information, QMessageBox::Ok, true},
      {"a message without one",
       [&] { asker.ShowMessage(QStringLiteral("c6"), QStringLiteral("m6"), MessageIcon::kNone); return true; }, "c6",
       "m6", QMessageBox::NoIcon, QMessageBox::Ok, true},
  };
  for (const Case& c : cases) {
    // Proves that a box came up: without it, a notice that returned at once would still give the
    // expected true.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr) << c.name;
      seen = true;
      EXPECT_EQ(box->windowTitle(), c.caption) << c.name;
      EXPECT_EQ(box->text(), c.text) << c.name;
      EXPECT_EQ(box->icon(), c.icon) << c.name;
      // QMessageBox::button returns null for a standard button the box does not have, so this also
      // checks which buttons are offered.
      QAbstractButton* button = box->button(c.press);
      ASSERT_NE(button, nullptr) << c.name;
      button->click();
    });
    // Blocks here until the callback above has clicked, then compares the answer that the click
    // produced.
    EXPECT_EQ(c.ask(), c.answer) << c.name;
    EXPECT_TRUE(seen) << c.name;
  }
}

}  // namespace
}  // namespace shelfy
