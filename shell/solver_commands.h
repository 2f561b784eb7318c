// The two commands that ask the solver: the next move of a solution in play,
// and whether the board in the editor can be cleared at all.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "board_state.h"
#include "random.h"
#include "solver.h"

#include <QProgressDialog>
class QWidget;

namespace shelfy {

class Asker;
class CShelfyView;

namespace texts {
inline constexpr const char* kNoNextMove = QT_TRANSLATE_NOOP("Shelfy", "制限時間内に次の一手が見つかりませんでした");
inline constexpr const char* kCheckRunning = QT_TRANSLATE_NOOP("Shelfy", "この問題が解けるかどうか調べています…");
inline constexpr const char* kCheckCancel = QT_TRANSLATE_NOOP("Shelfy", "中止");
inline constexpr const char* kSolvableShortest = QT_TRANSLATE_NOOP("Shelfy", "この問題は解けます。\n最短%1手でクリアできます。");
inline constexpr const char* kSolvable = QT_TRANSLATE_NOOP("Shelfy", "この問題は解けます。\n%1手でクリアできる手順が見つかりました。");
inline constexpr const char* kAlreadyCleared = QT_TRANSLATE_NOOP("Shelfy", "この問題は最初からクリアの状態です。");
// The answer for one way the chains may fall; the game lets them fall its own way.
inline constexpr const char* kSolvableOneWay = QT_TRANSLATE_NOOP(
    "Shelfy", "%1手でクリアできる手順が見つかりました。\nただし連鎖の崩れ方は遊ぶたびに変わるため、\n実際のゲームでは同じ手順でクリアできるとは限りません。");
inline constexpr const char* kClearedOneWay = QT_TRANSLATE_NOOP(
    "Shelfy", "最初に起きる連鎖だけでクリアになる崩れ方が見つかりました。\nただし連鎖の崩れ方は遊ぶたびに変わるため、\n実際のゲームでは本を動かす必要があることがあります。");
inline constexpr const char* kUnsolvable = QT_TRANSLATE_NOOP("Shelfy", "この問題は解けません。\nどのように本を動かしてもクリアできません。");
inline constexpr const char* kUndecided =
    QT_TRANSLATE_NOOP("Shelfy", "制限時間内に解けるかどうか判定できませんでした。\n本の配置を変えてもう一度お試しください。");
}  // namespace texts

// "次の一手": selects the source of the next move through the click path and
// marks its target as the hint marks are drawn; a status text when no move
// is found within the budget. False when nothing was shown.
bool ShowNextMove(CShelfyView& view, const SolverBudget& budget);

// The answer to a finished check, as the player reads it.
QString SolvabilityText(const SolveResult& result);

// "解けるか確認": Solve on copies on a thread of its own; the window stays
// responsive, a progress dialog with a cancel button shows after half a
// second, and the answer comes through the asker. One check at a time.
class SolvabilityCheck : public QObject {
  Q_OBJECT

 public:
  explicit SolvabilityCheck(QWidget* dialogParent);
  // Stops a running check and waits for its thread.
  ~SolvabilityCheck() override;

  void SetBudget(const SolverBudget& budget) { m_budget = budget; }
  // False when a check already runs.
  bool Start(const CellArray& heights, const Random& generator, Asker& asker);
  bool Running() const { return m_worker.joinable(); }
  void Cancel();
  QProgressDialog* Progress() const { return m_progress; }

  static constexpr std::chrono::milliseconds kProgressDelay{500};

 signals:
  // After the answer was given, or after a cancel.
  void Finished();

 private:
  struct Shared {
    std::atomic<bool> cancel{false};
    SolveResult result;
  };
  void OnSolved();

  QWidget* m_dialogParent;
  SolverBudget m_budget;
  std::shared_ptr<Shared> m_shared;
  std::thread m_worker;
  Asker* m_asker = nullptr;
  QPointer<QProgressDialog> m_progress;
  bool m_cancelled = false;
};

}  // namespace shelfy
