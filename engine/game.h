// Every rule of the puzzle, acting on one BoardState through one host.
#pragma once

#include <string>
#include <vector>

#include "board_state.h"
#include "engine_host.h"
#include "random.h"

namespace shelfy {

enum MoveResult : int {
  kMoveSwap = 2,
  kMoveAccepted = 1,
  kMoveRefused = 0,
  kMoveHeightRule = -1,
  kMoveNotSmooth = -2,
  kMoveNotInLine = -3,
  kMoveOverfull = -5,
};

// One entry of a click's hit list: a board cell and the level whose picture
// lies under the point, nearest first.
struct Hit {
  int row = 0;
  int col = 0;
  int level = 0;
};

// The status text that explains a refusal; empty for codes that show none.
std::string MoveResultText(int result);

namespace texts {
inline constexpr const char* kAbandonGame = "現在のゲームを中断して\n新しいゲームを開始しますか？";
inline constexpr const char* kAbandonEdit = "現在編集中のデータを破棄し\n新しいゲームを開始しますか？";
}  // namespace texts

// Who is asked before a game in play is abandoned.
enum class StartQuestion { kAsk, kDontAsk };
// Whether a new position is generated or the one already on the board (a
// loaded problem) is played.
enum class StartLayout { kGenerate, kLoaded };

class Game {
 public:
  Game(BoardState& state, EngineHost& host, Random& random);

  // Settings the view hands over.
  bool BeginnerMode() const { return m_beginnerMode; }
  void SetBeginnerMode(bool on) { m_beginnerMode = on; }
  // Images in the book strip in use: two per book picture, then the pillar.
  int BookImageCount() const { return m_bookImageCount; }
  void SetBookImageCount(int count) { m_bookImageCount = count; }

  BoardState& State() { return m_s; }
  const BoardState& State() const { return m_s; }

  // Clicks and moves.
  void ClickBoard(const std::vector<Hit>& hits);
  MoveResult CheckMove(CellPos source, CellPos target);
  bool CanMove(CellPos source, CellPos target) const;
  // Right-button release: cancels a selection, nothing else.
  void RightClick();

  // The timer-driven resolution.
  void GameTick();
  void GameStep();
  void ChainSearch();
  void FinishChainStep();
  // Closes the repaint handshake after every paint of the view.
  void OnPainted();
  // Enter key: empties the board during the collapse.
  void SkipCollapse();

  // New games. True when a game was started.
  bool StartGame(StartQuestion question, StartLayout layout);
  // A problem position in play: heights and target as given, books dealt.
  // Refused (false, nothing changed) while a move or chain step is unresolved
  // or the collapse runs.
  bool StartLoadedGame(const CellArray& heights, const CellArray& target);
  int RandomBookImage();

  // Undo and hint.
  void TakeUndoSnapshot();
  void RestoreUndoSnapshot();
  void UndoCommand();
  // Undo's enable state: the flag, and nothing left half resolved.
  bool UndoEnabled() const;
  void ComputeHintMarks();
  void ToggleHint();

  // Stone pillars.
  void PillarStep();

  void BuildShapes();
  bool ShapeMatches(int shape, int row, int col) const;
  // Box of a shape in rows x columns.
  static void ShapeBox(int shape, int& rows, int& cols);

  // True while a book, a chain step or a pillar movement is still unresolved.
  bool Busy() const;
  // True while a move or chain step is half resolved or the collapse runs:
  // no new game may cut in then.
  bool Unresolved() const;

 private:
  int Value(CellPos p) const { return m_s.m_heights[CellIndex(p)]; }
  void SetStatus(const std::string& text);
  void SelectCell(const Hit& hit);
  void TryMove(const std::vector<Hit>& hits);
  void AcceptMove();
  MoveResult JudgeMove(CellPos source, CellPos target) const;
  void ClearSelection() { m_s.m_selRow = m_s.m_selCol = -1; }
  void RepaintBoxes(std::initializer_list<CellLevel> boxes);
  void AdvanceEditChangeLevel(int step);
  void StepSelectionRedraw();
  void StepCarryBook();
  void StepChain();
  void StepCollapse();
  void ExecuteChainStep();
  void EnterClear();
  void FinishGame();
  void ResetForNewGame();
  void GeneratePosition();
  void DealBooks();
  void StartGameTick();
  void PillarTimer();
  bool PillarSearch();
  void PillarCarryOut();
  void RepaintPillarCells();

  BoardState& m_s;
  EngineHost& m_host;
  Random& m_random;
  bool m_beginnerMode = true;
  int m_bookImageCount = kDefaultBookImageCount;
};

}  // namespace shelfy
