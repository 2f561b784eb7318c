// The application object itself, before any window.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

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

}  // namespace
}  // namespace shelfy
