#include "shelfy_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <cmath>
#include <ctime>

#include "board_scale.h"
#include "design_settings.h"
#include "first_paint.h"
#include "resource_paths.h"
#include "ui_text.h"

namespace shelfy {

CShelfyView::CShelfyView(PictureSets& pictures, const QStringList& arguments, QWidget* parent)
    : QWidget(parent),
      m_game(*this, m_random),
      m_pictures(pictures),
      m_design(pictures),
      m_messageBoxes(this),
      m_asker(&m_messageBoxes),
      m_records(WireRecords()),
      m_editor(WireEditor()) {
  setFixedSize(kClientWidth, kClientHeight);
  setFocusPolicy(Qt::StrongFocus);
  // Every paint renews its whole area from the off-screen surface.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  connect(&m_gameTimer, &GameClock::Tick, this, &CShelfyView::OnGameTimer);
  m_gameTimer.SetQuietTicks([this](int limit) {
    // Such a tick paints off screen first.
    if (m_game.RepaintPending() && !CanPaintNow()) return 0;
    return m_game.QuietTicks(limit);
  });

  m_sound.SetMusicOn(m_settings.ReadSwitch(Setting::kBgm));
  m_sound.SetEffectsOn(m_settings.ReadSwitch(Setting::kSound));
  m_game.SetBeginnerMode(m_settings.ReadSwitch(Setting::kBeginner));
  m_game.SetGoalShown(m_settings.ReadSwitch(Setting::kGoal));
  m_pictures.m_designChanged = {};
  m_design.BuildDefaultPictures();
  HandOverBookStrip();
  m_random.Seed(static_cast<std::uint32_t>(std::time(nullptr)));
  if (arguments.size() > 1) m_records.SetStartupProblem(arguments.at(1));
}

CShelfyView::~CShelfyView() {
  m_gameTimer.Stop();
  m_settings.WriteSwitch(Setting::kGoal, m_game.PlayersGoalShown());
  m_settings.WriteSwitch(Setting::kBgm, m_sound.MusicOn());
  m_settings.WriteSwitch(Setting::kSound, m_sound.EffectsOn());
  m_settings.WriteSwitch(Setting::kBeginner, m_game.BeginnerMode());
}

void CShelfyView::ToggleMusic() {
  m_sound.ToggleMusic();
  m_settings.WriteSwitch(Setting::kBgm, m_sound.MusicOn());
}

void CShelfyView::ToggleEffects() {
  m_sound.ToggleEffects();
  m_settings.WriteSwitch(Setting::kSound, m_sound.EffectsOn());
}

void CShelfyView::ToggleGoal() {
  m_game.ToggleGoal();
  m_settings.WriteSwitch(Setting::kGoal, m_game.PlayersGoalShown());
}

void CShelfyView::SetBeginnerMode(bool beginner) {
  m_game.SetBeginnerMode(beginner);
  m_settings.WriteSwitch(Setting::kBeginner, beginner);
}

void CShelfyView::OnInitialUpdate() {
  // Loading the sound libraries would slow the first window down: the
  // device gets ready once the window is on the screen, and the first
  // game's tune starts then.
  m_sound.Start();
  AfterFirstPaint(this, [this] { m_sound.Prepare(); });
  m_design.RestoreDesign(ReadStoredDesign(m_settings));
  HandOverBookStrip();
  if (m_renderer.Surface().isNull()) m_renderer.CreateOffscreenSurface(BoardWidth(), BoardHeight());
  m_records.StartupRead();
}

bool CShelfyView::SetBoardScale(int scale, StoreScale store) {
  if (!ValidBoardScale(scale)) return false;
  if (store == StoreScale::kYes) m_settings.WriteInt(Setting::kBoardScale, scale);
  if (scale == m_scale) return true;
  const int boardWidth = BoardWidth();
  const int boardHeight = BoardHeight();
  m_scale = scale;
  m_renderer.SetScale(scale);
  setFixedSize(boardWidth * scale, boardHeight * scale);
  update();
  return true;
}

int CShelfyView::StoredBoardScale() const {
  const int stored = m_settings.ReadInt(Setting::kBoardScale);
  return ValidBoardScale(stored) ? stored : kMinBoardScale;
}

void CShelfyView::SetAsker(RecordsAsker* asker) { m_asker = asker ? asker : &m_messageBoxes; }

bool CShelfyView::LoadDesignFile(int kind, const QString& path) {
  if (!m_design.LoadDesignFile(kind, path)) return false;
  StoreDesignFile(m_settings, kind, path);
  HandOverBookStrip();
  update();
  return true;
}

void CShelfyView::HandOverBookStrip() {
  const int n = m_pictures.m_bookFrames.Count();
  // Without a usable strip the game still deals books the default way.
  m_game.SetBookImageCount(n >= kMinBookFrames ? n : kDefaultBookImageCount);
}

Scene CShelfyView::MakeScene() const {
  const BoardState& s = State();
  return Scene{s,
               m_pictures,
               m_design.WallpaperSurface(),
               m_rotated,
               s.m_editMode != 0,
               s.m_goalShown != 0,
               palette().color(QPalette::Window),
               m_keyboard.Cursor()};
}

PickScene CShelfyView::MakePickScene() const {
  const BoardState& s = State();
  return PickScene{CurrentViewpoint(), s.m_heights, m_design.Masks(), s.m_editMode != 0, s.m_pillarsShown != 0};
}

std::vector<Hit> CShelfyView::HitsAt(int px, int py) const { return HitList(MakePickScene(), px, py); }

void CShelfyView::HandleDrawRequests(const DrawRequests& requests) {
  for (int k = 0; k < requests.selectEffects; ++k) PlayEffect(resources::kSelectEffect);
  if (requests.finishedStatus) SetStatusText(kFinishedStatus);
}

void CShelfyView::paintEvent(QPaintEvent* event) {
  m_inPaintEvent = true;
  const QRect area = event->rect();
  // Every board pixel the area touches; the surface has the view's own size.
  const int k = m_scale;
  const Rect clip{area.left() / k, area.top() / k, (area.right() + k) / k, (area.bottom() + k) / k};
  const DrawRequests requests = m_renderer.Render(MakeScene(), BoardWidth(), BoardHeight(), clip);
  {
    QPainter painter(this);
    // On a high-DPI screen the painter scales by the device pixel ratio;
    // without smoothing that is nearest neighbour, so the pictures stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, m_renderer.Surface(), area);
  }
  ++m_paintCount;
  m_keyboard.AfterPaint();
  HandleDrawRequests(requests);
  m_game.OnPainted();
  m_inPaintEvent = false;
}

void CShelfyView::PaintOffscreen() {
  HandleDrawRequests(m_renderer.Render(MakeScene(), BoardWidth(), BoardHeight(), Rect{}));
  ++m_paintCount;
  m_keyboard.AfterPaint();
  m_game.OnPainted();
}

bool CShelfyView::CanPaintNow() const {
  const QWindow* handle = window()->windowHandle();
  return isVisible() && handle && handle->isExposed();
}

void CShelfyView::OnGameTimer() {
  // An update() never paints a window that cannot show; draw off screen so
  // the step waiting for that paint still goes on.
  if (m_game.RepaintPending() && !CanPaintNow()) PaintOffscreen();
  m_game.GameTick();
}

const Game& CShelfyView::Present() const {
  m_gameTimer.CatchUp();
  m_gameTimer.Unsettle();
  return m_game;
}

void CShelfyView::SetRotated(bool rotated) {
  m_rotated = rotated ? 1 : 0;
  RequestRepaintAll();
}

void CShelfyView::StartGameTimer(TickPeriod period) { m_gameTimer.Start(static_cast<int>(period)); }

void CShelfyView::StopGameTimer() { m_gameTimer.Stop(); }

void CShelfyView::RequestRepaint(const Rect& rect) {
  if (rect.IsEmpty()) return;
  const int k = m_scale;
  update(QRect(rect.left * k, rect.top * k, (rect.right - rect.left) * k, (rect.bottom - rect.top) * k));
}

void CShelfyView::RequestRepaintCells(std::span<const CellLevel> boxes) {
  RequestRepaint(CellBoxesRect(CurrentViewpoint(), boxes));
}

void CShelfyView::RequestRepaintCharacter() { RequestRepaint(CharacterRepaintBox(BoardWidth(), BoardHeight())); }

void CShelfyView::RequestRepaintAll() { update(); }

void CShelfyView::RepaintNow() {
  // The engine goes on right after this returns, so the paint and its chain
  // step must have happened by then, whether or not the window can show it.
  const int before = m_paintCount;
  if (!m_inPaintEvent && CanPaintNow()) repaint();
  if (m_paintCount == before) {
    PaintOffscreen();
    update();
  }
}

void CShelfyView::CommandStatesChanged() {
  // A cleared or closed board has no stack left to mark, and the game the
  // editor gives back is not the board the outline was put on: the next
  // arrow key shows it again.
  const BoardState& s = State();
  const bool noGame = s.m_phase == Cleared || s.m_phase == Finished;
  const bool editor = s.m_editMode != 0;
  if ((noGame && !m_sawNoGame) || (m_sawEditor && !editor)) m_keyboard.Hide();
  m_sawNoGame = noGame;
  m_sawEditor = editor;
  emit CommandStatesMayHaveChanged();
}

void CShelfyView::SetStatusText(const std::string& text) {
  m_statusSource = text;
  m_statusText = Tr(text.c_str());
  emit StatusTextChanged(m_statusText);
}

void CShelfyView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::LanguageChange) return;
  m_records.UpdateWindowTitle();
  m_keyboard.Retranslate();
  if (!m_statusSource.empty()) SetStatusText(std::string(m_statusSource));
  // The goal caption and the cleared text are drawn in the board.
  update();
}

bool CShelfyView::AskYesNo(const std::string& question) {
  return m_asker->AskYesNo(Tr(question.c_str()));
}

void CShelfyView::LeaveEditor(bool ask) { m_editor.ToggleEditMode(ask); }

void CShelfyView::ForgetProblemFile() { m_records.ForgetProblemFile(); }

void CShelfyView::RecordFinishedGame(int score, int maxChain) { m_records.RecordFinishedGame(score, maxChain); }

void CShelfyView::mouseReleaseEvent(QMouseEvent* event) {
  // The widget's own and the global position are rounded to whole logical
  // pixels; at a scale factor of 2 that moves a click on the right or bottom
  // half of a pixel one pixel on. The position in the window keeps the fraction.
  QPointF at = event->scenePosition() - mapTo(window(), QPointF(0, 0));
  // An event made by hand may carry its local position as the scene position.
  if (std::abs(at.x() - event->position().x()) >= 1 || std::abs(at.y() - event->position().y()) >= 1) {
    at = event->position();
  }
  // The board pixel under the point, as at 1x.
  const int px = static_cast<int>(std::floor(at.x() / m_scale));
  const int py = static_cast<int>(std::floor(at.y() / m_scale));
  // Qt hands the release to the widget that got the press; only releases
  // over the view count.
  if (px < 0 || py < 0 || px >= BoardWidth() || py >= BoardHeight()) return;
  // A mouse player does not see the keyboard cursor.
  m_keyboard.Hide();
  if (event->button() == Qt::LeftButton) {
    m_game.ClickBoard(HitsAt(px, py));
  } else if (event->button() == Qt::RightButton) {
    m_game.RightClick();
  } else {
    QWidget::mouseReleaseEvent(event);
  }
}

void CShelfyView::keyPressEvent(QKeyEvent* event) {
  if (!m_keyboard.KeyPress(*event)) QWidget::keyPressEvent(event);
}

void CShelfyView::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  switch (event->key()) {
    case Qt::Key_F2:
      // Unlike the menu item, the key works whatever the enable flag says.
      m_game.StartGame(StartQuestion::kAsk, StartLayout::kGenerate);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      m_game.SkipCollapse();
      break;
    default:
      QWidget::keyReleaseEvent(event);
      break;
  }
}

}  // namespace shelfy
