// Paint costs of the board: a whole paint, a one-cell paint and the copy of
// one client-sized frame to the window, which no paint can beat.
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

// A generated board in play with the built-in pictures, wallpaper centred.
struct Bench {
  Bench() : design(sets) {
    design.BuildDefaultPictures();
    sets.m_wallpaperOption = 2;
    HeadlessGame game(20261218);
    game.NewGame();
    game.Settle();
    state = game.State();
    window.fill(Qt::black);
  }

  Scene MakeScene() {
    return Scene{state, sets, design.WallpaperSurface(), 0, false, true, QColor(240, 240, 240)};
  }

  // A paint as the view does it: the scene off screen, then the clip box (or
  // everything) to the window.
  void Paint(const Rect& clip) {
    renderer.Render(MakeScene(), kWidth, kHeight, clip);
    QPainter p(&window);
    if (clip.IsEmpty()) {
      p.drawImage(0, 0, renderer.Surface());
    } else {
      const QRect r(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
      p.drawImage(r, renderer.Surface(), r);
    }
  }

  PictureSets sets;
  DesignPictures design;
  BoardState state;
  BoardRenderer renderer;
  QImage window{kWidth, kHeight, QImage::Format_RGB32};
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void BM_PaintFullBoard(benchmark::State& run) {
  Bench& b = Shared();
  for (auto _ : run) {
    b.Paint(Rect{});
    benchmark::DoNotOptimize(b.window.constBits());
  }
}
BENCHMARK(BM_PaintFullBoard);

void BM_PaintOneCell(benchmark::State& run) {
  Bench& b = Shared();
  // A stack in the middle of the board, its top picture's box.
  Rect box;
  UnionCellRect(Viewpoint{kWidth, kHeight, 0}, box, 2, 3, b.state.m_heights[CellIndex(2, 3)]);
  for (auto _ : run) {
    b.Paint(box);
    benchmark::DoNotOptimize(b.window.constBits());
  }
}
BENCHMARK(BM_PaintOneCell);

void BM_FrameCopy(benchmark::State& run) {
  Bench& b = Shared();
  b.Paint(Rect{});
  for (auto _ : run) {
    QPainter p(&b.window);
    p.drawImage(0, 0, b.renderer.Surface());
    p.end();
    benchmark::DoNotOptimize(b.window.constBits());
  }
}
BENCHMARK(BM_FrameCopy);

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
