// The real window under random clicks, keys and menu commands: it keeps
// answering, keeps the board's invariants and its memory stays flat.
// SHELFY_GUI_SOAK_SECONDS sets how long it plays (CI plays a few seconds).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "main_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define SHELFY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHELFY_TEST_ASAN 1
#endif
#endif
#ifdef SHELFY_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace shelfy {
namespace {

// What the program holds. Under AddressSanitizer the resident size also
// grows with the freed blocks it keeps in quarantine, so there the live heap
// is measured instead.
long HeldKiB() {
#ifdef SHELFY_TEST_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#endif
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return 0;
}

int SoakSeconds() {
  const char* s = std::getenv("SHELFY_GUI_SOAK_SECONDS");
  const int n = s ? std::atoi(s) : 0;
  return n > 0 ? n : 4;
}

bool BoardIsSound(const BoardState& s) {
  if (s.m_phase == Cleared || s.m_phase == Finished) return true;
  int books = 0;
  for (int i = 0; i < kCellCount; ++i) {
    const int v = s.m_heights[i];
    if (v != kPillar && (v < 0 || v > kMaxHeight)) return false;
    books += v > 0 ? v : 0;
  }
  // The editor may cut the board in two or turn every stack into a pillar;
  // saving refuses such a board, but building it is allowed.
  if (s.m_editMode) return true;
  return CountOpenRegions(s.m_heights) == 1 && books > 0;
}

TEST(GuiSoak, RandomPlayKeepsTheWindowAnsweringWithFlatMemory) {
  test::App();
  test::ClearSettings();
  PictureSets sets;
  CMainFrame frame(sets, {"shelfy"});
  test::ScriptedAsker asker;
  frame.View().SetAsker(&asker);
  // The next move searches a counted number of positions, not a second of
  // the clock: how far it got, and the memory it took, would follow the
  // machine's load.
  SolverBudget nextMove;
  nextMove.maxNodes = 100'000;
  nextMove.maxTime = std::chrono::milliseconds(0);
  frame.SetNextMoveBudget(nextMove);
  frame.InitialUpdate();
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  CShelfyView& view = frame.View();

  // Whatever opens a dialog of its own is sent away again.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    }
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  closer.start(30);

  // Commands that end or leave the program are not part of play. Looked up
  // afresh at each pick: a change of language builds the menus anew, and
  // the language submenu's items with them.
  const auto playableActions = [&frame] {
    QList<QAction*> actions;
    for (QAction* a : frame.findChildren<QAction*>()) {
      const QString text = a->text();
      if (a->menu() || a->isSeparator() || text.contains("終了") || text.contains("Exit") || text.contains("ヘルプ") ||
          text.contains("Help") || text.contains("ホームページ")) {
        continue;
      }
      actions.push_back(a);
    }
    return actions;
  };

  QRandomGenerator rng(20261218);
  const long startKiB = HeldKiB();
  long warmKiB = 0;
  QElapsedTimer clock;
  clock.start();
  const qint64 total = 1000LL * SoakSeconds();
  int steps = 0;
  qint64 worstAnswerMs = 0;
  // At least kMinSteps however slow the machine, so the run's length in
  // seconds decides nothing.
  constexpr int kMinSteps = 200;
  while (clock.elapsed() < total || steps < kMinSteps) {
    const int r = static_cast<int>(rng.bounded(100));
    if (r < 70) {
      const QPoint at(static_cast<int>(rng.bounded(kClientWidth)), static_cast<int>(rng.bounded(kClientHeight)));
      QTest::mouseClick(&view, r < 64 ? Qt::LeftButton : Qt::RightButton, {}, at);
    } else if (r < 74) {
      asker.m_answers = {rng.bounded(2) == 0};
      QTest::keyClick(&view, Qt::Key_F2);
    } else if (r < 77) {
      QTest::keyClick(&view, Qt::Key_Return);
    } else if (const QList<QAction*> actions = r < 85 ? playableActions() : QList<QAction*>(); !actions.isEmpty()) {
      QAction* a = actions[static_cast<int>(rng.bounded(static_cast<quint32>(actions.size())))];
      asker.m_answers = {rng.bounded(2) == 0};
      if (a->isEnabled()) a->trigger();
    } else {
      QTest::qWait(static_cast<int>(rng.bounded(120)));
    }
    // The loop answers a zero timer promptly.
    QElapsedTimer answer;
    answer.start();
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000)) << "the window stopped answering at step " << steps;
    worstAnswerMs = std::max(worstAnswerMs, answer.elapsed());
    ASSERT_TRUE(BoardIsSound(view.State())) << "step " << steps;
    ++steps;
    if (warmKiB == 0 && steps >= kMinSteps / 4 && clock.elapsed() > total / 4) warmKiB = HeldKiB();
  }
  const long endKiB = HeldKiB();
  std::printf("gui soak: %d steps in %d s, worst answer %lld ms, memory %ld KiB at start, %ld warm, %ld at end\n",
              steps, SoakSeconds(), static_cast<long long>(worstAnswerMs), startKiB, warmKiB, endKiB);
  // Flat after warming up: no more than a few MiB of growth.
  ASSERT_GT(warmKiB, 0);
  EXPECT_LT(endKiB - warmKiB, 8 * 1024) << "memory grew while playing";
}

}  // namespace
}  // namespace shelfy
