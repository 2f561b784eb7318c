// The problem editor: the game view turned into a workbench for problem
// files. Entering keeps the game in play aside; leaving puts it back exactly.
// Moves in the editor are the engine's own (it knows m_editMode); this adds
// entering and leaving and the change level of the two change commands; the
// commands' rules are the command table's.
#pragma once

#include <QString>

#include <functional>

#include "board_state.h"
#include "engine_host.h"

namespace shelfy {

class Game;

namespace texts {
inline constexpr const char* kStartFromGame = "現在プレー中のゲームを元にして問題を作成しますか？";
inline constexpr const char* kDiscardEdit = "現在編集中のファイルを破棄してもよいですか？";
inline constexpr const char* kSelectBookFirst = "高さ4の本を選択してから、もう一度実行してください";
inline constexpr const char* kMakeHeightFour = "本の高さを4にしてから再度実行してください。";
inline constexpr const char* kSelectPillarFirst = "まず石柱を選択してから、もう一度実行してください";
}  // namespace texts

// What the editor needs from the view around it.
struct EditorWiring {
  BoardState& state;
  Game& game;
  // The game timer, repaints, status texts and questions.
  EngineHost& host;
  QString& problemPath;
  QString& problemTitle;
  Byte& goalShown;
  std::function<void()> updateWindowTitle;
  // Entering stops and closes the tune when it plays; leaving starts it
  // again when the game in play goes on.
  std::function<void()> musicEditorEntered;
  std::function<void()> musicEditorLeft;
};

class ProblemEditor {
 public:
  explicit ProblemEditor(EditorWiring wiring);

  // Enters the editor when it is off and leaves it when it is on; `ask`
  // allows the questions. False when nothing changed: the leave question
  // declined, or entering while a problem file is open in play or while a
  // move, chain step, pillar movement or the collapse is still to be
  // carried out (it would land on the editor's board).
  bool ToggleEditMode(bool ask);
  void OnChangeToPillar();
  void OnChangeToBook();

  bool Active() const { return m_w.state.m_editMode != 0; }

 private:
  bool Enter(bool ask);
  bool Leave(bool ask);
  void RaiseChangeLevel();

  EditorWiring m_w;
  // The game in play while the editor is on.
  BoardState m_kept;
  Byte m_keptGoalShown = 0;
  QString m_savedPlayPath;
  QString m_savedPlayTitle;
};

}  // namespace shelfy
