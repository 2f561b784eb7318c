// What each dialog lets a real window manager (openbox, on a server of the
// test's own) offer in its title bar: read back from the window manager's own
// answer, _NET_WM_ALLOWED_ACTIONS, and from the hints the dialog gave it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

#include "about_dialog.h"
#include "change_design_dialog.h"
#include "design_settings.h"
#include "fitted_message_box.h"
#include "hi_score_dialog.h"
#include "input_name_dialog.h"
#include "picture_sets.h"
#include "random.h"
#include "settings_store.h"
#include "support/fixture_pictures.h"
#include "support/private_display.h"
#include "support/scripted_asker.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

constexpr char kChildMark[] = "SHELFY_TEST_UNDER_WINDOW_MANAGER";

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString Property(const QWidget& window, const char* name) {
  const QString line = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                                     QString::fromLatin1(name)});
  // "NAME(TYPE) = value" or "NAME:  not found."
  const qsizetype equals = line.indexOf(QLatin1String(" = "));
  return equals < 0 ? QString() : line.mid(equals + 3);
}

class DialogDecorationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet(kChildMark)) {
      GTEST_SKIP() << "needs Xvfb, openbox and xprop (scripts/setup.sh installs them)";
    }
    test::ClearSettings();
    // As in the game, every dialog belongs to the main window.
    m_owner = std::make_unique<QWidget>();
    m_owner->resize(400, 300);
    m_owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_owner.get()));
  }

  // The actions openbox offers for the dialog once it manages it, read until
  // they are what `expected` says or a patient while has passed: under load
  // the first answer can come before openbox has read the dialog's hints.
  QStringList AllowedActions(QWidget& dialog, const std::function<bool(const QStringList&)>& expected) {
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList actions;
    (void)QTest::qWaitFor(
        [&] {
          const QString answer = Property(dialog, "_NET_WM_ALLOWED_ACTIONS");
          actions = answer.isEmpty() ? QStringList() : answer.split(QStringLiteral(", "));
          return !actions.isEmpty() && expected(actions);
        },
        15000);
    EXPECT_FALSE(actions.isEmpty()) << "the window manager never took the dialog";
    return actions;
  }

  std::unique_ptr<QWidget> m_owner;
  PictureSets m_sets;
  DesignPictures m_design{m_sets};
  SettingsStore m_settings;
  test::ScriptedAsker m_asker;
  Random m_random{7};
};

// Openbox keeps minimising (and full screen) for every dialog whatever its
// hints say, by its own rule; what a dialog decides is the rest.
const char* const kOffered[] = {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"};

// Offers `kept` and none of the others above.
bool OffersOnly(const QStringList& actions, const char* kept) {
  if (!actions.contains(QLatin1String(kept))) return false;
  for (const char* offered : kOffered) {
    if (actions.contains(QLatin1String(offered))) return false;
  }
  return true;
}

// The two records' dialogs have no system menu: moving is all there is.
TEST_F(DialogDecorationTest, DialogsWithoutASystemMenuOfferOnlyMoving) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
  };
  const Case cases[] = {
      {"the name entry", [this] { return std::make_unique<CInputName>(QStringLiteral("第1位です！"), m_owner.get()); }},
      {"the high-score table",
       [this] {
         HiScoreTableTexts texts;
         texts.title = QStringLiteral("Shelfyハイスコア[初心者モード]");
         return std::make_unique<CHiScore>(texts, m_owner.get());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QWidget> dialog = c.make();
    const QStringList actions = AllowedActions(*dialog, [](const QStringList& a) { return OffersOnly(a, "_NET_WM_ACTION_MOVE"); });
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE"))) << actions.join(' ').toStdString();
    for (const char* offered : kOffered) {
      EXPECT_FALSE(actions.contains(QLatin1String(offered))) << offered;
    }
    // The hints, which a window manager without openbox's rule follows
    // whole: the functions field holds moving alone, the decorations a
    // border and a title.
    EXPECT_EQ(Property(*dialog, "_MOTIF_WM_HINTS"), QStringLiteral("0x3, 0x4, 0xa, 0x0, 0x0"));
  }
}

// The others have a close box and nothing more.
TEST_F(DialogDecorationTest, DialogsWithACloseBoxOfferClosingButNoMinimisingOrMaximising) {
  test::UseFixtures(m_design);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
  };
  const Case cases[] = {
      {"the design dialog", [&] { return std::make_unique<CChangeDesign>(m_sets, m_settings, m_asker, m_random, m_owner.get()); }},
      {"the about box", [this] { return std::make_unique<CAboutDlg>(m_owner.get()); }},
      {"a message box",
       [this] {
         return std::make_unique<FittedMessageBox>(QMessageBox::Question, QStringLiteral("Shelfy for Windows"),
                                                   QStringLiteral("よろしいですか？"), QMessageBox::Yes | QMessageBox::No,
                                                   m_owner.get());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QWidget> dialog = c.make();
    const QStringList actions = AllowedActions(*dialog, [](const QStringList& a) { return OffersOnly(a, "_NET_WM_ACTION_CLOSE"); });
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << actions.join(' ').toStdString();
    for (const char* offered : kOffered) {
      EXPECT_FALSE(actions.contains(QLatin1String(offered))) << offered;
    }
  }
}

}  // namespace
}  // namespace shelfy

// Without the mark, the process starts a display server and openbox of its
// own and runs itself again on them; listing the tests needs neither.
int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const bool listing = arguments.contains(QStringLiteral("--gtest_list_tests"));
  const bool tools = !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
                     !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty() &&
                     !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty();
  if (qEnvironmentVariableIsSet(shelfy::kChildMark) || listing || !tools) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  }
  int status = 1;
  {
    QCoreApplication core(argc, argv);
    QProcess server;
    QProcess windowManager;
    const QString display = shelfy::test::StartPrivateDisplay(server);
    if (display.isEmpty()) {
      fprintf(stderr, "Xvfb did not start\n");
      return 1;
    }
    QProcessEnvironment env = shelfy::test::OnDisplay(display);
    windowManager.setProcessEnvironment(env);
    windowManager.start(QStringLiteral("openbox"), {});
    // Up once it names itself on the root window.
    bool up = false;
    for (int i = 0; i < 200 && !up && windowManager.waitForStarted(5000); ++i) {
      QProcess probe;
      probe.setProcessEnvironment(env);
      probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
      probe.waitForFinished(5000);
      up = probe.readAllStandardOutput().contains("window id");
      if (!up) QThread::msleep(50);
    }
    if (up) {
      env.insert(QString::fromLatin1(shelfy::kChildMark), QStringLiteral("1"));
      QProcess child;
      child.setProcessEnvironment(env);
      child.setProcessChannelMode(QProcess::ForwardedChannels);
      child.start(QCoreApplication::applicationFilePath(), arguments);
      if (child.waitForStarted(10000) && child.waitForFinished(-1)) {
        status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
      }
    } else {
      fprintf(stderr, "openbox did not come up\n");
    }
    for (QProcess* p : {&windowManager, &server}) {
      p->terminate();
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }
  return status;
}
