// The application object itself, before any window.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "main_frame.h"
#include "shelfy_app.h"
#include "single_instance.h"

namespace shelfy {
namespace {

TEST(ShelfyApp, QtsOwnButtonsSpeakJapaneseBeforeAnyWindow) {
  static int argc = 1;
  static char name[] = "shelfy";
  static char* argv[] = {name, nullptr};
  CShelfyApp app(argc, argv);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Shelfy for Windows"), QStringLiteral("よろしいですか？"),
                  QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
}

TEST(ShelfyApp, WorkBeforeTheWindowShowsRunsOnceWithTheWindowBuiltAndHidden) {
  static int argc = 1;
  static char name[] = "shelfy";
  static char* argv[] = {name, nullptr};
  CShelfyApp app(argc, argv);
  int calls = 0;
  bool builtAndHidden = false;
  ASSERT_TRUE(app.InitInstance([&] {
    ++calls;
    builtAndHidden = app.MainFrame() && !app.MainFrame()->isVisible();
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(builtAndHidden);
  ASSERT_NE(app.MainFrame(), nullptr);
  EXPECT_TRUE(app.MainFrame()->isVisible());
}

}  // namespace
}  // namespace shelfy
