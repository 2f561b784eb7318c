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

// Marks a text the host shows translated; the translation tools read the
// name, the engine has nothing to do with it.
#define SHELFY_TEXT(context, text) text

namespace texts {
inline constexpr const char* kSelectBookFirst = SHELFY_TEXT("Shelfy", "高さ4の本を選択してから、もう一度実行してください");
inline constexpr const char* kMakeHeightFour = SHELFY_TEXT("Shelfy", "本の高さを4にしてから再度実行してください。");
inline constexpr const char* kSelectPillarFirst = SHELFY_TEXT("Shelfy", "まず石柱を選択してから、もう一度実行してください");
inline constexpr const char* kAbandonGame = SHELFY_TEXT("Shelfy", "現在のゲームを中断して\n新しいゲームを開始しますか？");
inline constexpr const char* kAbandonEdit = SHELFY_TEXT("Shelfy", "現在編集中のデータを破棄し\n新しいゲームを開始しますか？");
}  // namespace texts

// Who is asked before a game in play is abandoned.
enum class StartQuestion { kAsk, kDontAsk };
// Whether a new position is generated or the one already on the board (a
// loaded problem) is played.
enum class StartLayout { kGenerate, kLoaded };

// What the commands' enable and check rules read from the game. The host
// hears of every change of it through CommandStatesChanged.
struct CommandFacts {
  int phase = -1;
  bool editMode = false;
  bool newGameEnabled = false;
  bool undoEnabled = false;
  bool hidePillarsEnabled = false;
  bool viewpointEnabled = false;
  bool pillarsShown = false;
  bool hintShown = false;
  bool goalShown = false;
  bool beginnerMode = false;
  bool settled = false;
  friend bool operator==(const CommandFacts&, const CommandFacts&) = default;
};

class Game {
 public:
  Game(EngineHost& host, Random& random);

  // Settings the view hands over.
  bool BeginnerMode() const { return m_beginnerMode; }
  void SetBeginnerMode(bool on);
  // Images in the book strip in use: two per book picture, then the pillar.
  int BookImageCount() const { return m_bookImageCount; }
  void SetBookImageCount(int count) { m_bookImageCount = count; }

  // The position, for reading. Every change goes through the methods below.
  const BoardState& State() const { return m_s; }
  // An animation step waits for the paint it asked for.
  bool RepaintPending() const { return m_repaintPending != 0; }

  // Clicks and moves.
  void ClickBoard(const std::vector<Hit>& hits);
  MoveResult CheckMove(CellPos source, CellPos target);
  bool CanMove(CellPos source, CellPos target) const;
  // Right-button release: cancels a selection, nothing else.
  void RightClick();

  // The timer-driven resolution.
  void GameTick();
  // How many of the next GameTick calls, up to `limit`, would change nothing
  // but the game's own tick counters, tell the host nothing and draw nothing
  // from the generator, provided nothing else reaches the game meanwhile. A
  // host may run that many late and together; the tick after them is the
  // first that may matter.
  int QuietTicks(int limit) const;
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
  // Shows one target of the selected stack as the hint marks are drawn.
  void MarkHintTarget(CellPos target);

  // Stone pillars.
  void PillarStep();

  void BuildShapes();
  bool ShapeMatches(int shape, int row, int col) const;
  // Box of a shape in rows x columns.
  static void ShapeBox(int shape, int& rows, int& cols);

  // A book, a chain step or a pillar movement is still being carried out:
  // clicks and undo wait for it.
  bool Moving() const;
  // A move or chain step is half resolved, or the collapse runs: a new game
  // or a loaded problem would cut it short, so they wait. A pillar movement
  // may be dropped with the old board.
  bool NewGameWaits() const;
  // Nothing is left to carry out and no collapse runs: the board is what the
  // player sees and commands that take the whole board may act on it.
  bool Settled() const { return !Moving() && m_s.m_phase != Cleared; }

  CommandFacts Facts() const;

  // Display switches.
  void TogglePillarsShown();
  void ToggleGoal();
  void SetGoalShown(bool shown);
  // The goal display as the player set it: the editor turns it off for its
  // own board, the game kept aside keeps the player's choice.
  bool PlayersGoalShown() const { return (m_s.m_editMode ? m_kept : m_s).m_goalShown != 0; }
  // The game's ticks do no work while a modal dialog of the view is open;
  // pauses nest.
  void PauseTicks();
  void ResumeTicks();

  // The problem editor. Entering keeps the game in play aside inside the
  // engine and turns the editor's switches on; the board follows with
  // LayOutEditorBoard, once the player has been asked where to start from.
  // Refused (false) unless Settled().
  bool EnterEditor();
  // Whether the game kept aside was in play, so it can be the editor's start.
  bool KeptGameInPlay() const { return m_kept.InPlay(); }
  // The editor's board: the kept game's starting arrangement or a flat one.
  void LayOutEditorBoard(bool fromKeptGame);
  // Puts the kept game back exactly as it was; nothing the editor's moves
  // touched leaks into it.
  void LeaveEditor();
  // An arrangement read into the editor replaces its board.
  void LoadEditorBoard(const CellArray& heights);
  // The selected stack of height 4 becomes a pillar, the selected pillar a
  // stack of 4; anything else explains itself in the status text.
  void ChangeToPillar();
  void ChangeToBooks();
  // The board after its problem was closed: flat in the editor, empty with no
  // game in play outside it.
  void ClearBoard();
  // The board was just stored: there is nothing to undo back to.
  void DropUndo();

 private:
  // Held by every public operation that may change the facts; the outermost
  // one tells the host when they did.
  class FactsWatch {
   public:
    explicit FactsWatch(Game& game) : m_game(game) { ++m_game.m_watchDepth; }
    ~FactsWatch();
    FactsWatch(const FactsWatch&) = delete;
    FactsWatch& operator=(const FactsWatch&) = delete;

   private:
    Game& m_game;
  };

  void TellFacts();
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
  // A due pillar movement may take its next step now.
  bool PillarStepAllowed() const;
  int QuietPillarTicks(int limit) const;
  bool PillarSearch();
  void PillarCarryOut();
  void RepaintPillarCells();

  // Scratch games of the engine and tests set positions up directly.
  friend struct GameAccess;

  BoardState m_s;
  // The game in play while the editor is on.
  BoardState m_kept;
  EngineHost& m_host;
  Random& m_random;
  bool m_beginnerMode = true;
  int m_bookImageCount = kDefaultBookImageCount;
  // The paint handshake belongs to the running view, not to a position: a
  // position put back (leaving the editor) never changes it.
  Byte m_repaintPending = 0;
  Byte m_inStep = 0;
  int m_tickPauses = 0;
  int m_watchDepth = 0;
  CommandFacts m_toldFacts;
  Byte m_tickActiveBeforePause = 0;
};

// Write access to a game's position, for the engine's own scratch games and
// for tests that set up a position no short sequence of moves reaches.
struct GameAccess {
  static BoardState& Position(Game& game) { return game.m_s; }
  static Byte& RepaintPending(Game& game) { return game.m_repaintPending; }
};

}  // namespace shelfy
