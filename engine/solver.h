// Plans a clearing sequence for a position whose pillars stay put (beginner
// mode, the problem editor), on the engine's own rules, chains included.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "board_state.h"
#include "random.h"

namespace shelfy {

struct SolverMove {
  CellPos source;
  CellPos target;
  friend bool operator==(const SolverMove&, const SolverMove&) = default;
};

enum class SolveAnswer {
  kCleared,  // moves clears the board
  kCannot,   // every reachable position was explored and none is cleared
  kUnknown,  // the budget ran out first
};

struct SolverBudget {
  // Positions generated, over all stages of the search.
  std::int64_t maxNodes = 20'000'000;
  // Zero means no limit.
  std::chrono::milliseconds maxTime{1000};
  std::size_t maxMemoryBytes = std::size_t{128} << 20;
  // Positions spent looking for a shorter sequence once one is found, as a
  // multiple of those spent finding it; 0 answers with the first.
  int polish = 4;
  // Checked as often as the clock; set from another thread to stop early.
  const std::atomic<bool>* cancel = nullptr;
  // Where the chains picked between different shapes on the way, spend what
  // is left of the budget on showing that the answer holds however they pick
  // (clearsEveryWay, shortestEveryWay): a game put in play later has a
  // generator of its own.
  bool proveEveryWay = false;
};

struct SolveResult {
  SolveAnswer answer = SolveAnswer::kUnknown;
  std::vector<SolverMove> moves;
  // The heights the game will show once each move has settled, chains
  // resolved; where the game shows others, its chains picked differently
  // and the rest of the plan no longer holds.
  std::vector<CellArray> positions;
  // No shorter clearing sequence exists for this generator state.
  bool shortest = false;
  // However the chains pick, whatever generator the game has: these moves
  // clear the board, in some games before the last (no moves: it settles
  // cleared before the first), and, for the second, no game is cleared
  // sooner. Set only where shown; false for kCannot, which is not about
  // moves.
  bool clearsEveryWay = false;
  bool shortestEveryWay = false;
  std::int64_t nodes = 0;
  double seconds = 0;
  // When the first sequence was found, before any shortening.
  double firstSeconds = 0;
  std::size_t firstLength = 0;
};

// Chains pick their shape with the generator, so the plan is made with a copy
// of it in the state it has now: a game that goes on from here with the same
// generator replays the moves exactly. Where the game's draws may differ from
// the copy, plan again after every move.
//
// heights: 0..8 or kPillar per cell; target: the cleared board (kPillar at the
// pillars). Chain shapes standing in the given position resolve first, as they
// do when such a position is put in play. Solve shares nothing with any
// game, so it may run beside the user-interface thread when it is handed
// copies of the heights, target and generator taken on that thread.
SolveResult Solve(const CellArray& heights, const CellArray& target, const Random& generator,
                  const SolverBudget& budget = {});

// The first move of a clearing sequence for the game's position, if one is
// found within the budget. Whether a game may ask (settled, in play) is the
// caller's rule: the command that shows the next move is enabled only then.
std::optional<SolverMove> NextSolverMove(const BoardState& state, const Random& generator,
                                         const SolverBudget& budget = {});

const char* SolveAnswerName(SolveAnswer answer);

}  // namespace shelfy
