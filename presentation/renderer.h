// Draws the whole scene (background, wallpaper, goal display, board,
// character, texts) into an off-screen surface of the client size, enlarged
// by the board's scale; the view copies the part that needs renewing to the
// window.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QImage>
#include <QRect>

#include <functional>
#include <utility>
#include <vector>

#include "board_cursor.h"
#include "board_state.h"
#include "engine_host.h"
#include "picture_sets.h"
#include "projection.h"

class QPainter;

namespace shelfy {

inline constexpr const char* kGoalCaption = QT_TRANSLATE_NOOP("Shelfy", "目標");
inline constexpr const char* kClearedText = QT_TRANSLATE_NOOP("Shelfy", "やったクリアだ！(Enterキーでスキップ)");
inline constexpr const char* kFinishedStatus = QT_TRANSLATE_NOOP("Shelfy", "F2キーを押して新規ゲーム開始");

// What a paint reads. The renderer only reads the game; the view tells the
// engine when a paint is done.
struct Scene {
  const BoardState& state;
  const PictureSets& pictures;
  const QImage& wallpaperSurface;
  int rotated = 0;
  bool editMode = false;
  bool goalShown = true;
  QColor background;
  // The keyboard cursor is the view's, not the game's.
  BoardCursor cursor;
};

// What a draw asks of the view.
struct DrawRequests {
  int selectEffects = 0;        // the select effect, once per highlighted top book drawn
  bool finishedStatus = false;  // show kFinishedStatus in the status bar
};

class BoardRenderer {
 public:
  BoardRenderer();

  // The returned job makes a black surface of that size wherever it runs;
  // the next CreateOffscreenSurface of that size, on any renderer, takes it
  // (waiting for it if need be) instead of making one. Start-up runs the
  // job beside the window being built. A job that never runs costs nothing.
  static std::function<void()> PrepareOffscreenSurface(int width, int height);
  // Sizes are the board's own; the surface has `scale` times as many pixels
  // each way.
  void CreateOffscreenSurface(int width, int height);
  // Every picture pixel becomes a square of scale x scale surface pixels,
  // and texts are set at scale times their size. Takes effect with the
  // next paint.
  void SetScale(int scale);
  int Scale() const { return m_scale; }
  // Everything of a paint up to the copy to the window: remakes the surface
  // when the client size changed, fills background and wallpaper and draws.
  // The clip box is in board pixels; an empty one renews the whole surface.
  DrawRequests Render(const Scene& scene, int width, int height, const Rect& clipBox);
  DrawRequests OnDraw(QPainter& surface, const Scene& scene);

  // What the window shows: the scene at the scale.
  const QImage& Surface() const { return m_scale > 1 ? m_large : m_surface; }
  const QFont& TextFont() const { return m_font; }

  int m_surfaceWidth = 0;
  int m_surfaceHeight = 0;
  Rect m_clipBox;

 private:
  bool Visible(const Rect& box) const { return m_clipBox.IsEmpty() || Intersects(box, m_clipBox); }
  void DrawWallpaper(QPainter& p, const QImage& wallpaper, int option);
  void DrawGoal(QPainter& p, const Scene& scene, bool haveBooks);
  void DrawBoard(QPainter& p, const Scene& scene, DrawRequests& requests);
  void DrawCharacter(QPainter& p, const Scene& scene);
  void DrawCursor(QPainter& p, const Scene& scene);
  void DrawText(QPainter& p, int x, int y, const QString& text);
  void PaintTextCell(QPainter& p, const QRect& cell, const QString& text) const;

  // The scene at 1x, and enlarged when the scale is larger.
  QImage m_surface;
  QImage m_large;
  int m_scale = 1;
  // The texts of this paint, set again at the larger size.
  std::vector<std::pair<QRect, QString>> m_texts;
  QFont m_font;
  QHash<QString, QSize> m_textSizes;
  // The stretched wallpaper for the current size, made once per size and picture.
  QImage m_stretched;
  qint64 m_stretchedFrom = 0;
};

}  // namespace shelfy
