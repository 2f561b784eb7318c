// The shipped asker's own dialogs, shown for real on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "asker.h"
#include "fitted_message_box.h"
#include "qt_translations.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

class AskerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::App();
    // The game's own interface face.
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    ASSERT_TRUE(InstallQtTranslations(test::App())) << "qtbase_ja.qm missing (scripts/setup.sh installs it)";
  }
  void SetUp() override { ForgetPickedFolder(); }
};

TEST_F(AskerTest, QtsOwnTextsAreJapanese) {
  FittedMessageBox box(QMessageBox::Question, QStringLiteral("Shelfy for Windows"), QStringLiteral("よろしいですか？"),
                       QMessageBox::Yes | QMessageBox::No, nullptr);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
  EXPECT_EQ(QFileDialog::tr("%1 already exists.\nDo you want to replace it?"),
            QStringLiteral("%1 は既に存在します。\n置き換えますか?"));

  for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
    QFileDialog dialog(nullptr, QStringLiteral("問題ファイルを開く"), QDir::homePath(),
                       QStringLiteral("問題ファイル(*.shf)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts) {
      for (const char* english : {"Look in", "File name", "Files of type", "Open", "Save", "Cancel"}) {
        EXPECT_FALSE(text.contains(QLatin1String(english))) << text.toStdString();
      }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("アドレス:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ファイル名(&N):")));
  }
}

// A box is never cut by its title bar, and its lines break only where the
// text has a line break, whatever Qt would wrap.
TEST_F(AskerTest, MessageBoxesFitTheirCaptionsAndKeepTheirLinesWhole) {
  struct Case {
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {"Shelfy", "問題ファイルを保存すると\"とても長い名前の問題ファイルです\"の以前のハイスコアが消去されます。よろしいですか？"},
      {"Shelfy for Windows[初心者モード]", "\"a\"のベストスコアを更新しました。\nベストスコアはNo Nameさんの1000点(最大2連鎖)です。"},
      {"Shelfy 問題\"とても長い名前の問題ファイルです.shf\"のハイスコア[初心者]", "ベストスコアはAさんの0点(最大0連鎖)です。"},
      {"Shelfy for Windows", "問題読み込みに失敗しました"},
      {"Shelfy for Windows", "ハイスコアを消去します。（通常モード、初心者モードとも）\nよろしいですか？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString caption = QString::fromUtf8(c.caption);
    const QString text = QString::fromUtf8(c.text);
    FittedMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, nullptr);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_GE(box.width(), FittedMessageBox::CaptionWidth(caption, box.font()));
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    const QFontMetrics metrics(label->font());
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      // Measured as the label lays its text out.
      const int width = metrics.boundingRect(QRect(0, 0, 4000, 4000), 0, line).width();
      EXPECT_LE(width, label->contentsRect().width()) << line.toStdString();
    }
    // One text line per line of the text: nothing wrapped, nothing cut off.
    EXPECT_GE(label->height(), metrics.lineSpacing() * static_cast<int>(text.count(QLatin1Char('\n')) + 1));
    box.close();
  }
}

// Answers the next file chooser with |file| (empty: cancels it) and gives
// the folder it started in.
QString StartFolder(const std::function<QString()>& ask, const QString& file, QString* picked = nullptr) {
  QString started;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer.stop();
    started = dialog->directory().absolutePath();
    if (file.isEmpty()) {
      dialog->reject();
    } else {
      // As a player would: the whole path typed into the name box, then Enter.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) {
        ADD_FAILURE() << "the chooser has no name box";
        dialog->reject();
        return;
      }
      name->setText(file);
      // Accepted as Enter would accept it; the key itself may go to the name
      // completer's list when the folder's listing comes in late.
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  timer.start();
  const QString result = ask();
  if (picked) *picked = result;
  return started;
}

TEST_F(AskerTest, ChoosersStartWhereTheLastFileWasPicked) {
  QTemporaryDir first, second;
  const QString one = first.filePath(QStringLiteral("one.shf"));
  QFile(one).open(QIODevice::WriteOnly);
  MessageBoxAsker asker(nullptr);
  const FileChoice open{QStringLiteral("問題ファイルを開く"), QStringLiteral("問題ファイル(*.shf)"), QDir::homePath(), QString()};
  const FileChoice picture{QStringLiteral("画像を開く"), QStringLiteral("画像ファイル(*.bmp)"), QString(), QString()};
  const FileChoice save{QStringLiteral("名前を付けて保存"), QStringLiteral("問題ファイル(*.shf)"), QDir::homePath(),
                        QStringLiteral("shf")};
  auto opening = [&](const FileChoice& choice) { return [&asker, choice] { return asker.ChooseOpenFile(choice); }; };
  auto saving = [&asker, save] { return asker.ChooseSaveFile(save); };
  const QString home = QDir(QDir::homePath()).absolutePath();

  // Nothing picked yet: the hint, or home without one.
  EXPECT_EQ(StartFolder(opening(picture), QString()), home);
  QString picked;
  EXPECT_EQ(StartFolder(opening(open), one, &picked), home);
  EXPECT_EQ(picked, one);
  // From then on every chooser starts where that file was, cancelled ones
  // changing nothing.
  EXPECT_EQ(StartFolder(opening(picture), QString()), first.path());
  EXPECT_EQ(StartFolder(opening(open), QString()), first.path());
  const QString two = second.filePath(QStringLiteral("two.shf"));
  EXPECT_EQ(StartFolder(saving, two, &picked), first.path());
  EXPECT_EQ(picked, two);
  EXPECT_EQ(StartFolder(opening(open), QString()), second.path());
  // A folder gone since: the hint again.
  ASSERT_TRUE(second.remove());
  EXPECT_EQ(StartFolder(opening(open), QString()), home);
}

// A folder the game offers is among the chooser's places, after the usual
// ones, so that a click opens it.
TEST_F(AskerTest, TheOpenChooserOffersTheGivenFoldersAmongItsPlaces) {
  QTemporaryDir offered;
  FileChoice choice{QStringLiteral("問題ファイルを開く"), QStringLiteral("問題ファイル(*.shf)"), QDir::homePath(), QString()};
  choice.places << offered.path();
  MessageBoxAsker asker(nullptr);
  QList<QUrl> shown;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer.stop();
    shown = dialog->sidebarUrls();
    dialog->reject();
  });
  timer.start();
  EXPECT_TRUE(asker.ChooseOpenFile(choice).isEmpty());
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.back(), QUrl::fromLocalFile(offered.path()));
  EXPECT_GE(shown.size(), 2) << "the chooser's own places stay";
}

// Saving over a file asks first, in Japanese and in a box of our own; No
// goes back to the chooser, Yes takes the file.
TEST_F(AskerTest, SavingOverAFileAsksAndNoGoesBackToTheChooser) {
  QTemporaryDir dir;
  const QString existing = dir.filePath(QStringLiteral("x.shf"));
  QFile(existing).open(QIODevice::WriteOnly);
  MessageBoxAsker asker(nullptr);
  const FileChoice save{QStringLiteral("問題ファイルの保存"), QStringLiteral("問題ファイル(*.shf)"), dir.path(),
                        QStringLiteral("shf")};
  // What each modal window gets, in turn: the chooser a name (typed without
  // the suffix, then with it), the question an answer.
  std::vector<QString> seen;
  std::vector<std::function<void(QWidget*)>> steps = {
      [&](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("x"));
        static_cast<QDialog*>(w)->accept();
      },
      // The buttons are pressed, not their keys: a key goes by the active
      // window, which may still be the chooser for a moment.
      [&](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); },
      [&](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(existing);
        static_cast<QDialog*>(w)->accept();
      },
      [&](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); },
  };
  std::size_t next = 0;
  // A guarded pointer: the next modal window may be made where the last one was.
  QPointer<QWidget> last;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last || !modal->isVisible()) return;
    last = modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen.push_back(box->windowTitle() + QLatin1Char('|') + box->text());
    } else if (qobject_cast<QFileDialog*>(modal)) {
      seen.push_back(QStringLiteral("chooser"));
    }
    if (next < steps.size()) {
      steps[next++](modal);
    } else {
      modal->close();
    }
  });
  timer.start();
  EXPECT_EQ(asker.ChooseSaveFile(save), existing);
  const QString question = QStringLiteral("問題ファイルの保存|x.shf は既に存在します。\n置き換えますか?");
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("chooser"), question, QStringLiteral("chooser"), question}));
}

}  // namespace
}  // namespace shelfy
