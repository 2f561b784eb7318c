// The game view: owns the game, draws it and turns mouse and keys into
// engine calls. It is the engine's host.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <span>

#include "board_state.h"
#include "editor.h"
#include "engine_host.h"
#include "game.h"
#include "game_clock.h"
#include "keyboard_play.h"
#include "picture_sets.h"
#include "projection.h"
#include "random.h"
#include "records.h"
#include "records_asker.h"
#include "renderer.h"
#include "settings_store.h"
#include "sound_control.h"

namespace shelfy {

class CShelfyView : public QWidget, public EngineHost {
  Q_OBJECT

 public:
  // `arguments` as the program got them; the first one after the program
  // name is a problem file to open at start.
  CShelfyView(PictureSets& pictures, const QStringList& arguments, QWidget* parent = nullptr);
  ~CShelfyView() override;

  // The first initial update: custom pictures, the off-screen surface and
  // the first game.
  void OnInitialUpdate();

  // Questions go here; null restores the message boxes.
  void SetAsker(RecordsAsker* asker);
  RecordsAsker& Questions() { return *m_asker; }

  // A custom picture for the design kind; false and nothing changed when the
  // file is refused. An accepted file is named in the settings store.
  bool LoadDesignFile(int kind, const QString& path);
  // Back to the built-in design.
  void ResetDesign();
  // The design dialog; what OK accepted is in use at once.
  void OnChangeDesign();

  // Every look at the game first brings its ticks up to date.
  const BoardState& State() const { return Present().State(); }
  Game& Engine() { return const_cast<Game&>(Present()); }
  const Game& Engine() const { return Present(); }
  Random& Generator() { return m_random; }
  GameRecords& Records() { return m_records; }
  const GameRecords& Records() const { return m_records; }
  ProblemEditor& Editor() { return m_editor; }
  // The game timer; the frame pauses it while the window cannot be seen.
  GameClock& Clock() { return m_gameTimer; }
  DesignPictures& Design() { return m_design; }
  const DesignPictures& Design() const { return m_design; }
  const BoardRenderer& Renderer() const { return m_renderer; }
  const QString& StatusText() const { return m_statusText; }
  // The board keeps its own pixels whatever its scale: projection, picking
  // and repaint boxes are all in them.
  Viewpoint CurrentViewpoint() const { return Viewpoint{BoardWidth(), BoardHeight(), m_rotated}; }
  int BoardWidth() const { return width() / m_scale; }
  int BoardHeight() const { return height() / m_scale; }
  // Each board pixel as a square of `scale` logical pixels, 1 to 4; anything
  // else is refused. The view takes the larger size at once; the choice is
  // stored unless it only gives way to a screen too small for it.
  enum class StoreScale { kYes, kNo };
  bool SetBoardScale(int scale, StoreScale store = StoreScale::kYes);
  int BoardScale() const { return m_scale; }
  // The stored choice; 1 when none or out of range.
  int StoredBoardScale() const;
  // Renews a box of board pixels on the screen.
  void RequestRepaint(const Rect& rect);
  // The board turned by 180 degrees. Selection and marks are kept in board
  // coordinates and stay as they are.
  bool Rotated() const { return m_rotated != 0; }
  void SetRotated(bool rotated);
  std::vector<Hit> HitsAt(int px, int py) const;
  // The tune, the effects and their two switches.
  // The four game switches. Each is stored the moment the player changes it,
  // so no end of the program (a signal, a lost display, the end of the
  // session) loses one; the end of the view stores all four again.
  void ToggleMusic();
  void ToggleEffects();
  void ToggleGoal();
  void SetBeginnerMode(bool beginner);

  SoundControl& Sound() { return m_sound; }
  const SoundControl& Sound() const { return m_sound; }
  KeyboardPlay& Keyboard() { return m_keyboard; }

  // EngineHost
  void StartGameTimer(TickPeriod period) override;
  void StopGameTimer() override;
  void RequestRepaintCells(std::span<const CellLevel> boxes) override;
  void RequestRepaintCharacter() override;
  void RequestRepaintAll() override;
  void RepaintNow() override;
  void SetStatusText(const std::string& text) override;
  bool AskYesNo(const std::string& question) override;
  void MusicGameStarted() override { m_sound.MusicGameStarted(); }
  void MusicClearedStep() override { m_sound.MusicClearedStep(); }
  void ResetViewpoint() override { m_rotated = 0; }
  void LeaveEditor(bool ask) override;
  void ForgetProblemFile() override;
  void RecordFinishedGame(int score, int maxChain) override;
  void CommandStatesChanged() override;

 signals:
  void StatusTextChanged(const QString& text);
  // The game or the open problem changed something the command rules read.
  void CommandStatesMayHaveChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  Scene MakeScene() const;
  PickScene MakePickScene() const;
  void HandleDrawRequests(const DrawRequests& requests);
  void PlayEffect(const char* file) { m_sound.PlayEffect(file); }
  // The engine deals from the book strip in use.
  void HandOverBookStrip();
  // Draws into the off-screen surface alone and finishes the chain step, for
  // when the window cannot paint (hidden, minimised, not yet exposed).
  void PaintOffscreen();
  bool CanPaintNow() const;
  void OnGameTimer();
  // The game as it is now: the ticks the clock slept through have run, and
  // the next ones run at their own times until it asks again.
  const Game& Present() const;
  RecordsWiring WireRecords();  // view_records.cpp
  EditorWiring WireEditor();    // view_records.cpp

  Random m_random;
  Game m_game;
  SoundControl m_sound{m_game.State()};
  int m_rotated = 0;
  int m_scale = 1;
  SettingsStore m_settings;
  PictureSets& m_pictures;
  DesignPictures m_design;
  BoardRenderer m_renderer;
  DialogAsker m_messageBoxes;
  RecordsAsker* m_asker;
  GameRecords m_records;
  ProblemEditor m_editor;
  // Catching up runs ticks, which a look at the game needs as well.
  mutable GameClock m_gameTimer;
  QString m_statusText;
  std::string m_statusSource;  // as the game gave it, for another language
  int m_paintCount = 0;
  bool m_inPaintEvent = false;
  KeyboardPlay m_keyboard{*this};
  // What the cursor last saw: a board with no game, the editor.
  bool m_sawNoGame = false;
  bool m_sawEditor = false;
};

}  // namespace shelfy
