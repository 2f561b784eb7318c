/*
 * Paints small board positions off screen and compares single pixels of the result with the
 * colours of the fixture pictures. A test sets up the fixture's state, settings and view flags,
 * and Render bundles them into a Scene for the fixture's renderer. Board, Goal, Pixel and
 * ExpectText then read the surface that the last paint left, so a changed field shows there after
 * another Render. The returned DrawRequests tells what a paint asks of its caller besides pixels.
 * The last test works without the fixture and covers surfaces prepared on another thread.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <chrono>
#include <functional>
#include <thread>

#include "renderer.h"
#include "support/fixture_pictures.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

// The alpha byte is FF because QImage::pixel returns opaque values for an RGB32 surface; the tests
// compare whole values, alpha included.
constexpr QRgb kBackground = 0xFF0A141E;
constexpr QRgb kYellow = 0xFFFFFF00;
// What dimming puts on alternate pixels. It is one step above black, so a dimmed pixel can be told
// from a plain black one.
constexpr QRgb kDim = 0xFF010101;
// The default paint size. Board projects with these two numbers, and the character's box is found
// from them at W - 64, H - 54.
constexpr int W = 480;
constexpr int H = 340;

// Text pixels: black, or the dark greys of its smoothed edges.
bool DarkGrey(QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 80; }

// Fixture strip of 11 frames: books 0..7 (four pairs), then capital 8, shaft 9, base 10.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    test::UseFixtures(m_design);
    m_sets.m_wallpaperOption = -1;  // no wallpaper unless a test asks
    m_state.m_phase = Idle;
    // A goal of four books per cell over an empty board. Goal checks build on the 4: it makes
    // level 4 the top book of the goal display.
    m_state.m_target.fill(4);
    m_state.m_heights.fill(0);
  }

  // Books are given bottom first, and levels count from 1: Stack(2, 2, {0, 2, 4}) sets height 3
  // with book 4 at level 3. Entries above the new height keep whatever they held.
  void Stack(int row, int col, std::vector<int> books) {
    const int c = CellIndex(row, col);
    m_state.m_heights[c] = static_cast<int>(books.size());
    for (std::size_t s = 0; s < books.size(); ++s) m_state.m_books[c][s] = books[s];
  }

  // The scene is put together afresh on each call, so a test changes a member and calls again. The
  // default Rect asks for a whole paint; a filled one limits the paint to that box.
  DrawRequests Render(const Rect& clip = Rect{}, int width = W, int height = H) {
    const Scene scene{m_state, m_sets, m_design.WallpaperSurface(), m_rotated, m_edit, m_goalShown,
                      QColor::fromRgb(kBackground), m_cursor};
    return m_renderer.Render(scene, width, height, clip);
  }

  // Pixel (dx, dy) of the picture box of display cell (i, j) at level s.
  QRgb Board(int i, int j, int s, int dx, int dy) const {
    // Takes display cells, not state cells: with m_rotated set, state cell (0, 0) is found at (5,
    // 5). The projection assumes a W by H paint at scale 1 made with the current m_rotated, so
    // turn the view, render, then read.
    const Point p = ProjectCell(Viewpoint{W, H, m_rotated}, i, j, s);
    return m_renderer.Surface().pixel(p.x + dx, p.y + dy);
  }
  QRgb Goal(int i, int j, int s, int dx = 8, int dy = 8) const {
    // The goal display's position does not depend on the window size or the viewpoint, but i and j
    // are still display cells and turn with the board.
    const Point p = ProjectGoalCell(i, j, s);
    return m_renderer.Surface().pixel(p.x + dx, p.y + dy);
  }
  QRgb Pixel(int x, int y) const { return m_renderer.Surface().pixel(x, y); }

  // The text, black on white in the board font, is exactly what shows there.
  void ExpectText(int x, int y, const QString& text) const {
    const QFontMetrics metrics(m_renderer.TextFont());
    const QSize size(metrics.horizontalAdvance(text), metrics.height());
    // Guards against a font that yields no usable widths: with an almost empty size the comparison
    // below would pass without looking at anything.
    ASSERT_GT(size.width(), 6 * text.size());
    QImage reference(size, QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
      // The inner scope ends the painter before the reference image is read.
      QPainter p(&reference);
      p.setFont(m_renderer.TextFont());
      p.setPen(Qt::black);
      p.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
    }
    int dark = 0;
    for (int ry = 0; ry < size.height(); ++ry) {
      for (int rx = 0; rx < size.width(); ++rx) {
        // Compares whole pixel values, so the smoothed edges of the letters must match as well as
        // their black cores.
        ASSERT_EQ(Pixel(x + rx, y + ry), reference.pixel(rx, ry)) << text.toStdString() << " at " << rx << "," << ry;
        dark += DarkGrey(reference.pixel(rx, ry));
      }
    }
    // More than ten dark pixels per character on average; otherwise two blank white cells would
    // count as matching text.
    EXPECT_GT(dark, 10 * text.size());
    // The white cell ends where the text ends.
    EXPECT_NE(Pixel(x + size.width(), y + 1), qRgb(255, 255, 255));
  }

  // Must stay above m_design, which is constructed from it: members are initialised in declaration
  // order.
  PictureSets m_sets;
  DesignPictures m_design{m_sets};
  BoardState m_state;
  BoardRenderer m_renderer;
  int m_rotated = 0;
  bool m_edit = false;
  bool m_goalShown = false;
  BoardCursor m_cursor;
};

// On the top book (dx + dy even, odd) and on the part of the book below it
// that shows (dx + dy even, odd).
constexpr int kTopEven[2] = {24, 24};
// Highlighting and dimming replace the pixels where dx + dy is odd. Here 25 + 24 = 49 takes the
// overlay, while 24 + 24 = 48 keeps the book's own colour. Checking both proves a chequer rather
// than a solid fill.
constexpr int kTopOdd[2] = {25, 24};
// Row 40 of a lower book's box is not covered by the book one level up, so these points can be
// read at any level below the top.
constexpr int kLowEven[2] = {24, 40};
constexpr int kLowOdd[2] = {25, 40};

// Without the hint the highlight stops at the top book: the odd pixels at levels 2 and 1 still
// have their plain colours.
TEST_F(RendererTest, SelectedTopBookIsChequeredYellowAndAsksForTheSound) {
  Stack(2, 2, {0, 2, 4});
  m_state.m_phase = Selected;
  m_state.m_selRow = 2;
  m_state.m_selCol = 2;
  const DrawRequests requests = Render();
  EXPECT_EQ(Board(2, 2, 3, kTopEven[0], kTopEven[1]), test::BookColour(4));
  EXPECT_EQ(Board(2, 2, 3, kTopOdd[0], kTopOdd[1]), kYellow);
  EXPECT_EQ(Board(2, 2, 2, kLowEven[0], kLowEven[1]), test::BookColour(2));
  EXPECT_EQ(Board(2, 2, 2, kLowOdd[0], kLowOdd[1]), test::BookColour(2));
  EXPECT_EQ(Board(2, 2, 1, kLowOdd[0], kLowOdd[1]), test::BookColour(0));
  EXPECT_EQ(requests.selectEffects, 1);
}

TEST_F(RendererTest, HintDimsAllButTheTopsOfLegalTargets) {
  Stack(2, 2, {0, 2, 4});  // selected
  Stack(4, 4, {6, 6});     // a legal target
  Stack(0, 5, {2, 2});     // not a target
  m_state.m_phase = Selected;
  m_state.m_selRow = 2;
  m_state.m_selCol = 2;
  m_state.m_hintShown = 1;
  // A hint mark has an effect only together with m_hintShown and a selection; the later part of
  // this test takes those two away in turn.
  m_state.m_hintMarks[CellIndex(4, 4)] = 1;
  const DrawRequests requests = Render();
  EXPECT_EQ(requests.selectEffects, 1);
  // The selected stack: top lit, lower books dimmed.
  EXPECT_EQ(Board(2, 2, 3, kTopOdd[0], kTopOdd[1]), kYellow);
  EXPECT_EQ(Board(2, 2, 2, kLowOdd[0], kLowOdd[1]), kDim);
  EXPECT_EQ(Board(2, 2, 2, kLowEven[0], kLowEven[1]), test::BookColour(2));
  // The target keeps a bright top over dimmed books.
  EXPECT_EQ(Board(4, 4, 2, kTopOdd[0], kTopOdd[1]), test::BookColour(6));
  EXPECT_EQ(Board(4, 4, 1, kLowOdd[0], kLowOdd[1]), kDim);
  // Every other stack is dimmed completely.
  EXPECT_EQ(Board(0, 5, 2, kTopOdd[0], kTopOdd[1]), kDim);
  EXPECT_EQ(Board(0, 5, 2, kTopEven[0], kTopEven[1]), test::BookColour(2));

  // Nothing selected: only the tops stay bright.
  m_state.m_phase = Idle;
  // The hint and its mark on (4, 4) stay set. With the selection gone, the top of (0, 5) is no
  // longer dimmed and the top of (2, 2) is no longer yellow, while lower books remain dimmed.
  m_state.m_selRow = m_state.m_selCol = -1;
  EXPECT_EQ(Render().selectEffects, 0);
  EXPECT_EQ(Board(0, 5, 2, kTopOdd[0], kTopOdd[1]), test::BookColour(2));
  EXPECT_EQ(Board(0, 5, 1, kLowOdd[0], kLowOdd[1]), kDim);
  EXPECT_EQ(Board(2, 2, 3, kTopOdd[0], kTopOdd[1]), test::BookColour(4));

  // Hint off: everything plain.
  m_state.m_hintShown = 0;
  Render();
  EXPECT_EQ(Board(0, 5, 1, kLowOdd[0], kLowOdd[1]), test::BookColour(2));
}

TEST_F(RendererTest, EveryRowOfTheBookSetTable) {
  // What the odd pixels of a book show: its own colour, yellow or the dimming colour. The even
  // pixels show the book's colour under all three looks.
  enum Look { kPlain, kLit, kDimmed };
  struct Case {
    const char* name;
    int phase;
    bool selected;  // the selection is this stack; otherwise (0, 0) when a selection exists
    bool marked;
    Byte hint;
    Byte hintMark;
    Look top, low;
    int effects;
  };
  // The rows add up to these rules. The top is lit when the stack is marked, or selected in phase
  // Selected; failing that, the hint dims it if another stack is selected and this one is no
  // target. Lower books are dimmed exactly when the hint is on. Effects count lit stacks, so a
  // marked stack plus another selected one gives 2.
  const Case cases[] = {
      {"plain", Idle, false, false, 0, 0, kPlain, kPlain, 0},
      {"hint, idle", Idle, false, false, 1, 0, kPlain, kDimmed, 0},
      {"hint, idle, target flag", Idle, false, false, 1, 1, kPlain, kDimmed, 0},
      {"a selection in phase Idle is no highlight", Idle, true, false, 1, 0, kPlain, kDimmed, 0},
      {"selected elsewhere", Selected, false, false, 0, 0, kPlain, kPlain, 1},
      {"selected elsewhere, hint, no target", Selected, false, false, 1, 0, kDimmed, kDimmed, 1},
      {"selected elsewhere, hint, target", Selected, false, false, 1, 1, kPlain, kDimmed, 1},
      {"selected", Selected, true, false, 0, 0, kLit, kPlain, 1},
      {"selected, hint", Selected, true, false, 1, 0, kLit, kDimmed, 1},
      {"marked", Idle, false, true, 0, 0, kLit, kPlain, 1},
      {"marked, hint", Idle, false, true, 1, 1, kLit, kDimmed, 1},
      {"marked, another selected, hint, no target", Selected, false, true, 1, 0, kLit, kDimmed, 2},
      {"marked in phase Cleared", Cleared, false, true, 0, 0, kLit, kPlain, 1},
  };
  for (const Case& c : cases) {
    // Starts from a fresh state so that marks and selection of the previous row cannot leak into
    // this one.
    m_state = BoardState();
    m_state.m_heights.fill(0);
    m_state.m_target.fill(4);
    // Gives the selection at (0, 0) a book to light. That stack accounts for the one effect in the
    // "selected elsewhere" rows.
    Stack(0, 0, {0});
    Stack(2, 2, {2, 4});
    m_state.m_phase = c.phase;
    m_state.m_selRow = c.selected ? 2 : 0;
    m_state.m_selCol = c.selected ? 2 : 0;
    m_state.m_cellMarks[CellIndex(2, 2)] = c.marked;
    m_state.m_hintShown = c.hint;
    m_state.m_hintMarks[CellIndex(2, 2)] = c.hintMark;
    EXPECT_EQ(Render().selectEffects, c.effects) << c.name;
    auto colour = [](Look look, int book) {
      return look == kLit ? kYellow : look == kDimmed ? kDim : test::BookColour(book);
    };
    EXPECT_EQ(Board(2, 2, 2, kTopOdd[0], kTopOdd[1]), colour(c.top, 4)) << c.name;
    EXPECT_EQ(Board(2, 2, 2, kTopEven[0], kTopEven[1]), test::BookColour(4)) << c.name;
    EXPECT_EQ(Board(2, 2, 1, kLowOdd[0], kLowOdd[1]), colour(c.low, 2)) << c.name;
    EXPECT_EQ(Board(2, 2, 1, kLowEven[0], kLowEven[1]), test::BookColour(2)) << c.name;
  }
}

// Unlike a marked stack, a marked pillar is chequered below its top too and asks for no effect.
// The levels probed cover its three parts: capital at 8 (frame 8), shaft at 4 (frame 9) and base
// at 1 (frame 10).
TEST_F(RendererTest, MarkedPillarIsLitWithoutTheSound) {
  m_state.m_heights[CellIndex(3, 3)] = kPillar;
  m_state.m_cellMarks[CellIndex(3, 3)] = 1;
  EXPECT_EQ(Render().selectEffects, 0);
  EXPECT_EQ(Board(3, 3, 8, kTopOdd[0], kTopOdd[1]), kYellow);
  EXPECT_EQ(Board(3, 3, 8, kTopEven[0], kTopEven[1]), test::BookColour(8));
  EXPECT_EQ(Board(3, 3, 4, kLowEven[0], kLowEven[1]), test::BookColour(9));
  EXPECT_EQ(Board(3, 3, 4, kLowOdd[0], kLowOdd[1]), kYellow);
  EXPECT_EQ(Board(3, 3, 1, kLowEven[0], kLowEven[1]), test::BookColour(10));

  m_state.m_cellMarks[CellIndex(3, 3)] = 0;
  Render();
  EXPECT_EQ(Board(3, 3, 8, kTopOdd[0], kTopOdd[1]), test::BookColour(8));
}

// Frames come in pairs, the even one for the normal view and the next one for the rotated view:
// books 2 and 6 become frames 3 and 7. The cell moves as well, from (0, 0) to (5, 5), and leaves
// background behind.
TEST_F(RendererTest, RotatedViewpointDrawsTheOtherFrameOfEachPair) {
  Stack(0, 0, {2, 6});
  Render();
  EXPECT_EQ(Board(0, 0, 2, kTopEven[0], kTopEven[1]), test::BookColour(6));
  EXPECT_EQ(Board(0, 0, 1, kLowEven[0], kLowEven[1]), test::BookColour(2));
  m_rotated = 1;
  Render();
  EXPECT_EQ(Board(5, 5, 2, kTopEven[0], kTopEven[1]), test::BookColour(7));
  EXPECT_EQ(Board(5, 5, 1, kLowEven[0], kLowEven[1]), test::BookColour(3));
  EXPECT_EQ(Board(0, 0, 2, kTopEven[0], kTopEven[1]), kBackground);
}

// The wrap counts the eight book frames and not the whole strip: 10 mod 11 would stay 10 and draw
// the base of a pillar. The rotated frame is taken after the wrap, giving 2 + 1 = 3.
TEST_F(RendererTest, BookIndicesWrapAroundAShortStrip) {
  Stack(1, 1, {10});  // 10 mod 8 = 2
  Render();
  EXPECT_EQ(Board(1, 1, 1, kTopEven[0], kTopEven[1]), test::BookColour(2));
  m_rotated = 1;
  Render();
  EXPECT_EQ(Board(4, 4, 1, kTopEven[0], kTopEven[1]), test::BookColour(3));
}

TEST_F(RendererTest, GoalDisplayShowsTheTargetAndTurnsWithTheBoard) {
  m_goalShown = true;
  // One pillar in a corner makes the turn visible: state cell (0, 5) shows at (0, 5) first and at
  // (5, 0) once rotated. Its frame is 8 both times, as pillars have no second view.
  m_state.m_target[CellIndex(0, 5)] = kPillar;
  Render();
  // Goal books are coloured by level: level 4 uses the fourth pair.
  EXPECT_EQ(Goal(5, 5, 4), test::BookColour(6));
  EXPECT_EQ(Goal(0, 5, 8), test::BookColour(8));  // the capital
  m_rotated = 1;
  Render();
  EXPECT_EQ(Goal(5, 5, 4), test::BookColour(7));
  EXPECT_EQ(Goal(5, 0, 8), test::BookColour(8));
  EXPECT_EQ(Goal(0, 5, 8), kBackground);

  // Read from the rotated paint: the caption keeps its place and stays upright when the goal
  // turns.
  ExpectText(1, 91, QString::fromUtf8(kGoalCaption));
}

TEST_F(RendererTest, GoalDisplayOnlyInPlayWhenShownAndOutsideTheEditor) {
  struct Case {
    const char* name;
    int phase;
    bool shown;
    bool edit;
    bool drawn;
  };
  // Phase, switch and editor flag must all agree: the goal is drawn in Idle or Selected, with the
  // switch on and the editor off.
  for (const Case& c : {Case{"idle", Idle, true, false, true}, Case{"selected", Selected, true, false, true},
                        Case{"switched off", Idle, false, false, false}, Case{"cleared", Cleared, true, false, false},
                        Case{"finished", Finished, true, false, false}, Case{"editor", Idle, true, true, false}}) {
    m_state.m_phase = c.phase;
    m_goalShown = c.shown;
    m_edit = c.edit;
    const DrawRequests requests = Render();
    // The goal books and the caption's white corner are probed separately, so that one cannot be
    // drawn without the other.
    EXPECT_EQ(Goal(5, 5, 4) == test::BookColour(6), c.drawn) << c.name;
    EXPECT_EQ(Pixel(1, 91) == qRgb(255, 255, 255), c.drawn) << c.name;
    EXPECT_EQ(requests.finishedStatus, c.phase == Finished) << c.name;
  }
}

TEST_F(RendererTest, HiddenPillarsVanishFromBoardAndGoal) {
  m_goalShown = true;
  m_state.m_heights[CellIndex(5, 5)] = kPillar;
  m_state.m_target[CellIndex(5, 5)] = kPillar;
  // Seven books one row further back, tall enough to reach up behind the capital, so that hiding
  // the pillar has something to uncover.
  Stack(4, 5, {4, 4, 4, 4, 4, 4, 4});  // behind the pillar
  m_state.m_pillarsShown = 1;
  Render();
  EXPECT_EQ(Board(5, 5, 8, kTopEven[0], kTopEven[1]), test::BookColour(8));
  EXPECT_EQ(Goal(5, 5, 8), test::BookColour(8));
  m_state.m_pillarsShown = 0;
  Render();
  const Point pillarTop = ProjectCell(Viewpoint{W, H, 0}, 5, 5, 8);
  const Point behind = ProjectCell(Viewpoint{W, H, 0}, 4, 5, 7);
  // The book behind shows where the capital was.
  EXPECT_EQ(Pixel(pillarTop.x + 24, pillarTop.y + 24),
            BookBoxMask()[pillarTop.y + 24 - behind.y][pillarTop.x + 24 - behind.x] ? test::BookColour(4) : kBackground);
  EXPECT_NE(Board(5, 5, 8, kTopEven[0], kTopEven[1]), test::BookColour(8));
  // What shows there now is the goal books of the cells around.
  EXPECT_EQ(Goal(5, 5, 8), test::BookColour(6));
}

// The stored books are all 6 to prove that the editor ignores them. The frame is 2 * ((level - 1)
// mod 4): level 2 gives 2, level 4 gives 6, and level 5 starts over at 0.
TEST_F(RendererTest, EditorColoursBooksByLevelAndHidesTheCharacter) {
  Stack(2, 2, {6, 6, 6, 6, 6});
  m_edit = true;
  Render();
  EXPECT_EQ(Board(2, 2, 5, kTopEven[0], kTopEven[1]), test::BookColour(0));
  EXPECT_EQ(Board(2, 2, 4, kLowEven[0], kLowEven[1]), test::BookColour(6));
  EXPECT_EQ(Board(2, 2, 2, kLowEven[0], kLowEven[1]), test::BookColour(2));
  EXPECT_EQ(Board(2, 2, 1, kLowEven[0], kLowEven[1]), test::BookColour(0));
  // The middle of the character's 54 by 54 box. Only background may show there in the editor.
  EXPECT_EQ(Pixel(W - 64 + 27, H - 54 + 27), kBackground);
}

TEST_F(RendererTest, CharacterShowsCheerPillarOrRest) {
  struct Case {
    const char* name;
    int phase, cheer, chain, due, state, frame;
  };
  // Frame 0 is the cheer, 1 the pillar pose, 2 the rest. In play a cheer wins over a pillar that
  // is due or moving. In phase Cleared the cheer needs a chain: cheer 1 with chain 0 falls through
  // to the pillar pose or to rest. Finished rests even with cheer 2.
  for (const Case& c : {Case{"resting", Idle, 0, 0, 0, 0, 2}, Case{"cheer 1", Idle, 1, 0, 0, 0, 0},
                        Case{"cheer 2 selected", Selected, 2, 0, 0, 0, 0}, Case{"pillar due", Idle, 0, 0, 1, 0, 1},
                        Case{"pillar moving", Selected, 0, 0, 0, 2, 1}, Case{"cheer beats pillar", Idle, 1, 0, 1, 0, 0},
                        Case{"cleared, no chain", Cleared, 1, 0, 0, 0, 2}, Case{"cleared by a chain", Cleared, 1, 2, 0, 0, 0},
                        Case{"cleared, pillar", Cleared, 1, 0, 1, 0, 1}, Case{"finished", Finished, 2, 0, 0, 0, 2}}) {
    m_state.m_phase = c.phase;
    m_state.m_cheer = c.cheer;
    m_state.m_chain = c.chain;
    m_state.m_pillarMoveDue = static_cast<Byte>(c.due);
    m_state.m_pillarMoveState = c.state;
    Render();
    EXPECT_EQ(Pixel(W - 64 + 27, H - 54 + 27), test::CharacterColour(c.frame)) << c.name;
    EXPECT_EQ(Pixel(W - 64, H - 54 + 27), kBackground) << c.name << ": the key border is transparent";
  }
}

TEST_F(RendererTest, ClearedTextIsDrawnTopLeft) {
  m_state.m_phase = Cleared;
  Render();
  ExpectText(3, 3, QString::fromUtf8(kClearedText));
  // The next whole paint has to wipe the text, as the surface is kept from one paint to the next.
  m_state.m_phase = Idle;
  Render();
  EXPECT_EQ(Pixel(3, 3), kBackground);
  EXPECT_EQ(Pixel(60, 8), kBackground);
}

TEST_F(RendererTest, AClippedPaintRenewsItsBoxExactlyLikeAFullOne) {
  Stack(2, 2, {0, 2, 4});
  Stack(2, 3, {6, 6, 6, 6});
  Stack(3, 2, {2});
  m_state.m_heights[CellIndex(1, 2)] = kPillar;
  m_state.m_phase = Selected;
  m_state.m_selRow = 2;
  m_state.m_selCol = 2;
  m_sets.m_wallpaperOption = 1;
  m_goalShown = true;
  Render();
  // A deep copy, because the following paints write over the renderer's surface.
  const QImage full = m_renderer.Surface().copy();

  // Start from a different scene, then renew one cell's column.
  m_state.m_phase = Finished;
  Render();
  m_state.m_phase = Selected;
  Rect box;
  // The box grows to hold levels 3 and 0 of the same cell, and so spans the column of the selected
  // stack. Its right and bottom edges are exclusive, as the loops below show.
  UnionCellRect(Viewpoint{W, H, 0}, box, 2, 2, 3);
  UnionCellRect(Viewpoint{W, H, 0}, box, 2, 2, 0);
  EXPECT_EQ(Render(box).selectEffects, 1);
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) ASSERT_EQ(Pixel(x, y), full.pixel(x, y)) << x << "," << y;
  }

  // A box away from the selected stack does not draw its top book.
  Rect far;
  UnionCellRect(Viewpoint{W, H, 0}, far, 5, 5, 0);
  // The request comes from drawing the lit top book and not from the state alone, so a paint that
  // leaves the stack out must not ask for the effect.
  EXPECT_EQ(Render(far).selectEffects, 0);
}

TEST_F(RendererTest, WallpaperOptions) {
  // On an empty board this phase leaves just the wallpaper and the character, with no goal display
  // in the way. The probes keep clear of the character's box.
  m_state.m_phase = Finished;
  using test::WallpaperColour;
  struct Probe {
    int x, y;
    QRgb colour;
  };
  struct Case {
    const char* name;
    int option, width, height;
    std::vector<Probe> probes;
  };
  // The fixture wallpaper is 200 by 150. Centred in 480 by 340 it starts at (140, 95), so pixel
  // (145, 102) shows its (5, 7). In 100 by 100 the offset is (-50, -25), and the window's corner
  // shows (50, 25). Tiling repeats it: x = 405 gives 405 mod 200 = 5. An option without a meaning,
  // here 7, draws none.
  const std::vector<Case> cases = {
      {"centred", 2, W, H,
       {{145, 102, WallpaperColour(5, 7)}, {339, 244, WallpaperColour(199, 149)}, {0, 0, kBackground},
        {139, 95, kBackground}, {340, 245, kBackground}}},
      {"centred, cut evenly", 2, 100, 100,
       {{0, 0, WallpaperColour(50, 25)}, {99, 0, WallpaperColour(149, 25)}, {0, 99, WallpaperColour(50, 124)}}},
      // (101 - 200) / 2 and (101 - 150) / 2 truncate toward zero: -49 and -24.
      {"centred, odd cut", 2, 101, 101, {{0, 0, WallpaperColour(49, 24)}, {100, 100, WallpaperColour(149, 124)}}},
      {"tiled", 1, W, H,
       {{0, 0, WallpaperColour(0, 0)}, {205, 7, WallpaperColour(5, 7)}, {405, 300, WallpaperColour(5, 0)},
        {479, 0, WallpaperColour(79, 0)}}},
      {"stretched", 0, W, H, {{0, 0, WallpaperColour(0, 0)}, {479, 339, WallpaperColour(199, 149)}, {479, 0, WallpaperColour(199, 0)}}},
      {"none", 7, W, H, {{0, 0, kBackground}, {240, 170, kBackground}}},
  };
  for (const Case& c : cases) {
    m_sets.m_wallpaperOption = c.option;
    Render(Rect{}, c.width, c.height);
    // Asserted before the probes, since those would read outside a surface of the wrong size.
    ASSERT_EQ(m_renderer.Surface().size(), QSize(c.width, c.height)) << c.name;
    EXPECT_EQ(m_renderer.m_surfaceWidth, c.width);
    for (const Probe& p : c.probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
  }
}

TEST_F(RendererTest, EmptyFinishedBoardShowsOnlyBackgroundWallpaperAndCharacter) {
  m_state.m_phase = Finished;
  m_state.m_target.fill(4);
  // Switched on deliberately: phase Finished must keep the goal away all the same, and the pixel
  // loop below would catch it.
  m_goalShown = true;
  const DrawRequests requests = Render();
  EXPECT_TRUE(requests.finishedStatus);
  EXPECT_EQ(requests.selectEffects, 0);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const QRgb p = Pixel(x, y);
      // The character's box is 54 by 54, with its right edge 10 pixels from the window's and its
      // foot on the bottom edge.
      const bool character = x >= W - 64 && x < W - 10 && y >= H - 54;
      if (character) continue;
      ASSERT_EQ(p, kBackground) << x << "," << y;
    }
  }
  EXPECT_EQ(Pixel(W - 64 + 27, H - 54 + 27), test::CharacterColour(2));
}

// A paint at a whole factor is the paint at 1x with every pixel made a
// square, except inside the text cells, where the font itself is set larger.
TEST_F(RendererTest, AScaledPaintIsTheOneTimesPaintEnlargedWithSharperTexts) {
  Stack(2, 2, {0, 2, 4});
  Stack(2, 3, {6, 6, 6, 6});
  Stack(4, 4, {6, 6});
  m_state.m_heights[CellIndex(1, 2)] = -3;
  m_state.m_target[CellIndex(0, 0)] = -2;
  m_state.m_cellMarks[CellIndex(2, 3)] = 1;
  m_state.m_hintShown = 1;
  m_state.m_hintMarks[CellIndex(4, 4)] = 1;
  m_state.m_selRow = 2;
  m_state.m_selCol = 2;
  m_goalShown = true;
  m_cursor = BoardCursor{true, 3, 4};
  // Measured before the first SetScale call, so the text cells come out in board pixels.
  const QFontMetrics metrics(m_renderer.TextFont());
  const auto cellOf = [&](Point at, const char* text) {
    return QRect(at.x, at.y, metrics.horizontalAdvance(QString::fromUtf8(text)), metrics.height());
  };
  struct Case {
    const char* name;
    int phase;
    int wallpaper;
    QRect text;  // in board pixels
  };
  // Each case shows one text, the goal caption in play or the cleared text, and just that text's
  // cell is exempt from the exact comparison.
  const Case cases[] = {
      {"in play, goal caption, tiled", Selected, kWallpaperTiled, cellOf(ProjectGoalCell(7, 1, 0), kGoalCaption)},
      {"cleared text, stretched", Cleared, kWallpaperStretched, cellOf(Point{3, 3}, kClearedText)},
  };
  for (const Case& c : cases) {
    for (int scale : {2, 3}) {
      SCOPED_TRACE(std::string(c.name) + ", scale " + std::to_string(scale));
      m_state.m_phase = c.phase;
      m_sets.m_wallpaperOption = c.wallpaper;
      m_renderer.SetScale(1);
      Render();
      // Copied because the scaled paint replaces the surface; the large one can stay a reference,
      // as nothing is painted while it is read.
      const QImage small = m_renderer.Surface().copy();
      m_renderer.SetScale(scale);
      Render();
      const QImage& large = m_renderer.Surface();
      ASSERT_EQ(large.size(), QSize(W, H) * scale);
      // Colour changes inside the text at places a mere enlargement could
      // not have them: between the pixels of one square.
      int inside = 0;
      for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x) {
          // Integer division finds the board pixel a surface pixel belongs to: at scale 3, x = 6,
          // 7 and 8 all map to 2.
          const QPoint board(x / scale, y / scale);
          if (!c.text.contains(board)) {
            ASSERT_EQ(large.pixel(x, y), small.pixel(board)) << x << "," << y;
          } else if (x % scale != 0 && large.pixel(x, y) != large.pixel(x - 1, y)) {
            // At x % scale != 0 the left neighbour lies in the same square. Plain enlargement
            // would make the two equal, so a difference proves that the letters were drawn at the
            // larger size.
            ++inside;
          }
        }
      }
      EXPECT_GT(inside, 20 * scale);
      // Still black text on a white cell: its corner is white, and it has
      // about as much ink as the small one, times the area.
      EXPECT_EQ(large.pixel(c.text.left() * scale, c.text.top() * scale), qRgb(255, 255, 255));
      int inkSmall = 0, inkLarge = 0;
      // QRect::bottom() is the last row inside, so the cell ends just before (bottom + 1) * scale.
      // With bottom 13 and scale 2 the last row is 27.
      for (int y = c.text.top() * scale; y <= (c.text.bottom() + 1) * scale - 1; ++y) {
        for (int x = c.text.left() * scale; x <= (c.text.right() + 1) * scale - 1; ++x) {
          inkLarge += 255 - qGray(large.pixel(x, y));
          // Takes one sample per square so that a board pixel is counted once for the small
          // picture.
          if (x % scale == 0 && y % scale == 0) inkSmall += 255 - qGray(small.pixel(x / scale, y / scale));
        }
      }
      // The limits are wide, a factor of three either way, since a larger font does not thicken
      // its strokes in exact proportion.
      EXPECT_GT(inkLarge, inkSmall * scale * scale / 3);
      EXPECT_LT(inkLarge, inkSmall * scale * scale * 3);
    }
  }
}

// A clipped paint at a scale renews the box's pixels as a whole paint does.
TEST_F(RendererTest, AClippedScaledPaintRenewsItsBoxLikeAFullOne) {
  Stack(2, 2, {0, 2, 4});
  Stack(3, 2, {2});
  m_state.m_phase = Selected;
  m_state.m_selRow = 2;
  m_state.m_selCol = 2;
  m_sets.m_wallpaperOption = kWallpaperTiled;
  m_renderer.SetScale(3);
  Render();
  const QImage full = m_renderer.Surface().copy();
  m_state.m_phase = Finished;
  Render();
  m_state.m_phase = Selected;
  Rect box;
  // The clip box stays in board pixels at any scale; the loops below multiply it by 3 to reach
  // surface pixels.
  UnionCellRect(Viewpoint{W, H, 0}, box, 2, 2, 3);
  UnionCellRect(Viewpoint{W, H, 0}, box, 2, 2, 0);
  EXPECT_EQ(Render(box).selectEffects, 1);
  for (int y = box.top * 3; y < box.bottom * 3; ++y) {
    for (int x = box.left * 3; x < box.right * 3; ++x) ASSERT_EQ(Pixel(x, y), full.pixel(x, y)) << x << "," << y;
  }
}

// The cursor's double outline on the lightest and the darkest book and on the
// wallpaper: a black and a white ring, one of which stands out on any colour.
TEST_F(RendererTest, CursorOutlineShowsOnLightAndDarkBooksAndOnTheWallpaper) {
  QImage strip = test::BookStrip(11);
  const QRgb light = qRgb(250, 250, 245), dark = qRgb(8, 6, 20);
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) {
      // Recolours only the pixels that belong to the book, leaving the surroundings of the frame
      // as they were.
      if (!BookBoxMask()[y][x]) continue;
      strip.setPixel(x, y, light);                     // frame 0
      strip.setPixel(2 * kPictureSize + x, y, dark);   // frame 2
    }
  }
  m_sets.m_bookFrames = FrameList::FromStrip(strip);
  // Has to follow the change of frames, so that the pictures derived from the strip match the new
  // colours.
  m_design.RebuildDerivedPictures();
  m_sets.m_wallpaperOption = kWallpaperTiled;
  Stack(1, 1, {0});
  Stack(3, 4, {2, 2});
  const Viewpoint view{W, H, 0};
  struct Place {
    int row, col, level;
    QRgb under;  // what shows inside the outline
  };
  // A light book, a dark book and an empty cell. Zero in the last field means that no book colour
  // is to be checked there.
  for (const Place& at : {Place{1, 1, 1, light}, Place{3, 4, 2, dark}, Place{5, 0, 0, 0}}) {
    // Painted first with the cursor hidden, so that the two pictures differ in nothing but the
    // outline.
    m_cursor = BoardCursor{false, at.row, at.col};
    Render();
    const QImage before = m_renderer.Surface().copy();
    m_cursor.shown = true;
    Render();
    // An empty cell has its own outline shape, chosen at level 0; on a stack the outline sits on
    // the top book.
    const QImage& outline = CursorOutline(at.level == 0);
    const Point p = ProjectCell(view, at.row, at.col, at.level);
    int black = 0, white = 0, changed = 0;
    for (int y = 0; y < kPictureSize; ++y) {
      for (int x = 0; x < kPictureSize; ++x) {
        const QRgb o = outline.pixel(x, y);
        const QRgb shown = Pixel(p.x + x, p.y + y);
        // Transparent outline pixels must leave the picture alone, which keeps the cursor from
        // covering the book inside it.
        if (qAlpha(o) == 0) {
          ASSERT_EQ(shown, before.pixel(p.x + x, p.y + y)) << "outside the outline at " << x << "," << y;
          continue;
        }
        black += shown == qRgb(0, 0, 0);
        white += shown == qRgb(255, 255, 255);
        changed += shown != before.pixel(p.x + x, p.y + y);
      }
    }
    EXPECT_GT(black, 80) << at.row;
    EXPECT_GT(white, 80) << at.row;
    // On the light book the black ring stands out, on the dark one the white.
    EXPECT_GT(changed, 100) << at.row;
    if (at.under != 0) {
      // Confirms that the recoloured strip really is on show, without which the light and dark
      // cases would prove nothing.
      EXPECT_EQ(before.pixel(p.x + 24, p.y + 24), at.under);
    }
  }
}

TEST(OffscreenSurfaceTest, ASurfacePreparedAheadIsTakenBySizeAndADroppedJobNeverHangs) {
  test::App();
  // A usable surface has the wanted size and format, opaque black corners, and its size recorded
  // in the renderer.
  const auto blackOf = [](const BoardRenderer& r, int w, int h) {
    const QImage& s = r.Surface();
    return s.size() == QSize(w, h) && s.format() == QImage::Format_RGB32 && s.pixel(0, 0) == 0xFF000000u &&
           s.pixel(w - 1, h - 1) == 0xFF000000u && r.m_surfaceWidth == w && r.m_surfaceHeight == h;
  };
  std::function<void()> job = BoardRenderer::PrepareOffscreenSurface(W, H);
  // The delay makes it likely that the renderer asks for the surface before the job has run, so
  // that the waiting is put to the test.
  std::thread worker([job = std::move(job)] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    job();
  });
  BoardRenderer other;
  // The prepared surface belongs to no particular renderer. This one asks for 100 by 50, must not
  // wait for the W by H job, and leaves that result for the next.
  other.CreateOffscreenSurface(100, 50);  // another size leaves it
  EXPECT_TRUE(blackOf(other, 100, 50));
  BoardRenderer renderer;
  renderer.CreateOffscreenSurface(W, H);  // waits for it
  // Joined after CreateOffscreenSurface and not before; the other order would have the surface
  // ready and hide a missing wait.
  worker.join();
  EXPECT_TRUE(blackOf(renderer, W, H));

  (void)BoardRenderer::PrepareOffscreenSurface(W, H);
  // The returned job was destroyed without running. Asking for the same size must still return,
  // with a surface made on the spot, instead of waiting for a job that will never come.
  BoardRenderer afterDrop;
  afterDrop.CreateOffscreenSurface(W, H);
  EXPECT_TRUE(blackOf(afterDrop, W, H));
}

}  // namespace
}  // namespace shelfy
