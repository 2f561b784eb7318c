// Paint costs of the board: a whole paint, a one-cell paint and the copy of
// one client-sized frame to the window, which no paint can beat; at 1x and
// with the board shown at 3x.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>

#include "headless_game.h"
#include "picture_sets.h"
#include "projection.h"
#include "renderer.h"

namespace shelfy {
namespace {

constexpr int kWidth = kClientWidth;
constexpr int kHeight = kClientHeight;

// A generated board in play with the built-in pictures, wallpaper centred,
// drawn at a whole scale.
struct Bench {
  explicit Bench(int boardScale = 1)
      : design(sets), scale(boardScale), window(kWidth * boardScale, kHeight * boardScale, QImage::Format_RGB32) {
    renderer.SetScale(scale);
    design.BuildDefaultPictures();
    sets.m_wallpaperOption = 2;
    HeadlessGame game(20261218);
    game.NewGame();
    game.Settle();
    state = game.State();
    window.fill(Qt::black);
  }

  Scene MakeScene() {
    return Scene{state, sets, design.WallpaperSurface(), 0, false, true, QColor(240, 240, 240), BoardCursor{}};
  }

  // A paint as the view does it: the scene off screen, then the clip box (or
  // everything) to the window.
  void Paint(const Rect& clip) {
    renderer.Render(MakeScene(), kWidth, kHeight, clip);
    QPainter p(&window);
    if (clip.IsEmpty()) {
      p.drawImage(0, 0, renderer.Surface());
    } else {
      const QRect r(clip.left * scale, clip.top * scale, (clip.right - clip.left) * scale,
                    (clip.bottom - clip.top) * scale);
      p.drawImage(r, renderer.Surface(), r);
    }
  }

  PictureSets sets;
  DesignPictures design;
  BoardState state;
  BoardRenderer renderer;
  int scale;
  QImage window;
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

Bench& SharedAt3x() {
  static Bench bench(3);
  return bench;
}

void PaintFullBoard(benchmark::State& run, Bench& b) {
  for (auto _ : run) {
    b.Paint(Rect{});
    benchmark::DoNotOptimize(b.window.constBits());
  }
}

void BM_PaintFullBoard(benchmark::State& run) { PaintFullBoard(run, Shared()); }
BENCHMARK(BM_PaintFullBoard);

void PaintOneCell(benchmark::State& run, Bench& b) {
  // A stack in the middle of the board, its top picture's box.
  Rect box;
  UnionCellRect(Viewpoint{kWidth, kHeight, 0}, box, 2, 3, b.state.m_heights[CellIndex(2, 3)]);
  for (auto _ : run) {
    b.Paint(box);
    benchmark::DoNotOptimize(b.window.constBits());
  }
}

void BM_PaintOneCell(benchmark::State& run) { PaintOneCell(run, Shared()); }
BENCHMARK(BM_PaintOneCell);

void FrameCopy(benchmark::State& run, Bench& b) {
  b.Paint(Rect{});
  for (auto _ : run) {
    QPainter p(&b.window);
    p.drawImage(0, 0, b.renderer.Surface());
    p.end();
    benchmark::DoNotOptimize(b.window.constBits());
  }
}

void BM_FrameCopy(benchmark::State& run) { FrameCopy(run, Shared()); }
BENCHMARK(BM_FrameCopy);

// The board at 3x: a paint against the copy of a frame of that size.
void BM_PaintFullBoardAt3x(benchmark::State& run) { PaintFullBoard(run, SharedAt3x()); }
BENCHMARK(BM_PaintFullBoardAt3x);

void BM_PaintOneCellAt3x(benchmark::State& run) { PaintOneCell(run, SharedAt3x()); }
BENCHMARK(BM_PaintOneCellAt3x);

void BM_FrameCopyAt3x(benchmark::State& run) { FrameCopy(run, SharedAt3x()); }
BENCHMARK(BM_FrameCopyAt3x);

// The built-in pictures and every set derived from them, as a start-up makes them.
void BM_BuildDefaultPictures(benchmark::State& st) {
  Shared();
  PictureSets sets;
  DesignPictures design(sets);
  for (auto _ : st) {
    design.BuildDefaultPictures();
    benchmark::DoNotOptimize(sets.m_goalBookFrames.Count());
  }
}
BENCHMARK(BM_BuildDefaultPictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace shelfy

int main(int argc, char** argv) {
  // Fonts and pictures need a GUI application, not a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
