// The real program under a display server of its own, started with a
// problem file one move from flat: two clicks, the name dialog, the best
// record in the file, and the program ends by itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>

#include <dlfcn.h>

#include "dialog_layout.h"
#include "identity.h"
#include "problem_file.h"
#include "support/one_move_board.h"
#include "support/private_display.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

// The few Xlib and XTest calls the test needs, looked up at run time so the
// build needs no X headers.
class FakeInput {
 public:
  FakeInput() : m_x11(::dlopen("libX11.so.6", RTLD_NOW)), m_xtst(::dlopen("libXtst.so.6", RTLD_NOW)) {
    if (!m_x11 || !m_xtst) return;
    Get(m_x11, "XOpenDisplay", m_open);
    Get(m_x11, "XCloseDisplay", m_close);
    Get(m_x11, "XDefaultRootWindow", m_root);
    Get(m_x11, "XQueryTree", m_queryTree);
    Get(m_x11, "XGetGeometry", m_geometry);
    Get(m_x11, "XFree", m_free);
    Get(m_x11, "XFlush", m_flush);
    Get(m_x11, "XStringToKeysym", m_keysym);
    Get(m_x11, "XKeysymToKeycode", m_keycode);
    Get(m_x11, "XGetImage", m_getImage);
    Get(m_x11, "XGetInputFocus", m_getInputFocus);
    // Windows come and go while they are looked at; their errors mean nothing here.
    int (*setHandler)(int (*)(void*, void*)) = nullptr;
    Get(m_x11, "XSetErrorHandler", setHandler);
    if (setHandler) setHandler([](void*, void*) { return 0; });
    Get(m_xtst, "XTestFakeMotionEvent", m_motion);
    Get(m_xtst, "XTestFakeButtonEvent", m_button);
    Get(m_xtst, "XTestFakeKeyEvent", m_key);
  }
  ~FakeInput() {
    if (m_display) m_close(m_display);
  }
  bool Available() const { return m_key != nullptr && m_getInputFocus != nullptr; }
  bool Connect(const QByteArray& display) {
    m_display = m_open(display.constData());
    return m_display != nullptr;
  }

  // The top-level windows' sizes, for a failure message.
  QString Windows() {
    QString out;
    unsigned long root = 0, parent = 0;
    unsigned long* children = nullptr;
    unsigned count = 0;
    if (!m_queryTree(m_display, m_root(m_display), &root, &parent, &children, &count)) return out;
    for (unsigned k = 0; k < count; ++k) {
      unsigned long r = 0;
      int x = 0, y = 0;
      unsigned w = 0, h = 0, border = 0, depth = 0;
      if (m_geometry(m_display, children[k], &r, &x, &y, &w, &h, &border, &depth)) out += QStringLiteral(" %1x%2+%3+%4").arg(w).arg(h).arg(x).arg(y);
    }
    if (children) m_free(children);
    return out;
  }

  // A top-level window of exactly this size, or with |size|'s width and at
  // least its height when |atLeast|: its place on the screen.
  std::optional<QRect> FindWindow(QSize size, bool atLeast = false) {
    unsigned long root = 0, parent = 0;
    unsigned long* children = nullptr;
    unsigned count = 0;
    if (!m_queryTree(m_display, m_root(m_display), &root, &parent, &children, &count)) return std::nullopt;
    std::optional<QRect> found;
    for (unsigned k = 0; k < count && !found; ++k) {
      unsigned long r = 0;
      int x = 0, y = 0;
      unsigned w = 0, h = 0, border = 0, depth = 0;
      if (m_geometry(m_display, children[k], &r, &x, &y, &w, &h, &border, &depth) && int(w) == size.width() &&
          (atLeast ? int(h) >= size.height() : int(h) == size.height())) {
        found = QRect(x, y, int(w), int(h));
      }
    }
    if (children) m_free(children);
    return found;
  }
  // Whether the keyboard goes to a top-level window of this size.
  bool FocusIn(QSize size) {
    unsigned long focus = 0;
    int revert = 0;
    m_getInputFocus(m_display, &focus, &revert);
    // None and PointerRoot, then up to the top-level window.
    const unsigned long rootWindow = m_root(m_display);
    while (focus > 1 && focus != rootWindow) {
      unsigned long root = 0, parent = 0;
      unsigned long* children = nullptr;
      unsigned count = 0;
      if (!m_queryTree(m_display, focus, &root, &parent, &children, &count)) return false;
      if (children) m_free(children);
      if (parent == rootWindow) break;
      focus = parent;
    }
    if (focus <= 1 || focus == rootWindow) return false;
    unsigned long r = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    return m_geometry(m_display, focus, &r, &x, &y, &w, &h, &border, &depth) && int(w) == size.width() &&
           int(h) == size.height();
  }
  // The screen's pixels in a rectangle (24-bit visual, 32 bits a pixel).
  QImage Grab(QRect r) {
    // The leading fields of Xlib's XImage, whose layout is part of its ABI.
    struct ImageHead {
      int width, height, xoffset, format;
      char* data;
      int byteOrder, bitmapUnit, bitmapBitOrder, bitmapPad, depth, bytesPerLine, bitsPerPixel;
    };
    constexpr int kZPixmap = 2;
    auto* image = static_cast<ImageHead*>(
        m_getImage(m_display, m_root(m_display), r.x(), r.y(), unsigned(r.width()), unsigned(r.height()), ~0ul, kZPixmap));
    if (!image) return QImage();
    QImage out(r.size(), QImage::Format_RGB32);
    if (image->bitsPerPixel == 32) {
      for (int y = 0; y < r.height(); ++y) {
        std::memcpy(out.scanLine(y), image->data + y * image->bytesPerLine, static_cast<std::size_t>(4 * r.width()));
      }
    }
    m_free(image->data);
    m_free(image);
    return out;
  }

  void Click(QPoint at) {
    m_motion(m_display, 0, at.x(), at.y(), 0);
    m_flush(m_display);
    QThread::msleep(30);
    m_button(m_display, 1, 1, 0);
    m_button(m_display, 1, 0, 0);
    m_flush(m_display);
  }
  void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) Key(std::string(1, *k).c_str());
  }
  void Key(const char* name) {
    const unsigned code = m_keycode(m_display, m_keysym(name));
    m_key(m_display, code, 1, 0);
    m_key(m_display, code, 0, 0);
    m_flush(m_display);
    QThread::msleep(20);
  }

 private:
  template <typename F>
  static void Get(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(::dlsym(lib, name));
  }
  void* m_x11;
  void* m_xtst;
  void* m_display = nullptr;
  void* (*m_open)(const char*) = nullptr;
  int (*m_close)(void*) = nullptr;
  unsigned long (*m_root)(void*) = nullptr;
  int (*m_queryTree)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*) = nullptr;
  int (*m_geometry)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*) = nullptr;
  int (*m_free)(void*) = nullptr;
  int (*m_getInputFocus)(void*, unsigned long*, int*) = nullptr;
  int (*m_flush)(void*) = nullptr;
  unsigned long (*m_keysym)(const char*) = nullptr;
  unsigned char (*m_keycode)(void*, unsigned long) = nullptr;
  int (*m_motion)(void*, int, int, int, unsigned long) = nullptr;
  int (*m_button)(void*, unsigned, int, unsigned long) = nullptr;
  int (*m_key)(void*, unsigned, int, unsigned long) = nullptr;
  void* (*m_getImage)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
};

using test::OneMoveFromFlat;

template <typename Pred>
bool WaitFor(Pred pred, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (pred()) return true;
    QThread::msleep(50);
  }
  return pred();
}

TEST(StartupProblemProcess, TheWonProblemIsRecordedAndTheProgramEndsByItself) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  // Declared first so it goes last: the X connection closes before its server.
  QProcess server;
  FakeInput input;
  if (!input.Available()) GTEST_SKIP() << "libXtst is not installed";
  test::App();

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString problem = home.filePath("one-move.shf");
  ASSERT_TRUE(WriteProblemImage(QFile::encodeName(problem).toStdString(), NewProblemImage(OneMoveFromFlat())));
  const QString config = home.filePath("config");
  ASSERT_TRUE(QDir().mkpath(config + "/" + kCompanyName));
  {
    QSettings settings(config + "/" + kCompanyName + "/" + kApplicationName + ".conf", QSettings::IniFormat);
    settings.setValue("Settings/Biginner", 0);
    settings.setValue("Settings/Sound", 0);
  }

  // The same view, built here, says where the cells lie and what the board
  // looks like, so the board can be found on the screen.
  PictureSets pictures;
  CShelfyView twin(pictures, QStringList{"shelfy", problem});
  twin.OnInitialUpdate();
  twin.show();
  ASSERT_TRUE(test::WaitSettled(twin));
  const QImage board = twin.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const std::optional<QPoint> from = test::PointOn(twin, test::kOneMoveFrom);
  const std::optional<QPoint> to = test::PointOn(twin, test::kOneMoveTo);
  ASSERT_TRUE(from && to);
  const QSize nameDialog = DialogUnits(DialogFace()).ToPixels(0, 0, 185, 120).size();

  const QString display = test::StartPrivateDisplay(server);
  ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
  ASSERT_TRUE(input.Connect(display.toLatin1()));

  QProcess game;
  QProcessEnvironment env = test::OnDisplay(display);
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", config);
  game.setProcessEnvironment(env);
  game.start(SHELFY_EXECUTABLE, {problem});
  ASSERT_TRUE(game.waitForStarted(5000));

  std::optional<QRect> window;
  ASSERT_TRUE(WaitFor([&] { return (window = input.FindWindow(board.size(), true)).has_value(); }, 10000))
      << "no game window among" << input.Windows().toStdString();
  // The view is the band of the window whose rows match the twin's, right of the board.
  constexpr int kWallpaperLeft = 400;
  std::optional<QPoint> viewAt;
  ASSERT_TRUE(WaitFor(
      [&] {
        const QImage shown = input.Grab(*window);
        for (int top = 0; top + board.height() <= shown.height() && !viewAt; ++top) {
          bool same = true;
          // Wallpaper only: the books are dealt at random, the character cheers.
          for (int row : {20, 100, 200}) {
            same = same && std::memcmp(shown.constScanLine(top + row) + 4 * kWallpaperLeft,
                                       board.constScanLine(row) + 4 * kWallpaperLeft, 4 * (board.width() - kWallpaperLeft)) == 0;
          }
          if (same) viewAt = window->topLeft() + QPoint(0, top);
        }
        return viewAt.has_value();
      },
      10000))
      << "the board is not on the screen";
  input.Click(*viewAt + *from);
  QThread::msleep(400);
  input.Click(*viewAt + *to);

  // The board collapses, then the name dialog comes up.
  ASSERT_TRUE(WaitFor([&] { return input.FindWindow(nameDialog).has_value(); }, 15000))
      << "no name dialog among" << input.Windows().toStdString();
  // Typed once the dialog has the keyboard, or the keys go to the window
  // it blocks.
  ASSERT_TRUE(WaitFor([&] { return input.FocusIn(nameDialog); }, 15000)) << "the name dialog never took the keyboard";
  input.Type("ken");
  input.Key("Return");
  // The message that the best was recorded (OK as it comes up), then the
  // program ends.
  for (int k = 0; k < 25 && !game.waitForFinished(400); ++k) input.Key("Return");
  ASSERT_EQ(game.state(), QProcess::NotRunning) << "the program did not end by itself";
  EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(game.exitCode(), 0);

  const std::optional<ProblemImage> after = ReadProblemImage(QFile::encodeName(problem).toStdString());
  ASSERT_TRUE(after);
  EXPECT_EQ(BestRecordsOf(*after)[0], (BestRecord{1000, 0, "ken"}));
  EXPECT_EQ(HeightsOf(*after), OneMoveFromFlat());
}

}  // namespace
}  // namespace shelfy
