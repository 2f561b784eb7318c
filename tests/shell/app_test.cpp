// The application object itself, before any window.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "main_frame.h"
#include "shelfy_app.h"
#include "single_instance.h"

namespace shelfy {
namespace {

TEST(ShelfyApp, QtsOwnButtonsSpeakJapaneseBeforeAnyWindow) {
  // Qt's application object goes on referring to argc and argv after its constructor, so they must
  // live at least as long as it does.
  static int argc = 1;
  static char name[] = "shelfy";
  static char* argv[] = {name, nullptr};
  CShelfyApp app(argc, argv);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Shelfy for Windows"), QStringLiteral("よろしいですか？"),
                  QMessageBox::Yes | QMessageBox::No);
  // The box is never shown: the button texts are set when the buttons are made.
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
}

TEST(ShelfyApp, WorkAfterTheWindowShowsRunsOnceBeforeAnyEventIsHandled) {
  static int argc = 1;
  static char name[] = "shelfy";
  static char* argv[] = {name, nullptr};
  CShelfyApp app(argc, argv);
  bool eventHandled = false;
  // A zero timer fires as soon as events are processed, so the flag would already be set in the
  // callback below if InitInstance had handled events before calling it.
  QTimer::singleShot(0, &app, [&eventHandled] { eventHandled = true; });
  int calls = 0;
  bool shownAndNothingHandled = false;
  ASSERT_TRUE(app.InitInstance([&] {
    ++calls;
    shownAndNothingHandled = app.MainFrame() && app.MainFrame()->isVisible() && !eventHandled;
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(shownAndNothingHandled);
}

}  // namespace
}  // namespace shelfy
