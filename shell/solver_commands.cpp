#include "solver_commands.h"

#include "asker.h"
#include "shelfy_view.h"
#include "ui_text.h"

namespace shelfy {

namespace {

// The check in the editor may take its time; the player can cancel it.
SolverBudget EditorCheckBudget() {
  SolverBudget b;
  b.maxTime = std::chrono::milliseconds(10'000);
  return b;
}

}  // namespace

bool ShowNextMove(CShelfyView& view, const SolverBudget& budget) {
  Game& game = view.Engine();
  const std::optional<SolverMove> move = NextSolverMove(view.State(), view.Generator(), budget);
  if (!move) {
    view.SetStatusText(texts::kNoNextMove);
    return false;
  }
  // A selection of the player's own gives way, as the right button does.
  if (view.State().m_phase == Selected) game.RightClick();
  const CellPos s = move->source;
  game.ClickBoard({Hit{s.row, s.col, view.State().HeightAt(s)}});
  if (!(view.State().m_phase == Selected && view.State().m_selRow == s.row && view.State().m_selCol == s.col)) {
    return false;
  }
  game.MarkHintTarget(move->target);
  return true;
}

QString SolvabilityText(const SolveResult& result) {
  switch (result.answer) {
    case SolveAnswer::kCleared:
      // The problem is played later, with a generator of its own: only what
      // holds however the chains fall is said as a fact.
      if (result.moves.empty()) return Tr(result.clearsEveryWay ? texts::kAlreadyCleared : texts::kClearedOneWay);
      return Tr(result.shortestEveryWay ? texts::kSolvableShortest
                : result.clearsEveryWay ? texts::kSolvable
                                        : texts::kSolvableOneWay)
          .arg(static_cast<qsizetype>(result.moves.size()));
    case SolveAnswer::kCannot:
      return Tr(texts::kUnsolvable);
    case SolveAnswer::kUnknown:
      break;
  }
  return Tr(texts::kUndecided);
}

SolvabilityCheck::SolvabilityCheck(QWidget* dialogParent)
    : m_dialogParent(dialogParent), m_budget(EditorCheckBudget()) {}

SolvabilityCheck::~SolvabilityCheck() {
  if (m_shared) m_shared->cancel = true;
  if (m_worker.joinable()) m_worker.join();
  delete m_progress;
}

bool SolvabilityCheck::Start(const CellArray& heights, const Random& generator, Asker& asker) {
  if (Running()) return false;
  m_asker = &asker;
  m_cancelled = false;
  m_shared = std::make_shared<Shared>();
  SolverBudget budget = m_budget;
  budget.cancel = &m_shared->cancel;
  budget.proveEveryWay = true;

  auto* progress = new QProgressDialog(Tr(texts::kCheckRunning),
                                       Tr(texts::kCheckCancel), 0, 0, m_dialogParent);
  progress->setWindowTitle(QString::fromUtf8(kProgramTitle));
  progress->setAccessibleName(progress->labelText());
  progress->setWindowModality(Qt::WindowModal);
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  progress->setMinimumDuration(static_cast<int>(kProgressDelay.count()));
  // The first value starts the half-second wait before the dialog shows.
  progress->setValue(0);
  connect(progress, &QProgressDialog::canceled, this, &SolvabilityCheck::Cancel);
  m_progress = progress;

  // The thread gets copies and the shared block; the answer comes back as a
  // queued call, dropped with this object.
  const CellArray target = FlatTarget(heights);
  // The destructor joins the thread, so this object outlives it.
  m_worker = std::thread([this, shared = m_shared, heights, target, generator, budget] {
    shared->result = Solve(heights, target, generator, budget);
    QMetaObject::invokeMethod(this, &SolvabilityCheck::OnSolved, Qt::QueuedConnection);
  });
  return true;
}

void SolvabilityCheck::Cancel() {
  if (!m_shared || m_cancelled) return;
  m_cancelled = true;
  m_shared->cancel = true;
}

void SolvabilityCheck::OnSolved() {
  if (m_worker.joinable()) m_worker.join();
  if (m_progress) {
    m_progress->disconnect(this);
    m_progress->close();
    m_progress->deleteLater();
  }
  const SolveResult result = m_shared->result;
  const bool cancelled = m_cancelled;
  m_shared.reset();
  if (!cancelled && m_asker) m_asker->Notify(SolvabilityText(result));
  emit Finished();
}

}  // namespace shelfy
