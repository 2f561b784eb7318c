/*
 * Paints the scene back to front into a 1x image and, at a larger scale, enlarges the result pixel
 * by pixel into a second image. Render drives a paint: it remakes the images if they no longer
 * fit, sets the clip box, empties the text list, fills background and wallpaper, then has OnDraw
 * add the goal, board, cursor, character and cleared text. The drawing steps share the clip box,
 * which lets them skip hidden pictures, and the text list, which DrawText fills and Render replays
 * on the enlarged image.
 */
#include "renderer.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <optional>

#include "made_ahead.h"
#include "ui_text.h"

namespace shelfy {

namespace {

// The selection lights a cell only in phase Selected; a non-zero mark lights it in any phase.
bool Highlighted(const BoardState& s, int cell) {
  const bool selected = s.m_phase == Selected && CellIndex(s.m_selRow, s.m_selCol) == cell && s.HasSelection();
  return selected || s.m_cellMarks[cell] != 0;
}

// The set a book at level s of a stack of height v in cell c is drawn from.
const FrameList& BookSet(const Scene& scene, int c, int s, int v, bool& effect) {
  const BoardState& st = scene.state;
  const PictureSets& pics = scene.pictures;
  const bool top = s == v;
  if (Highlighted(st, c)) {
    // The flag is set here but never cleared, so the caller must pass it in as false.
    if (top) {
      effect = true;
      return pics.m_litBookFrames;
    }
    return st.m_hintShown ? pics.m_dimBookFrames : pics.m_bookFrames;
  }
  if (!st.m_hintShown) return pics.m_bookFrames;
  // During a selection an unmarked cell is dimmed whole, its top book included. Otherwise the top
  // stays plain over dim books: in a stack of 3, levels 1 and 2 are dim.
  if (st.m_phase == Selected && st.m_hintMarks[c] == 0) return pics.m_dimBookFrames;
  return top ? pics.m_bookFrames : pics.m_dimBookFrames;
}

// A pillar of the given height: capital on top, base at level 1.
int PillarLevelFrame(int n, int s, int height) {
  // The top is tested first, so a pillar of height 1 is a lone capital. Height 3 gives base,
  // shaft, capital from level 1 up.
  if (s == height) return PillarFrame(n, PillarPiece::kCapital);
  if (s == 1) return PillarFrame(n, PillarPiece::kBase);
  return PillarFrame(n, PillarPiece::kShaft);
}

}  // namespace

BoardRenderer::BoardRenderer() {
  m_font = QFont(QStringLiteral("IPAPGothic"));
  m_font.setPixelSize(12);
  m_font.setStyleHint(QFont::SansSerif);
  // Crisp at 12 pixels: the font's own hinting rather than the automatic one.
  m_font.setHintingPreference(QFont::PreferFullHinting);
}

namespace {

QImage BlankSurface(int width, int height) {
  // A size of 0 or less becomes 1, because a painter cannot open on an empty image. The 32-bit
  // format is what lets Enlarge treat scan lines as QRgb.
  QImage surface(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB32);
  surface.fill(Qt::black);
  return surface;
}

MadeAhead<QImage, QSize>& Prepared() {
  static MadeAhead<QImage, QSize> prepared;
  return prepared;
}

}  // namespace

std::function<void()> BoardRenderer::PrepareOffscreenSurface(int width, int height) {
  // The size is the key that Take must match. The job captures it by value since it may run after
  // this call has returned.
  return Prepared().Offer(QSize(width, height), [width, height] { return BlankSurface(width, height); });
}

void BoardRenderer::CreateOffscreenSurface(int width, int height) {
  // The requested size is kept, not the one BlankSurface may have raised to 1, so Render's
  // comparison still matches on the next paint.
  m_surfaceWidth = width;
  m_surfaceHeight = height;
  std::optional<QImage> ahead = Prepared().Take(QSize(width, height));
  m_surface = ahead && !ahead->isNull() ? std::move(*ahead) : BlankSurface(width, height);
  m_large = m_scale > 1 ? BlankSurface(width * m_scale, height * m_scale) : QImage();
}

void BoardRenderer::SetScale(int scale) {
  if (scale < 1 || scale == m_scale) return;
  m_scale = scale;
  // Dropping the enlarged image makes the next Render create one of the new size; at scale 1 none
  // is needed.
  m_large = QImage();
}

namespace {

// Each pixel of `box` in `from` as a square of scale x scale pixels of `to`.
void Enlarge(const QImage& from, QImage& to, const QRect& box, int scale) {
  // The box must lie inside `from`, and its scaled copy inside `to`. At scale 2, a box with left
  // 10 and width 3 fills 6 pixels from x 20 on.
  const int width = box.width() * scale;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(y)) + box.left();
    QRgb* first = reinterpret_cast<QRgb*>(to.scanLine(y * scale)) + box.left() * scale;
    QRgb* out = first;
    for (int x = 0; x < box.width(); ++x) out = std::fill_n(out, scale, in[x]);
    // The first enlarged line is complete by now, so the other scale - 1 lines are plain copies of
    // it.
    for (int k = 1; k < scale; ++k) {
      std::copy_n(first, width, reinterpret_cast<QRgb*>(to.scanLine(y * scale + k)) + box.left() * scale);
    }
  }
}

}  // namespace

void BoardRenderer::DrawWallpaper(QPainter& p, const QImage& wallpaper, int option) {
  // Besides having nothing to draw, a null image has width and height 0, with which the tiling
  // loops would never advance.
  if (wallpaper.isNull()) return;
  const int w = m_surfaceWidth;
  const int h = m_surfaceHeight;
  const int bw = wallpaper.width();
  const int bh = wallpaper.height();
  switch (option) {
    case kWallpaperStretched:
      // The cache key changes with the picture's contents, so a new wallpaper of the same size is
      // stretched afresh too.
      if (m_stretched.size() != QSize(w, h) || m_stretchedFrom != wallpaper.cacheKey()) {
        m_stretched = wallpaper.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        m_stretchedFrom = wallpaper.cacheKey();
      }
      p.drawImage(0, 0, m_stretched);
      break;
    case kWallpaperTiled:
      for (int y = 0; y < h; y += bh) {
        for (int x = 0; x < w; x += bw) {
          if (Visible(Rect{x, y, x + bw, y + bh})) p.drawImage(x, y, wallpaper);
        }
      }
      break;
    case kWallpaperCentred:
      // A wallpaper larger than the surface gets a negative offset and loses its edges evenly: 640
      // wide on 480 starts at -80.
      p.drawImage((w - bw) / 2, (h - bh) / 2, wallpaper);
      break;
    default:
      break;
  }
}

void BoardRenderer::DrawText(QPainter& p, int x, int y, const QString& text) {
  auto known = m_textSizes.find(text);
  if (known == m_textSizes.end()) {
    // Measuring shapes the text; the board shows only two, so keep their sizes.
    const QFontMetrics metrics(m_font);
    known = m_textSizes.insert(text, QSize(metrics.horizontalAdvance(text), metrics.height()));
  }
  // QRect's right and bottom are inclusive, Rect's exclusive, hence the + 1 below: a cell at x 3,
  // 30 wide, has right() 32 and ends at 33.
  const QRect cell(QPoint(x, y), *known);
  // Outside the clip box it would not reach the window anyway.
  if (!Visible(Rect{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1})) return;
  PaintTextCell(p, cell, text);
  // Kept in board pixels; Render's second painter does the scaling.
  if (m_scale > 1) m_texts.push_back({cell, text});
}

void BoardRenderer::PaintTextCell(QPainter& p, const QRect& cell, const QString& text) const {
  // Black on an opaque white cell, so a text reads alike over any picture.
  p.fillRect(cell, Qt::white);
  p.setFont(m_font);
  p.setPen(Qt::black);
  p.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

DrawRequests BoardRenderer::Render(const Scene& scene, int width, int height, const Rect& clipBox) {
  if (width != m_surfaceWidth || height != m_surfaceHeight || m_surface.isNull() ||
      (m_scale > 1 && m_large.isNull())) {
    CreateOffscreenSurface(width, height);
  }
  // Visible reads this box, so it must be set before anything is drawn.
  m_clipBox = clipBox;
  m_texts.clear();
  const QRect box = m_clipBox.IsEmpty() ? m_surface.rect()
                                        : QRect(m_clipBox.left, m_clipBox.top, m_clipBox.right - m_clipBox.left,
                                                m_clipBox.bottom - m_clipBox.top);
  DrawRequests requests;
  {
    // The enclosing block ends this painter before Enlarge reads the surface and before another
    // painter opens on the large image.
    QPainter p(&m_surface);
    // Pixels outside the clip box are never copied to the window, so there is
    // no need to renew them.
    if (!m_clipBox.IsEmpty()) p.setClipRect(box);
    p.fillRect(0, 0, width, height, scene.background);
    DrawWallpaper(p, scene.wallpaperSurface, scene.pictures.m_wallpaperOption);
    requests = OnDraw(p, scene);
  }
  if (m_scale > 1) {
    // The pictures as squares of pixels, the texts set anew at the larger
    // size. Nothing the board draws after a text overlaps it.
    const QRect inside = box & m_surface.rect();
    // The cut to the surface above keeps Enlarge from reading or writing outside the images when
    // the clip box reaches past the edge.
    if (!inside.isEmpty()) Enlarge(m_surface, m_large, inside, m_scale);
    QPainter p(&m_large);
    // Set before the painter is scaled, so it is given in enlarged pixels: at scale 2, a 30 x 40
    // box at (10, 20) becomes 60 x 80 at (20, 40).
    p.setClipRect(QRect(inside.topLeft() * m_scale, inside.size() * m_scale));
    p.scale(m_scale, m_scale);
    for (const auto& [cell, text] : m_texts) PaintTextCell(p, cell, text);
  }
  return requests;
}

namespace {

// Every frame list the board draws from holds the same strip.
bool HaveBooks(const PictureSets& pics) {
  // Frame numbers are worked out from the book strip's count and then used in the other sets, so
  // unequal counts could index past the end of one.
  const int n = pics.m_bookFrames.Count();
  return n >= kMinBookFrames && pics.m_litBookFrames.Count() == n && pics.m_dimBookFrames.Count() == n &&
         pics.m_goalBookFrames.Count() == n;
}

}  // namespace

DrawRequests BoardRenderer::OnDraw(QPainter& p, const Scene& scene) {
  DrawRequests requests;
  const BoardState& st = scene.state;
  const bool haveBooks = HaveBooks(scene.pictures);
  // Called even without usable book frames: the caption is then drawn alone.
  if (st.InPlay() && scene.goalShown && !scene.editMode) DrawGoal(p, scene, haveBooks);
  if (haveBooks) DrawBoard(p, scene, requests);
  DrawCursor(p, scene);
  if (!scene.editMode && scene.pictures.m_characterFrames.Count() >= kCharacterFrames) DrawCharacter(p, scene);
  if (st.m_phase == Cleared) DrawText(p, 3, 3, Tr(kClearedText));
  if (st.m_phase == Finished) requests.finishedStatus = true;
  return requests;
}

void BoardRenderer::DrawGoal(QPainter& p, const Scene& scene, bool haveBooks) {
  const BoardState& st = scene.state;
  if (haveBooks) {
    const FrameList& goal = scene.pictures.m_goalBookFrames;
    const int n = scene.pictures.m_bookFrames.Count();
    const int rotated = scene.rotated;
    // The goal frames are cut to size in their top-left corner.
    const QRect goalPart(0, 0, kGoalPictureSize, kGoalPictureSize);
    // Rising rows, columns and levels paint the far pictures first, so nearer ones cover them.
    for (int i = 0; i < kBoardSide; ++i) {
      for (int j = 0; j < kBoardSide; ++j) {
        const int v = st.m_target[CellIndex(MapViewIndex(i, rotated), MapViewIndex(j, rotated))];
        if (v < 0 && !st.m_pillarsShown) continue;
        const int height = v < 0 ? -v : v;
        for (int s = 1; s <= height; ++s) {
          const Point at = ProjectGoalCell(i, j, s);
          if (!Visible(PictureBox(at, kGoalPictureSize))) continue;
          // Books repeat every four levels, two frames apart: with rotated 0, levels 1 to 4 use
          // frames 0, 2, 4, 6 and level 5 uses 0 again.
          const int f = v > 0 ? rotated + 2 * ((s - 1) % 4) : PillarLevelFrame(n, s, height);
          p.drawImage(QPoint(at.x, at.y), goal.Frame(f), goalPart);
        }
      }
    }
  }
  // Works out to (1, 91), whichever way the board is turned.
  const Point caption = ProjectGoalCell(7, 1, 0);
  DrawText(p, caption.x, caption.y, Tr(kGoalCaption));
}

void BoardRenderer::DrawBoard(QPainter& p, const Scene& scene, DrawRequests& requests) {
  const BoardState& st = scene.state;
  const PictureSets& pics = scene.pictures;
  const int n = pics.m_bookFrames.Count();
  const int rotated = scene.rotated;
  const Viewpoint view{m_surfaceWidth, m_surfaceHeight, rotated};
  // The reverse of the order in which picking tries cells, so the picture seen on top is also the
  // one picked first. Keep the two in step.
  for (int i = 0; i < kBoardSide; ++i) {
    for (int j = 0; j < kBoardSide; ++j) {
      const int c = CellIndex(MapViewIndex(i, rotated), MapViewIndex(j, rotated));
      const int v = st.m_heights[c];
      if (v >= 1) {
        // The second bound keeps s - 1 inside the cell's book slots.
        for (int s = 1; s <= v && s <= kBookSlots; ++s) {
          // In a 480 x 340 client, display cell (0, 0) at level 1 lands at x = 66 + 144 = 210, y =
          // 9 + 98 - 13 = 94.
          const Point at = ProjectCell(view, i, j, s);
          if (!Visible(PictureBox(at, kPictureSize))) continue;
          // The editor shows plain books, whatever was dealt.
          const int f = scene.editMode ? rotated + 2 * ((s - 1) % 4) : BookFrame(st.m_books[c][s - 1], n, rotated);
          bool effect = false;
          const FrameList& set = BookSet(scene, c, s, v, effect);
          // Books outside the clip box were skipped above, so a partial paint asks for the effect
          // only if it renews the lit top book.
          if (effect) ++requests.selectEffects;
          p.drawImage(at.x, at.y, set.Frame(f));
        }
      } else if (v < 0 && st.m_pillarsShown) {
        // A highlighted pillar is lit over its full height, unlike a stack of books, where only
        // the top is.
        const FrameList& set = Highlighted(st, c) ? pics.m_litBookFrames : pics.m_bookFrames;
        for (int s = 1; s <= -v; ++s) {
          const Point at = ProjectCell(view, i, j, s);
          if (!Visible(PictureBox(at, kPictureSize))) continue;
          p.drawImage(at.x, at.y, set.Frame(PillarLevelFrame(n, s, -v)));
        }
      }
    }
  }
}

void BoardRenderer::DrawCursor(QPainter& p, const Scene& scene) {
  const BoardState& st = scene.state;
  const Viewpoint view{m_surfaceWidth, m_surfaceHeight, scene.rotated};
  const Rect box = CursorBox(st.m_heights, view, scene.cursor, st.m_pillarsShown != 0);
  if (box.IsEmpty() || !Visible(box)) return;
  // Drawn over nearer stacks too, so a hidden cell still shows where it is.
  const bool floor = CursorLevel(st.m_heights, view, scene.cursor, st.m_pillarsShown != 0) == 0;
  p.drawImage(box.left, box.top, CursorOutline(floor));
}

void BoardRenderer::DrawCharacter(QPainter& p, const Scene& scene) {
  const BoardState& st = scene.state;
  // Frames: cheering, worried while a pillar is about to move, resting.
  int k = 2;
  const bool cheering = st.m_cheer == 1 || st.m_cheer == 2;
  // Cheering wins over worry. In phase Cleared it also needs a chain above 0; without one the
  // pillar test below decides.
  if (cheering && (st.InPlay() || (st.m_phase == Cleared && st.m_chain > 0))) {
    k = 0;
  } else if (st.m_pillarMoveDue == 1 || st.m_pillarMoveState > 0) {
    k = 1;
  }
  const QImage& frame = scene.pictures.m_characterFrames.Frame(k);
  // In a 480 x 340 client this is (416, 286): 64 pixels from the right edge, with a 54-pixel frame
  // standing on the bottom.
  const Point at{m_surfaceWidth - kCharacterSquare, m_surfaceHeight - kCharacterFrameSize};
  if (Visible(Rect{at.x, at.y, at.x + frame.width(), at.y + frame.height()})) p.drawImage(at.x, at.y, frame);
}

}  // namespace shelfy
