// Clicks on the board: selecting, judging and accepting a move.
#include <cstdlib>

#include "game.h"
#include "move_rules.h"

namespace shelfy {

std::string MoveResultText(int result) {
  switch (result) {
    case kMoveHeightRule:
      return SHELFY_TEXT("Shelfy", "高さの差が２以下のとき移動できます。");
    case kMoveNotSmooth:
      return SHELFY_TEXT("Shelfy", "段差が１以下のとき延長線上に一度に移動できます。");
    case kMoveNotInLine:
      return SHELFY_TEXT("Shelfy", "先に選んだ本の隣りまたは延長線上のみ移動できます。");
    case kMoveOverfull:
      return SHELFY_TEXT("Shelfy", "高さ8より高く本を積み上げることはできません。");
    // Results with no rule to explain, kMoveRefused among them, give an empty text, so TryMove
    // leaves the status line blank.
    default:
      return "";
  }
}

void Game::AdvanceEditChangeLevel(int step) {
  // Once at the top the level stays there: undo cannot take it back.
  if (m_s.m_editChangeLevel < kMaxEditChangeLevel) m_s.m_editChangeLevel += step;
}

void Game::ClickBoard(const std::vector<Hit>& hits) {
  FactsWatch watch(*this);
  // A count above 1 means an accepted move is still under way; AcceptMove sets it to the path
  // length, 2.
  if (m_s.m_pendingSteps > 1) return;
  if (m_s.m_chainPending && !m_s.m_editMode) return;
  if (m_s.m_pillarMoveState != 0) return;

  // Pillars can be picked only in the editor; a hit list from elsewhere that
  // names one is treated as the view would have built it.
  std::vector<Hit> usable;
  usable.reserve(hits.size());
  for (const Hit& h : hits) {
    if (!OnBoard(h.row, h.col)) continue;
    if (m_s.m_heights[CellIndex(h.row, h.col)] < 0 && !(m_s.m_editMode && m_s.m_pillarsShown)) continue;
    usable.push_back(h);
  }

  m_s.m_chain = 0;
  if (m_s.m_phase == Idle) {
    // Selecting uses the first usable hit alone, while TryMove may go on to later hits when one
    // breaks a rule.
    if (!usable.empty()) SelectCell(usable.front());
  } else if (m_s.m_phase == Selected) {
    TryMove(usable);
  }
}

void Game::SelectCell(const Hit& hit) {
  const CellPos b{hit.row, hit.col};
  const int v = Value(b);
  m_s.m_maxChainBefore = m_s.m_maxChain;
  if (v >= 0) {
    // The first stack picked after a reset takes the board's deviation as both current and best
    // value and zeroes the scores; later picks skip this.
    if (!m_s.m_scoringStarted) {
      m_s.m_deviation = DeviationFromFlat(m_s.m_heights);
      m_s.m_bestDeviation = m_s.m_deviation;
      m_s.m_flatScore = m_s.m_flatScoreBefore = 0;
      m_s.m_chainScore = m_s.m_chainScoreBefore = 0;
      m_s.m_scoringStarted = 1;
    }
    // Picking a stack takes stage 0 to 1 and stage 2 to 3; AcceptMove takes 1 to 2 and leaves 3 as
    // it is.
    if (m_s.m_undoStage == 0) m_s.m_undoStage = 1;
    else if (m_s.m_undoStage == 2) m_s.m_undoStage = 3;
    m_s.m_selRow = b.row;
    m_s.m_selCol = b.col;
    ComputeHintMarks();
  } else {
    m_s.m_scoringStarted = 1;
    m_s.m_selRow = b.row;
    m_s.m_selCol = b.col;
  }
  SetStatus("");
  m_s.m_phase = Selected;
  m_s.m_undoAvailable = 1;
  m_s.m_path[0] = b;
  m_s.m_pathLength = 1;
  m_s.m_pendingSteps = 1;
}

// Tries the hits in order until one settles the click: a swap, an accepted move, the selected cell
// itself, a pillar, or a refusal because the source is empty. A hit that breaks another rule
// leaves its message and passes the turn to the next.
void Game::TryMove(const std::vector<Hit>& hits) {
  const CellPos sel{m_s.m_selRow, m_s.m_selCol};
  if (!OnBoard(sel.row, sel.col)) return;
  for (const Hit& hit : hits) {
    const CellPos t{hit.row, hit.col};
    const int v = Value(t);
    if (v >= 0) {
      SetStatus("");
      const MoveResult r = CheckMove(sel, t);
      if (r == kMoveSwap) {
        std::swap(m_s.m_heights[CellIndex(sel)], m_s.m_heights[CellIndex(t)]);
        ClearSelection();
        m_s.m_phase = Idle;
        m_host.RepaintNow();
        return;
      }
      if (r == kMoveAccepted) {
        AcceptMove();
        return;
      }
      // JudgeMove does not count the source as in line with itself, so a second click on the
      // selected stack arrives here and ends in UndoCommand, as RightClick does.
      if (t == sel) {
        UndoCommand();
        return;
      }
      SetStatus(MoveResultText(r));
      if (r == kMoveRefused) return;
    } else {
      if (t == sel) {
        m_s.m_phase = Idle;
        m_s.m_hintShown = 0;
        SetStatus("");
        m_s.m_path[0] = t;
        m_s.m_pathLength = 1;
        m_s.m_pendingSteps = 1;
      }
      return;
    }
  }
}

// Judges without changing the game, so CanMove can ask at no cost to the position. Full onto full
// is reported even out of line, a wrong height only when the cells are in line.
MoveResult Game::JudgeMove(CellPos s, CellPos t) const {
  const int vs = Value(s);
  const int vt = Value(t);
  if (vs == kPillar) return kMoveSwap;
  const MoveResult heights = HeightRule(vs, vt);
  if (heights == kMoveOverfull) return heights;
  const int dr = t.row - s.row;
  const int dc = t.col - s.col;
  if (std::abs(dr) + std::abs(dc) == 1) {
    if (heights != kMoveAccepted) return heights;
  } else if ((dr == 0) != (dc == 0)) {
    if (heights != kMoveAccepted) return heights;
    const int stepR = (dr > 0) - (dr < 0);
    const int stepC = (dc > 0) - (dc < 0);
    // The step from the source onto the first cell between is not compared.
    CellPos prev{s.row + stepR, s.col + stepC};
    // With a source of 5 and the cells 3, 4, 4 up to the target, the drop is 1 and the steps 3 to
    // 4 and 4 to 4 are smooth, so the move stands although 5 to 3 falls by 2.
    while (!(prev == t)) {
      const CellPos next{prev.row + stepR, prev.col + stepC};
      if (!SmoothStep(Value(prev), Value(next))) return kMoveNotSmooth;
      prev = next;
    }
  } else {
    return kMoveNotInLine;
  }
  // An empty source passes the height rule against an empty target (drop 0) but has no book to
  // move.
  if (vs == 0) return kMoveRefused;
  return kMoveAccepted;
}

bool Game::CanMove(CellPos source, CellPos target) const {
  return JudgeMove(source, target) == kMoveAccepted;
}

MoveResult Game::CheckMove(CellPos source, CellPos target) {
  const MoveResult r = JudgeMove(source, target);
  if (r == kMoveAccepted) {
    m_s.m_path[0] = source;
    m_s.m_path[1] = target;
    m_s.m_pathLength = 2;
    TakeUndoSnapshot();
  }
  return r;
}

void Game::AcceptMove() {
  if (!m_s.m_editMode) {
    m_s.m_flatScoreBefore = m_s.m_flatScore;
    m_s.m_chainScoreBefore = m_s.m_chainScore;
  }
  if (m_s.m_undoStage == 1) m_s.m_undoStage = 2;
  AdvanceEditChangeLevel(+1);
  // This only schedules the move: no height changes here, and ClickBoard ignores clicks while the
  // count is above 1.
  m_s.m_pendingSteps = m_s.m_pathLength;
  ClearSelection();
  SetStatus("");
  if (!m_s.m_pillarsShown && !m_s.m_editMode) {
    m_s.m_pillarsShown = 1;
    m_host.RepaintNow();
  }
}

void Game::RightClick() {
  FactsWatch watch(*this);
  if (m_s.m_phase == Selected) UndoCommand();
}

}  // namespace shelfy
