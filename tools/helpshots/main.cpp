// Draws the pictures of the help with the game itself: the real frame and
// view on the offscreen platform, played by engine calls, saved as PNG.
//   shelfy-helpshots <folder> [ja|en]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>

#include "language.h"
#include "main_frame.h"
#include "shelfy_view.h"
#include "ui_font.h"

namespace {

using shelfy::BoardState;
using shelfy::CellArray;
using shelfy::CShelfyView;
using shelfy::Hit;

constexpr int P = shelfy::kPillar;

// Keeps the event loop running instead of sleeping, so timers and repaints go on during the wait.
void Wait(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Tests the condition before looking at the clock, so one that already holds succeeds at once.
// Returns false once more than ms milliseconds have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}


// Pillars keep their cells in the target, and every other cell gets the flat height.
CellArray FlatTarget(const CellArray& heights) {
  CellArray target{};
  for (int i = 0; i < shelfy::kCellCount; ++i) target[std::size_t(i)] = heights[std::size_t(i)] == P ? P : shelfy::kFlatHeight;
  return target;
}

class Shots {
 public:
  Shots(QString folder, shelfy::CMainFrame& frame) : m_folder(std::move(folder)), m_frame(frame), m_view(frame.View()) {}

  // The wait comes before the grab, so settleMs decides which moment of a running animation is
  // caught.
  bool Save(const QString& name, bool wholeWindow = false, int settleMs = 150) {
    Wait(settleMs);
    const QPixmap picture = wholeWindow ? m_frame.grab() : m_view.grab();
    const QString path = m_folder + QLatin1Char('/') + name;
    if (!picture.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
  }

  bool Load(const CellArray& heights) {
    if (!WaitFor([&] { return Quiet(); })) return false;
    if (!m_view.Engine().StartLoadedGame(heights, FlatTarget(heights))) return false;
    return WaitFor([&] { return Quiet(); });
  }

  void Click(int row, int col) {
    // Heights can be negative in the state; the hit takes the absolute value.
    const int h = m_view.State().m_heights[std::size_t(shelfy::CellIndex(row, col))];
    m_view.Engine().ClickBoard({Hit{row, col, h < 0 ? -h : h}});
  }

  // Nothing on its way and the last step painted: a picture shows it all.
  bool Quiet() const {
    const BoardState& s = m_view.State();
    return s.m_pendingSteps <= 1 && !s.m_chainPending && !m_view.Engine().RepaintPending();
  }

  bool Fail(const char* what) {
    std::fprintf(stderr, "helpshots: %s\n", what);
    return false;
  }

  bool Run() {
    const BoardState& s = m_view.State();
    // A new random game, the way every start begins.
    m_view.Generator().Seed(20261218);
    m_view.Engine().StartGame(shelfy::StartQuestion::kDontAsk, shelfy::StartLayout::kGenerate);
    if (!WaitFor([&] { return Quiet(); })) return Fail("the new game does not settle");
    if (!Save(QStringLiteral("window.png"), true) || !Save(QStringLiteral("board.png"))) return false;

    // The same board from the other side.
    m_view.SetRotated(true);
    if (!Save(QStringLiteral("viewpoint.png"))) return false;
    m_view.SetRotated(false);

    // Pillars hidden for a moment.
    m_view.Engine().TogglePillarsShown();
    if (!Save(QStringLiteral("pillars-hidden.png"))) return false;
    m_view.Engine().TogglePillarsShown();

    // A chain: one book onto the stack of three makes 2 2 4 4 in the front row.
    const CellArray chain = {4, P, 4, 4, 4, 4,  //
                             4, 4, P, 4, 4, P,  //
                             P, 4, 4, P, 4, 4,  //
                             4, P, 4, 4, P, 4,  //
                             3, 5, P, 5, 4, P,  //
                             2, 2, 4, 3, 4, 4};
    if (!Load(chain) || s.m_heights != chain) return Fail("the chain position does not hold still");
    Click(4, 3);
    if (!WaitFor([&] { return Quiet(); })) return Fail("selecting does not settle");
    if (!Save(QStringLiteral("selected.png"))) return false;
    m_view.Engine().ToggleHint();
    if (!Save(QStringLiteral("hint.png"))) return false;
    m_view.Engine().ToggleHint();
    Click(5, 3);
    const auto marked = [&] {
      for (shelfy::Byte mark : s.m_cellMarks) {
        if (mark) return true;
      }
      return false;
    };
    if (!WaitFor(marked)) return Fail("the move makes no chain");
    if (!Save(QStringLiteral("chain.png"))) return false;
    if (!WaitFor([&] { return Quiet() && !marked(); })) return Fail("the chain does not end");
    if (!Save(QStringLiteral("after-chain.png"))) return false;

    // The last move of a game, and the collapse after it.
    CellArray last{};
    for (int i = 0; i < shelfy::kCellCount; ++i) last[std::size_t(i)] = chain[std::size_t(i)] == P ? P : 4;
    last[std::size_t(shelfy::CellIndex(5, 0))] = 5;
    last[std::size_t(shelfy::CellIndex(5, 1))] = 3;
    if (!Load(last)) return Fail("the last-move position does not hold still");
    Click(5, 0);
    if (!WaitFor([&] { return Quiet(); })) return Fail("selecting does not settle");
    Click(5, 1);
    if (!WaitFor([&] { return s.m_phase == shelfy::Cleared; })) return Fail("the board does not clear");
    // Early in the collapse, while most books still stand.
    return Save(QStringLiteral("cleared.png"), false, 60);
  }

 private:
  QString m_folder;
  shelfy::CMainFrame& m_frame;
  CShelfyView& m_view;
};

}  // namespace

int main(int argc, char** argv) {
  const bool english = argc == 3 && std::strcmp(argv[2], "en") == 0;
  if (argc < 2 || argc > 3 || (argc == 3 && !english && std::strcmp(argv[2], "ja") != 0)) {
    std::fprintf(stderr, "usage: shelfy-helpshots <folder> [ja|en]\n");
    return 2;
  }
  // Always the same look: no display, no stored settings, whole pixels.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Corvanel"));
  QApplication::setApplicationName(QStringLiteral("Shelfy"));
  QApplication::setFont(shelfy::UiFont());
  // The pictures of each help page show the interface in its language.
  shelfy::ApplyLanguage(app, english ? shelfy::Language::kEnglish : shelfy::Language::kJapanese);

  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) return 1;
  shelfy::PictureSets pictures;
  shelfy::CMainFrame frame(pictures, {QStringLiteral("shelfy")});
  frame.InitialUpdate();
  frame.show();
  Wait(200);
  Shots shots(folder, frame);
  return shots.Run() ? 0 : 1;
}
