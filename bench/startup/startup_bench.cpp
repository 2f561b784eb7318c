// Time from start to the first window on the screen, for the game and for a
// minimal Qt window, started alternately under the same conditions.
//   shelfy-startup-bench [--runs N] [--music on|off] [--game PATH] [--minimal PATH] [--baseline PATH]
// --baseline times another build of the game in the same alternation, for a
// before-and-after figure from one run (the minimal window then starts
// twice as often).
// Both programs run with one private home folder shared by all runs (so the
// game's first-start work is done in the warm-up) and the platform of the
// environment, offscreen when there is no display.
// Each program writes the moment its first paint reached the screen to a
// file (SHELFY_FIRST_PAINT_STAMP) and ends; the time counts from just before
// the process is started.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include <time.h>

#include "first_paint.h"

namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Series {
  const char* name;
  QString program;
  std::vector<double> ms;

  double Median() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n == 0 ? 0.0 : (n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2);
  }
  double Min() const { return ms.empty() ? 0.0 : *std::min_element(ms.begin(), ms.end()); }
  double Mean() const { return ms.empty() ? 0.0 : std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()); }
};

// One start; a negative result when the program did not report.
double TimeOneStart(const QString& program, const QProcessEnvironment& environment, const QString& stamp) {
  QFile::remove(stamp);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  const long long started = MonotonicNs();
  process.start(program, {});
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  QFile file(stamp);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  bool ok = false;
  const long long painted = file.readAll().trimmed().toLongLong(&ok);
  return ok ? double(painted - started) / 1e6 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString here = QCoreApplication::applicationDirPath();
  int runs = 20;
  QString music = QStringLiteral("on");
  Series game{"shelfy", here + QStringLiteral("/shelfy"), {}};
  Series minimal{"minimal Qt window", here + QStringLiteral("/shelfy-minimal-window"), {}};
  Series baseline{"baseline game", QString(), {}};
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QStringLiteral("--runs")) runs = std::max(1, args[i + 1].toInt());
    else if (args[i] == QStringLiteral("--game")) game.program = args[i + 1];
    else if (args[i] == QStringLiteral("--minimal")) minimal.program = args[i + 1];
    else if (args[i] == QStringLiteral("--baseline")) baseline.program = args[i + 1];
    else if (args[i] == QStringLiteral("--music") && (args[i + 1] == "on" || args[i + 1] == "off")) music = args[i + 1];
    else {
      std::fprintf(stderr, "usage: shelfy-startup-bench [--runs N] [--music on|off] [--game PATH] [--minimal PATH] [--baseline PATH]\n");
      return 2;
    }
  }

  QTemporaryDir home;
  // A session's runtime folder is in memory (/run/user/...); so is this one
  // where the machine allows.
  QTemporaryDir runtime(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/shelfy-bench-XXXXXX")
                                                                  : QDir::tempPath() + QStringLiteral("/shelfy-bench-XXXXXX"));
  if (!home.isValid() || !runtime.isValid()) return 1;
  QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("WAYLAND_DISPLAY")) &&
      !environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  // The game's music switch, where a clean start finds it.
  const QString config = home.path() + QStringLiteral("/.config/Corvanel");
  QDir().mkpath(config);
  QFile settings(config + QStringLiteral("/Shelfy.conf"));
  if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  settings.write(music == QStringLiteral("on") ? "[Settings]\nBGM=1\n" : "[Settings]\nBGM=0\n");
  settings.close();
  const QString stamp = home.path() + QStringLiteral("/stamp");
  environment.insert(QString::fromLatin1(shelfy::kFirstPaintStampVariable), stamp);

  std::vector<Series*> all{&game, &minimal};
  if (!baseline.program.isEmpty()) all.push_back(&baseline);
  // Warm-up: disk caches, and the game's first-start work (its settings
  // file) that later starts do not repeat.
  for (Series* s : all) {
    for (int i = 0; i < 2; ++i) {
      if (TimeOneStart(s->program, environment, stamp) < 0) {
        std::fprintf(stderr, "%s did not report its first paint\n", qPrintable(s->program));
        return 1;
      }
    }
  }
  // Each game start follows a start of the minimal window: a start right
  // after another game's is slower, as that game's leftovers still settle.
  std::vector<Series*> round{&game, &minimal};
  if (!baseline.program.isEmpty()) round = {&game, &minimal, &baseline, &minimal};
  for (int i = 0; i < runs; ++i) {
    // Alternate, so drifts of the machine hit both alike.
    for (Series* s : round) {
      const double ms = TimeOneStart(s->program, environment, stamp);
      if (ms < 0) {
        std::fprintf(stderr, "%s did not report its first paint\n", qPrintable(s->program));
        return 1;
      }
      s->ms.push_back(ms);
    }
  }

  std::printf("platform: %s, music %s, %d runs each\n",
              qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("default"))),
              qPrintable(music), runs);
  for (const Series* s : all) {
    std::printf("%-18s median %7.2f ms   mean %7.2f ms   min %7.2f ms\n", s->name, s->Median(), s->Mean(), s->Min());
  }
  const double ratio = minimal.Median() > 0 ? game.Median() / minimal.Median() : 0.0;
  std::printf("ratio (median): %.2f x (goal: at most 1.30 x)\n", ratio);
  if (!baseline.program.isEmpty() && minimal.Median() > 0) {
    std::printf("baseline ratio (median): %.2f x\n", baseline.Median() / minimal.Median());
  }
  return 0;
}
