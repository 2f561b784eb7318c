// The one game position and the board queries several layers share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace shelfy {

inline constexpr int kBoardSide = 6;
inline constexpr int kCellCount = 36;
inline constexpr int kMaxHeight = 8;
inline constexpr int kPillar = -8;
inline constexpr int kFlatHeight = 4;
inline constexpr int kPillarsPerGame = 9;
inline constexpr int kBookSlots = 8;
inline constexpr int kShapeCount = 16;
inline constexpr int kMaxMatches = kShapeCount * kCellCount;
inline constexpr int kPathCapacity = 12;
// A book strip ends with the three pillar pieces: capital, shaft, base.
inline constexpr int kPillarFrames = 3;
inline constexpr int kDefaultBookImageCount = 2 * 32 + kPillarFrames;
// The highest the editor's change level climbs.
inline constexpr int kMaxEditChangeLevel = 2;

enum GamePhase : int {
  Idle = 0,
  Selected = 1,
  Cleared = 3,
  Finished = 4,
};

// A game is in play: Idle or Selected.
constexpr bool PhaseInPlay(int phase) { return phase == Idle || phase == Selected; }

using Byte = std::uint8_t;
using CellArray = std::array<int, kCellCount>;
using CellFlags = std::array<Byte, kCellCount>;
using BookSlots = std::array<std::array<int, kBookSlots>, kCellCount>;

struct CellPos {
  int row = -1;
  int col = -1;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

struct Match {
  int row = 0;
  int col = 0;
  int shape = 0;
  friend bool operator==(const Match&, const Match&) = default;
};

constexpr int CellIndex(int row, int col) { return row * kBoardSide + col; }
constexpr int CellIndex(CellPos p) { return CellIndex(p.row, p.col); }
constexpr bool OnBoard(int row, int col) {
  return row >= 0 && row < kBoardSide && col >= 0 && col < kBoardSide;
}

struct BoardState {
  // Board
  CellArray m_heights{};
  BookSlots m_books{};
  CellArray m_goal{};
  CellArray m_target{};
  CellArray m_startHeights{};
  CellArray m_undoHeights{};
  BookSlots m_undoBooks{};
  CellArray m_undoTarget{};  // kept with the snapshot so undoing a pillar movement stays winnable

  // Selection and move
  int m_phase = Finished;
  int m_selRow = -1;
  int m_selCol = -1;
  std::array<CellPos, kPathCapacity> m_path{};
  int m_pathLength = 0;
  int m_pendingSteps = 0;
  CellFlags m_cellMarks{};
  CellFlags m_hintMarks{};
  Byte m_hintShown = 0;
  Byte m_pillarsShown = 1;
  // The small copy of the target in the corner.
  Byte m_goalShown = 1;

  // Problem editor
  Byte m_editMode = 0;
  int m_editChangeLevel = 0;

  // Chains
  Byte m_chainsEnabled = 1;
  std::array<CellArray, kShapeCount> m_shapes{};
  int m_shapeCount = 0;
  std::array<Match, kMaxMatches> m_matches{};
  int m_matchCount = 0;
  int m_chosenMatch = 0;
  Byte m_chainPending = 0;
  int m_chainPhase = 0;
  int m_chain = 0;
  int m_maxChain = 0;
  int m_maxChainBefore = 0;

  // Score
  Byte m_scoringStarted = 0;
  int m_deviation = 0;
  int m_bestDeviation = 0;
  int m_flatScore = 0;
  int m_flatScoreBefore = 0;
  int m_chainScore = 0;
  int m_chainScoreBefore = 0;
  int m_pace = 0;
  int m_paceBefore = 0;
  int m_cheer = 0;
  int m_cheerTick = 0;

  // Stone-pillar movement
  int m_pillarTicks = 0;
  Byte m_pillarMoveDue = 0;
  int m_pillarMoveState = 0;
  int m_pillarWait = 0;
  std::array<CellPos, 3> m_pillarMoveCells{};

  // Game step bookkeeping
  Byte m_gameTickActive = 0;
  int m_undoStage = 0;
  Byte m_undoAvailable = 0;
  std::vector<int> m_pairUse;

  // Command enable flags the engine switches
  Byte m_newGameEnabled = 1;
  Byte m_hidePillarsEnabled = 0;
  Byte m_viewpointEnabled = 0;

  BoardState();

  int Score() const { return m_flatScore + m_chainScore; }
  bool InPlay() const { return PhaseInPlay(m_phase); }
  bool HasSelection() const { return m_selRow >= 0 && m_selCol >= 0; }
  int HeightAt(CellPos p) const { return m_heights[CellIndex(p)]; }

  friend bool operator==(const BoardState&, const BoardState&) = default;
};

// True when every cell equals its target entry.
bool IsCleared(const CellArray& heights, const CellArray& target);
// The board an arrangement clears to: kFlatHeight on every open cell, the
// pillars where they stand.
CellArray FlatTarget(const CellArray& heights);
// Sum of (4 - h)^2 over the open cells; pillars add nothing.
int DeviationFromFlat(const CellArray& heights);
// Number of 4-connected regions of non-pillar cells.
int CountOpenRegions(const CellArray& heights);
// The same regions, numbered from 0 in the order their first cells come
// row by row; -1 on pillars. Returns how many there are.
int LabelOpenRegions(const CellArray& heights, CellArray& region);

}  // namespace shelfy
