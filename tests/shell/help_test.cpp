// F1 with the desktop's opener program as a desktop may have it: missing,
// failing, unable to start, killed, or opening the page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

#include "command_table.h"
#include "data_folder.h"
#include "help_window.h"
#include "main_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

// ASSERT_TRUE leaves only this helper, so a failed write marks the test as failed while the caller
// runs on. Truncating lets the same path be written again with shorter contents.
void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  if (executable) {
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
}

// Gives each test a shown frame, a small help of its own in a temporary data folder, and an empty
// folder to use as PATH. A test decides how the desktop behaves by what it puts there as xdg-open.
class HelpFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    test::ClearSettings();
    // Saved before the first assertion, because TearDown runs even after SetUp fails and puts this
    // value back.
    m_oldPath = qgetenv("PATH");
    ASSERT_TRUE(m_data.isValid() && m_bin.isValid());
    // A help of our own: a page with a title, a picture and a second page.
    ASSERT_TRUE(QDir(m_data.path()).mkpath(QStringLiteral("help/images")));
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(m_data.filePath(QStringLiteral("help/images/dot.png"))));
    WriteFile(m_data.filePath(QStringLiteral("help/index.html")),
              "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>てすとのヘルプ</title></head>"
              "<body><h1>目次のページ</h1><img src=\"images/dot.png\" alt=\"点\"><a href=\"more.html\">つぎへ</a></body></html>");
    WriteFile(m_data.filePath(QStringLiteral("help/more.html")),
              "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>つぎ</title></head><body>二枚目</body></html>");
    SetDataFolder(m_data.path());
    m_frame = std::make_unique<CMainFrame>(m_sets, QStringList{"shelfy"});
    m_frame->SetAsker(&m_asker);
    test::UseFixtures(m_frame->View().Design());
    m_frame->InitialUpdate();
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
  }
  void TearDown() override {
    // The frame goes first, while the asker it points to and the test's PATH and data folder are
    // still in place.
    m_frame.reset();
    qputenv("PATH", m_oldPath);
    SetDataFolder(QString());
  }

  QString Index() const { return m_data.filePath(QStringLiteral("help/index.html")); }
  // Null until a help window exists below the frame. A closed window may still be found, which is
  // why OwnShown also asks for visibility.
  HelpWindow* Own() const { return m_frame->findChild<HelpWindow*>(); }
  bool OwnShown() const { return Own() != nullptr && Own()->isVisible(); }
  // Every opener started has ended and been reported.
  bool OpenersDone() const {
    // An object handed to deleteLater stays a child of the frame until this event is delivered, so
    // without it an ended process could still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_frame->findChildren<QProcess*>().isEmpty();
  }

  QByteArray m_oldPath;
  QTemporaryDir m_data;
  // As the whole of PATH it hides the machine's real xdg-open. The scripts still run, since they
  // name /bin/sh in full and use only what the shell has built in.
  QTemporaryDir m_bin;  // PATH while the test runs
  PictureSets m_sets;
  test::ScriptedAsker m_asker;
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(HelpFallbackTest, WhereTheDesktopCannotOpenThePageTheGamesOwnWindowShowsItAndNothingStaysSilent) {
  struct Case {
    const char* name;
    const char* opener;  // the xdg-open on PATH; none when null
    bool browserTakesIt;
  };
  const QString asked = m_bin.filePath(QStringLiteral("asked"));
  // The cases differ in how the failure shows: nothing to start, an exit code of 3, a script whose
  // interpreter does not exist, and a shell that kills itself and so leaves no exit code. Only
  // exit code 0 counts as the page being taken.
  const std::vector<Case> cases = {
      {"no opener on PATH", nullptr, false},
      {"no program takes the page", "#!/bin/sh\necho \"$1\" > \"$ASKED\"\nexit 3\n", false},
      {"the opener cannot be started", "#!/nonexistent/interpreter\n", false},
      {"the opener is killed", "#!/bin/sh\necho \"$1\" > \"$ASKED\"\nkill -9 $$\n", false},
      {"a browser takes it", "#!/bin/sh\necho \"$1\" > \"$ASKED\"\nexit 0\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the last case left must go: an old address would pass for this case's, and an old
    // script would stand in for a missing opener.
    QFile::remove(asked);
    QFile::remove(m_bin.filePath(QStringLiteral("xdg-open")));
    if (c.opener != nullptr) WriteFile(m_bin.filePath(QStringLiteral("xdg-open")), c.opener, true);
    qputenv("PATH", QFile::encodeName(m_bin.path()));
    qputenv("ASKED", QFile::encodeName(asked));
    // A window still open from the case before would satisfy OwnShown at once.
    if (Own() != nullptr) Own()->close();
    m_asker.m_notices.clear();

    m_frame->ExecuteCommand(command::kHelp);
    if (c.browserTakesIt) {
      // The opener must have ended before the checks below: until then the address may be
      // unwritten, and a missing window would prove nothing.
      ASSERT_TRUE(QTest::qWaitFor([&] { return OpenersDone(); }, 10000));
      QFile page(asked);
      ASSERT_TRUE(page.open(QIODevice::ReadOnly));
      // The opener is handed a file URL, not a bare path; trimming takes off the newline that echo
      // adds.
      EXPECT_EQ(QUrl(QString::fromUtf8(page.readAll().trimmed())), QUrl::fromLocalFile(Index()));
      EXPECT_FALSE(OwnShown());
      EXPECT_TRUE(m_asker.m_notices.empty());
      continue;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return OwnShown(); }, 10000));
    EXPECT_TRUE(m_asker.m_notices.empty());
    const HelpWindow* own = Own();
    // The window keeps its own title, whatever title the page carries.
    EXPECT_EQ(own->windowTitle(), QStringLiteral("Shelfy for Windowsのヘルプ"));
    EXPECT_EQ(own->accessibleName(), own->windowTitle());
    EXPECT_EQ(own->Browser()->source(), QUrl::fromLocalFile(Index()));
    EXPECT_EQ(own->Browser()->documentTitle(), QStringLiteral("てすとのヘルプ"));
    EXPECT_TRUE(own->Browser()->toPlainText().contains(QStringLiteral("目次のページ")));
    // Asked for by the relative address the page uses; a null result means that it led to no
    // picture.
    const QVariant picture = own->Browser()->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/dot.png")));
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(own->Browser()->accessibleName(), QStringLiteral("ヘルプの本文"));
    QStringList buttons;
    for (const QPushButton* b : own->findChildren<QPushButton*>()) {
      EXPECT_EQ(b->accessibleName(), b->text());
      buttons << b->text();
    }
    // Both lists are sorted, so the order of the buttons is free, but a missing or extra one
    // fails.
    buttons.sort();
    QStringList want{QStringLiteral("目次"), QStringLiteral("戻る"), QStringLiteral("進む"), QStringLiteral("閉じる")};
    want.sort();
    EXPECT_EQ(buttons, want);
    // A late report from this opener would otherwise fall into the next case, after its window was
    // closed and its notices cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenersDone(); }, 10000));
  }

  // The window's links stay in it, and the contents button leads back.
  qputenv("PATH", QFile::encodeName(m_bin.path() + QStringLiteral("/none")));
  // No waiting here: with no opener to be found, the window is up by the time the command returns.
  m_frame->ExecuteCommand(command::kHelp);
  ASSERT_TRUE(OwnShown());
  QTextBrowser* browser = Own()->Browser();
  // The relative address is resolved against the page now shown, as a clicked link would be.
  browser->setSource(QUrl(QStringLiteral("more.html")));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("二枚目")));
  for (QPushButton* b : Own()->findChildren<QPushButton*>()) {
    if (b->text() == QStringLiteral("目次")) b->click();
  }
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("目次のページ")));
  EXPECT_TRUE(m_asker.m_notices.empty());
}

TEST_F(HelpFallbackTest, WhenNeitherTheDesktopNorTheGamesWindowCanShowItTheMessageSaysSo) {
  WriteFile(m_bin.filePath(QStringLiteral("xdg-open")), "#!/bin/sh\nexit 4\n", true);
  qputenv("PATH", QFile::encodeName(m_bin.path()));
  // The page goes away after the desktop was asked.
  m_frame->ExecuteCommand(command::kHelp);
  // The page is there when the command runs and gone when the wait below lets the opener's exit
  // code 4 be handled, so the fallback finds nothing to show.
  ASSERT_TRUE(QFile::remove(Index()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_asker.m_notices.empty(); }, 10000));
  // One failure gives one message, although two ways of showing the page failed.
  ASSERT_EQ(m_asker.m_notices.size(), 1u);
  EXPECT_EQ(m_asker.m_notices[0], QStringLiteral("ヘルプの起動に失敗しました。"));
  EXPECT_FALSE(OwnShown());
}

// The help the game ships, in its own window: the Japanese page with its pictures.
TEST_F(HelpFallbackTest, TheShippedHelpReadsInTheGamesOwnWindow) {
  const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html");
  if (!QFile::exists(built)) GTEST_SKIP() << "the help is copied beside the program by the build";
  // Undoes the folder set in SetUp, so that the page beside the program is the one found.
  SetDataFolder(QString());
  // Nothing was written to this folder in this test, so there is no opener and the window shows at
  // once.
  qputenv("PATH", QFile::encodeName(m_bin.path()));
  m_frame->ExecuteCommand(command::kHelp);
  ASSERT_TRUE(OwnShown());
  QTextBrowser* browser = Own()->Browser();
  EXPECT_EQ(browser->source(), QUrl::fromLocalFile(built));
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("Shelfy for Windows のヘルプ"));
  EXPECT_FALSE(browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/window.png"))).isNull());
  // The opening paragraph, its picture and the contents are blocks of their own.
  const QString lead = QStringLiteral("本を積みかえて、すべての山を同じ高さにそろえるパズルゲームです。");
  // A failed search gives a null cursor, whose block is invalid. Comparing the whole block's text
  // then fails if neighbouring text has run into the paragraph.
  const QTextBlock paragraph = browser->document()->find(lead).block();
  ASSERT_TRUE(paragraph.isValid());
  EXPECT_EQ(paragraph.text().trimmed(), lead);
  const QTextBlock caption = browser->document()->find(QStringLiteral("Shelfy のウィンドウ")).block();
  ASSERT_TRUE(caption.isValid());
  EXPECT_EQ(caption.text().trimmed(), QStringLiteral("Shelfy のウィンドウ"));
}

}  // namespace
}  // namespace shelfy
