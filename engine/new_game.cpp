// Starting a game: the questions, the reset, the random position and the deal.
#include "game.h"

namespace shelfy {

int Game::RandomBookImage() {
  const int pictures = (m_bookImageCount - kPillarFrames) / 2;
  return 2 * (m_random.Next() % (pictures > 0 ? pictures : 1));
}

bool Game::StartGame(StartQuestion question, StartLayout layout) {
  FactsWatch watch(*this);
  const bool ask = question == StartQuestion::kAsk;
  if (m_s.InPlay()) {
    if (m_s.m_editMode) {
      if (m_s.m_editChangeLevel > 0 && ask && !m_host.AskYesNo(texts::kAbandonEdit)) return false;
      m_host.LeaveEditor(ask);
      // Its own question declined: the editor stays, and so does its board.
      if (m_s.m_editMode) return false;
    } else if (ask && !m_host.AskYesNo(texts::kAbandonGame)) {
      return false;
    }
  }
  // A half-resolved move or chain step, or the collapse, is not cut short.
  if (NewGameWaits()) return false;

  m_host.MusicGameStarted();
  ResetForNewGame();
  if (layout == StartLayout::kGenerate) {
    m_host.ForgetProblemFile();
    GeneratePosition();
  }
  DealBooks();
  StartGameTick();
  return true;
}

bool Game::StartLoadedGame(const CellArray& heights, const CellArray& target) {
  FactsWatch watch(*this);
  if (NewGameWaits()) return false;
  for (int v : heights) {
    if (v != kPillar && (v < 0 || v > kMaxHeight)) return false;
  }
  m_s.m_heights = heights;
  m_s.m_target = target;
  return StartGame(StartQuestion::kDontAsk, StartLayout::kLoaded);
}

void Game::ResetForNewGame() {
  m_s.m_cheer = 0;
  m_s.m_scoringStarted = 0;
  m_s.m_undoStage = 0;
  m_s.m_chainsEnabled = 1;
  m_s.m_cellMarks.fill(0);
  ClearSelection();
  m_s.m_chain = m_s.m_maxChain = m_s.m_maxChainBefore = 0;
  m_s.m_chainPending = 0;
  m_s.m_phase = Idle;
  m_s.m_hintShown = 0;
  m_host.ResetViewpoint();
  m_s.m_pillarsShown = 1;
  m_s.m_undoAvailable = 0;
  m_s.m_hidePillarsEnabled = 1;
  m_s.m_viewpointEnabled = 1;
  m_s.m_deviation = m_s.m_bestDeviation = 0;
  m_s.m_flatScore = m_s.m_chainScore = 0;
  m_s.m_pillarTicks = m_s.m_pillarWait = m_s.m_pillarMoveState = 0;
  m_s.m_pillarMoveDue = 0;
  m_repaintPending = 0;
  m_host.StopGameTimer();
}

void Game::GeneratePosition() {
  do {
    m_s.m_heights.fill(1);
    for (auto& slots : m_s.m_books) slots.fill(0);
    int placed = 0;
    while (placed < kPillarsPerGame) {
      const int col = m_random.Below(kBoardSide);
      const int row = m_random.Below(kBoardSide);
      int& v = m_s.m_heights[CellIndex(row, col)];
      if (v == 1) {
        v = kPillar;
        ++placed;
      }
    }
  } while (CountOpenRegions(m_s.m_heights) != 1);

  int count = 0;
  for (int i = 0; i < kCellCount; ++i) {
    if (m_s.m_heights[i] == kPillar) {
      m_s.m_target[i] = kPillar;
    } else {
      m_s.m_target[i] = m_s.m_goal[i];
      count += m_s.m_goal[i] - 1;
    }
  }
  const int limit = count * 19 / 20;

  // Mostly in neighbouring pairs, so that the start is rough but not random noise.
  int added = 0;
  while (added < count) {
    const int c = m_random.Below(kCellCount);
    // Row from the remainder and column from the quotient, the other way round
    // from CellIndex: a seed stands for one board, so this order is fixed.
    const int row = c % kBoardSide;
    const int col = c / kBoardSide;
    int& v = m_s.m_heights[CellIndex(row, col)];
    if (added < limit) {
      const bool below = m_random.Next() % 2 == 0;
      const int pr = below ? row + 1 : row;
      const int pc = below ? col : col + 1;
      if (!OnBoard(pr, pc)) continue;
      int& w = m_s.m_heights[CellIndex(pr, pc)];
      if (v >= 1 && v <= 5 && w >= 1 && w <= 5) {
        ++v;
        ++w;
        added += 2;
      }
    } else if (v >= 0 && v <= 5) {
      ++v;
      ++added;
    }
  }
}

void Game::DealBooks() {
  const int images = m_bookImageCount - kPillarFrames;
  const int pictures = images / 2 > 0 ? images / 2 : 1;
  m_s.m_pairUse.assign(images > 0 ? images : 2, 0);
  int books = 0;
  for (int v : m_s.m_heights) {
    if (v > 0) books += v;
  }
  // Every picture may repeat up to k times; k grows for crowded positions so
  // the deal always ends.
  int k = 1;
  while (k * pictures < books) ++k;
  for (int i = 0; i < kCellCount; ++i) {
    m_s.m_startHeights[i] = m_s.m_heights[i];
    for (int s = 0; s < m_s.m_heights[i]; ++s) {
      int image = 0;
      do {
        image = RandomBookImage();
      } while (m_s.m_pairUse[image] + m_s.m_pairUse[image + 1] >= k);
      ++m_s.m_pairUse[image];
      m_s.m_books[i][s] = image;
    }
  }
}

void Game::StartGameTick() {
  m_s.m_gameTickActive = 1;
  m_s.m_pace = m_s.m_paceBefore = 0;
  m_host.StartGameTimer(TickPeriod::kPlay);
  m_host.RequestRepaintAll();
  ChainSearch();
}

}  // namespace shelfy
