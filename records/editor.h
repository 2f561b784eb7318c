// The problem editor: the game view turned into a workbench for problem
// files. The engine keeps the game in play aside and changes the editor's
// board; this adds the questions on the way in and out, the open problem's
// handover and the tune.
#pragma once

#include <QtGlobal>

#include <functional>

#include "engine_host.h"

namespace shelfy {

class Game;
class GameRecords;

namespace texts {
inline constexpr const char* kStartFromGame = QT_TRANSLATE_NOOP("Shelfy", "現在プレー中のゲームを元にして問題を作成しますか？");
inline constexpr const char* kDiscardEdit = QT_TRANSLATE_NOOP("Shelfy", "現在編集中のファイルを破棄してもよいですか？");
}  // namespace texts

// What the editor needs from the view around it.
struct EditorWiring {
  Game& game;
  // The questions.
  EngineHost& host;
  GameRecords& records;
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

  bool Active() const;

 private:
  bool Enter(bool ask);
  bool Leave(bool ask);

  EditorWiring m_w;
};

}  // namespace shelfy
