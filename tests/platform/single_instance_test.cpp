// The single-instance rule with real processes: the probe program takes
// part in it exactly as the game does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "single_instance.h"
#include "support/core_app.h"

namespace shelfy {
namespace {

// Waits for a line that starts with `prefix`.
QString ReadLineStarting(QProcess& process, const QString& prefix, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  // Lines that do not match are dropped, so callers must ask for lines in the order the process
  // prints them. The limit is checked between waits and may be overrun a little.
  while (clock.elapsed() < timeoutMs) {
    while (process.canReadLine()) {
      const QString line = QString::fromLatin1(process.readLine()).trimmed();
      if (line.startsWith(prefix)) return line;
    }
    // Checked after the buffered lines are read, so a last line printed just before the end is
    // still found.
    if (process.state() == QProcess::NotRunning) break;
    process.waitForReadyRead(100);
  }
  // An empty result means either that time ran out or that the process ended; callers compare it
  // with the line they expect.
  return {};
}

// Gives each test its own runtime folder, so its instances cannot meet those of another test or of
// a running game. Started processes receive the folder through m_environment. The test process
// does not, so a test that asks for DefaultInstanceAddress itself must set XDG_RUNTIME_DIR first.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Core();
    ASSERT_TRUE(m_runtime.isValid());
    ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A token inherited from the desktop would turn up in the probe's "token=" output and upset
    // the exact comparisons.
    m_environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
  }
  void TearDown() override {
    // Runs before the members are destroyed, so no process still uses the runtime folder when it
    // is removed.
    for (QProcess* p : m_processes) {
      p->kill();
      p->waitForFinished(5000);
      delete p;
    }
  }

  QProcess& Start(const QStringList& arguments, const QProcessEnvironment& environment) {
    auto* process = new QProcess;
    // Noted before the start, so TearDown frees it whatever happens later. The returned reference
    // is valid until then.
    m_processes.push_back(process);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QStringLiteral(SHELFY_PROBE), arguments);
    return *process;
  }
  QProcess& Start(const QStringList& arguments = {}) { return Start(arguments, m_environment); }

  // Runs a second start and returns its exit code.
  int SecondStart(const QProcessEnvironment& environment) {
    // The probe hands over before it looks at its arguments, so the path changes nothing in the
    // result.
    QProcess& second = Start({QStringLiteral("/some/problem.shf")}, environment);
    EXPECT_TRUE(second.waitForFinished(10000));
    return second.exitCode();
  }

  QTemporaryDir m_runtime;
  QProcessEnvironment m_environment;
  std::vector<QProcess*> m_processes;
};

TEST_F(SingleInstanceTest, SecondStartRestoresTheMinimisedWindowHandsOnTheTokenAndEnds) {
  QProcess& first = Start({QStringLiteral("--minimised")});
  // The probe prints "ready" only after Listen has succeeded, so the second start is sure to find
  // a listener.
  ASSERT_EQ(ReadLineStarting(first, QStringLiteral("ready")), QStringLiteral("ready"));
  QProcessEnvironment launcher = m_environment;
  launcher.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("launcher-token_42"));
  EXPECT_EQ(SecondStart(launcher), 0);
  // One line proves three things: the window is no longer minimised, it is the active one, and the
  // token travelled from the second process into the environment of the first.
  EXPECT_EQ(ReadLineStarting(first, QStringLiteral("activated")),
            QStringLiteral("activated minimised=0 active=window token=launcher-token_42"));
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, SecondStartRaisesTheOpenDialogAboveTheWindow) {
  QProcess& first = Start({QStringLiteral("--dialog")});
  ASSERT_EQ(ReadLineStarting(first, QStringLiteral("ready")), QStringLiteral("ready"));
  EXPECT_EQ(SecondStart(m_environment), 0);
  // The token is empty because the fixture removed the variable from the environment that the
  // second start receives.
  EXPECT_EQ(ReadLineStarting(first, QStringLiteral("activated")), QStringLiteral("activated minimised=0 active=dialog token="));
}

TEST_F(SingleInstanceTest, LockAndSocketOfAKilledProcessDoNotStopTheNextStart) {
  QProcess& crashed = Start();
  ASSERT_EQ(ReadLineStarting(crashed, QStringLiteral("ready")), QStringLiteral("ready"));
  // On Unix this is SIGKILL, so no destructor runs and both files stay behind.
  crashed.kill();
  ASSERT_TRUE(crashed.waitForFinished(5000));
  // The variable is set in this process so that the address worked out here is the one the probe
  // used. The display variables already agree, as m_environment is a copy of this process's
  // environment.
  const std::optional<InstanceAddress> address = [&] {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    return DefaultInstanceAddress();
  }();
  ASSERT_TRUE(address);
  // Without the leftovers on disk the rest of the test would prove nothing.
  ASSERT_TRUE(QFile::exists(address->lockPath));
  ASSERT_TRUE(QFile::exists(address->socketPath));

  QProcess& next = Start();
  ASSERT_EQ(ReadLineStarting(next, QStringLiteral("ready")), QStringLiteral("ready"));
  EXPECT_EQ(SecondStart(m_environment), 0);
  EXPECT_FALSE(ReadLineStarting(next, QStringLiteral("activated")).isEmpty());
}

TEST_F(SingleInstanceTest, SecondStartWhileTheFirstIsNotListeningYetEndsSilently) {
  const std::optional<InstanceAddress> address = [&] {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    return DefaultInstanceAddress();
  }();
  ASSERT_TRUE(address);
  SingleInstance starting(*address);
  // This process holds the lock and never calls Listen, so the probe can neither become first nor
  // be answered, and its exit code is 3.
  ASSERT_TRUE(starting.TryBecomeFirst());
  EXPECT_EQ(SecondStart(m_environment), 3);
}

TEST_F(SingleInstanceTest, SixSimultaneousStartsLeaveOne) {
  std::vector<QProcess*> started;
  for (int i = 0; i < 6; ++i) started.push_back(&Start());
  for (QProcess* p : started) ASSERT_TRUE(p->waitForStarted(5000));
  int ended = 0;
  QElapsedTimer clock;
  clock.start();
  while (ended < 5 && clock.elapsed() < 15000) {
    // Counted afresh in each turn, since a process that has ended would otherwise be added again
    // every time.
    ended = 0;
    for (QProcess* p : started) ended += p->state() == QProcess::NotRunning ? 1 : 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Paces the loop and returns at once if this process has already ended. The ends of the others
    // are noticed by the event processing above.
    started.front()->waitForFinished(50);
  }
  // The survivor goes on running.
  QProcess* survivor = nullptr;
  for (QProcess* p : started) {
    if (p->state() != QProcess::NotRunning) survivor = p;
  }
  ASSERT_EQ(ended, 5);
  ASSERT_NE(survivor, nullptr);
  // False means that the process was still running after half a second, so it is not just the
  // slowest one to end.
  EXPECT_FALSE(survivor->waitForFinished(500));
  for (QProcess* p : started) {
    if (p == survivor) continue;
    // Both codes are right: 0 if the survivor answered, 3 if it was not listening in time. Any
    // other code means that the probe failed before or outside the hand-over.
    EXPECT_TRUE(p->exitCode() == 0 || p->exitCode() == 3) << p->exitCode();
  }
}

// The lock and the socket live where only this user may go, one name per
// display.
class InstanceAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // The order here must match the indices used in TearDown.
    m_saved = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", m_saved[0]);
    qputenv("WAYLAND_DISPLAY", m_saved[1]);
    qputenv("DISPLAY", m_saved[2]);
  }
  QString Folder(mode_t mode) {
    // The mode is written in octal, so 0700 gives "run700" and every mode gets a folder of its
    // own.
    const QString path = m_dir.path() + QStringLiteral("/run%1").arg(mode, 0, 8);
    // The mode is set by a separate chmod because the mode of a newly made folder is cut down by
    // the umask.
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
  }
  QString Socket(const char* wayland, const char* display) {
    // Both variables stay set after the call, so a later DefaultInstanceAddress in the same test
    // sees the last pair.
    qputenv("WAYLAND_DISPLAY", wayland);
    qputenv("DISPLAY", display);
    const std::optional<InstanceAddress> address = DefaultInstanceAddress();
    // An empty string stands for no address.
    return address ? address->socketPath : QString();
  }

  QTemporaryDir m_dir;
  std::array<QByteArray, 3> m_saved;
};

TEST_F(InstanceAddressTest, PrivateRuntimeFolderHoldsOneNamePerDisplay) {
  const QString runtime = Folder(0700);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  const QString x0 = Socket("", ":0");
  EXPECT_TRUE(x0.startsWith(runtime + QLatin1Char('/'))) << x0.toStdString();
  // ":0.0" is screen 0 of display ":0", and the screen is not part of the name.
  EXPECT_EQ(Socket("", ":0.0"), x0);
  EXPECT_NE(Socket("", ":1"), x0);
  EXPECT_NE(Socket("wayland-0", ":0"), x0);
  // With a Wayland display set, the X display no longer counts, so ":0" and ":5" give the same
  // name.
  EXPECT_EQ(Socket("wayland-0", ":0"), Socket("wayland-0", ":5"));
  // Nothing in a display name reaches outside the folder.
  EXPECT_TRUE(QFileInfo(Socket("../../etc/x", "")).absolutePath() == runtime);
  // The display is still "../../etc/x" from the call above, so the lock path is checked with that
  // name too.
  const std::optional<InstanceAddress> address = DefaultInstanceAddress();
  ASSERT_TRUE(address);
  EXPECT_EQ(QFileInfo(address->lockPath).absolutePath(), runtime);
}

TEST_F(InstanceAddressTest, AnXDisplayIsItsHostAndNumberWhateverDotsTheHostHas) {
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Folder(0700)));
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"host.example.org:0.0", "host.example.org:0", true},  // the screen does not count
      {"host.example.org:0.1", "host.example.org:0", true},
      {"host.example.org:0", "host.example.org:1", false},
      {"host.example.org:0.0", "host.other.org:0.0", false},
      {"host.example.org:0", "host:0", false},
      {"host.example.org:0", ":0", false},
      {"192.168.1.2:10", "192.168.1.2:10.0", true},
      {"192.168.1.2:10", "192.168.1.2:11", false},
      {"192.168.1.2:10", "192.168.1.3:10", false},
      {"192.168.1.2:10", "192.168.1:10", false},
  };
  for (const Case& c : cases) {
    const QString a = Socket("", c.a);
    // Two failed lookups would both be empty and compare as equal.
    ASSERT_FALSE(a.isEmpty()) << c.a;
    EXPECT_EQ(a == Socket("", c.b), c.same) << c.a << " " << c.b << ": " << a.toStdString();
  }
}

TEST_F(InstanceAddressTest, FolderOthersMayEnterIsNotUsed) {
  // 0701 gives others nothing but the right to pass through, and even that rules the folder out.
  for (mode_t mode : {mode_t(0770), mode_t(0777), mode_t(0701)}) {
    const QString open = Folder(mode);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
    const QString socket = Socket("", ":0");
    EXPECT_FALSE(socket.startsWith(open)) << mode;
    // Having no address at all is accepted. If there is one, its folder must pass the checks
    // below.
    if (socket.isEmpty()) continue;
    struct stat info {};
    // lstat does not follow a link, so the folder entry itself is judged and not a target.
    ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(socket).absolutePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, ::geteuid());
  }
}

TEST(ActivationRequestTest, EncodesAndDecodesTheLaunchersTokens) {
  // Covers neither token, each one alone and both, so an absent field must survive the round trip
  // as empty.
  const std::vector<ActivationRequest> requests = {
      {}, {"token-1", {}}, {{}, "startup_TIME1234"}, {"a", "b"}};
  for (const ActivationRequest& request : requests) {
    const std::optional<ActivationRequest> decoded = ActivationRequest::Decode(request.Encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, request);
  }
}

TEST(ActivationRequestTest, RefusesWhatIsNoRequest) {
  // In order: nothing, no header, no closing blank line, another version number, a foreign header,
  // an unknown field, an empty token, a token with a space, a repeated field and an overlong
  // token.
  const std::vector<QByteArray> refused = {
      "", "\n\n", "shelfy-activate 1\n", "shelfy-activate 2\n\n", "hello\n\n",
      "shelfy-activate 1\nfile /tmp/x.shf\n\n", "shelfy-activate 1\ntoken \n\n",
      "shelfy-activate 1\ntoken a b\n\n", "shelfy-activate 1\ntoken a\ntoken b\n\n",
      "shelfy-activate 1\ntoken " + QByteArray(2000, 'x') + "\n\n"};
  for (const QByteArray& bytes : refused) EXPECT_FALSE(ActivationRequest::Decode(bytes)) << bytes.toStdString();
}

TEST(ActivationRequestTest, UnprintableTokensFromTheEnvironmentAreDropped) {
  // The escape ends before the "t", which is no hex digit, so the value holds the single byte 1.
  // Only this token is dropped; the good one beside it is kept.
  qputenv("XDG_ACTIVATION_TOKEN", "bad\x01token");
  qputenv("DESKTOP_STARTUP_ID", "good_TIME5");
  const ActivationRequest request = ActivationRequest::FromEnvironment();
  EXPECT_TRUE(request.activationToken.isEmpty());
  EXPECT_EQ(request.startupId, QByteArray("good_TIME5"));
  qunsetenv("XDG_ACTIVATION_TOKEN");
  // SingleInstanceTest strips only XDG_ACTIVATION_TOKEN from what it passes on, so a startup id
  // left here would reach the probes of later tests.
  qunsetenv("DESKTOP_STARTUP_ID");
}

// A later start beside a first one that is starting, hung or gone.
class PatientHandOverTest : public SingleInstanceTest {
 protected:
  InstanceAddress Address() {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    const std::optional<InstanceAddress> address = DefaultInstanceAddress();
    // An ASSERT is not possible in a function that returns a value, so a failure is recorded and
    // an empty address returned.
    EXPECT_TRUE(address);
    return address.value_or(InstanceAddress{});
  }
  // A socket that takes connections into its queue and never reads them.
  int DeafListener(const InstanceAddress& address) {
    // Nothing ever calls accept on this socket. The kernel completes a connection as soon as it is
    // queued, so the other side can connect and send but gets no reply. The caller closes the
    // descriptor.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(address.socketPath);
    // The structure starts zeroed, so the copied path is terminated as long as it is shorter than
    // sun_path.
    std::memcpy(name.sun_path, path.constData(), std::size_t(path.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&name), sizeof name), 0);
    EXPECT_EQ(::listen(fd, 4), 0);
    return fd;
  }
  // A little patience and no allowance for a first that has only just taken the lock, so that
  // tests expecting no answer end soon.
  static constexpr HandOverPatience kShort{100, 0, 10};
};

TEST_F(PatientHandOverTest, FirstThatTakesTheRequestAndNeverAnswersIsNoAnswer) {
  const InstanceAddress address = Address();
  SingleInstance hung(address);
  ASSERT_TRUE(hung.TryBecomeFirst());
  const int deaf = DeafListener(address);
  SingleInstance second(address);
  // The lock is still held by the other object, so the outcome must not be kNowFirst.
  EXPECT_EQ(second.HandOverPatiently({}, kShort), HandOverOutcome::kNoAnswer);
  ::close(deaf);
  // Hung before it ever listened.
  ::unlink(QFile::encodeName(address.socketPath).constData());
  // Now there is no socket to connect to, but the lock is still taken, so the result stays the
  // same.
  EXPECT_EQ(second.HandOverPatiently({}, kShort), HandOverOutcome::kNoAnswer);
}

TEST_F(PatientHandOverTest, FirstThatIsStillStartingIsWaitedFor) {
  QProcess& first = Start({QStringLiteral("--wait-for-go")});
  ASSERT_EQ(ReadLineStarting(first, QStringLiteral("locked")), QStringLiteral("locked"));
  std::atomic<bool> asking{false};
  std::optional<HandOverOutcome> outcome;
  // The hand-over blocks until it has an outcome, so it gets a thread of its own while this one
  // lets the first process go on.
  std::thread second([&] {
    SingleInstance instance(Address());
    asking = true;
    // No patience but the allowance for a first that took the lock just now.
    outcome = instance.HandOverPatiently({"token-7", {}}, {0, 20000, 10});
  });
  while (!asking) std::this_thread::yield();
  // The probe waits in fgets, and the newline is what ends its wait.
  first.write("go\n");
  ASSERT_TRUE(first.waitForBytesWritten(5000));
  // The outcome is a plain variable, so it may be read only after the join.
  second.join();
  EXPECT_EQ(outcome, HandOverOutcome::kAnswered);
  EXPECT_EQ(ReadLineStarting(first, QStringLiteral("activated")), QStringLiteral("activated minimised=0 active=window token=token-7"));
}

TEST_F(PatientHandOverTest, FirstThatEndedLeavesTheLockToTheSecond) {
  QProcess& first = Start();
  ASSERT_EQ(ReadLineStarting(first, QStringLiteral("ready")), QStringLiteral("ready"));
  first.kill();
  ASSERT_TRUE(first.waitForFinished(5000));
  SingleInstance second(Address());
  // The lock went with the killed process, so the second takes it over instead of reporting that
  // nobody answered.
  EXPECT_EQ(second.HandOverPatiently({}, kShort), HandOverOutcome::kNowFirst);
  // The dead process's socket file is still in the way, and Listen must cope with it.
  EXPECT_TRUE(second.Listen());
}

// Many later starts at once from the same user: a few are listened to, the
// rest are closed, and the objects kept stay few.
TEST_F(PatientHandOverTest, ConnectionStormKeepsTheCapAndOneTimer) {
  const InstanceAddress address = Address();
  SingleInstance first(address);
  ASSERT_TRUE(first.TryBecomeFirst());
  ASSERT_TRUE(first.Listen());
  sockaddr_un name{};
  name.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(address.socketPath);
  std::memcpy(name.sun_path, path.constData(), std::size_t(path.size()));

  std::vector<int> idle;  // connected, never say a word
  int loopTurns = 0;
  for (int round = 0; round < 60; ++round) {
    for (int i = 0; i < 20; ++i) {
      // Non-blocking, because the listener lives in this same thread. A blocking connect on a full
      // queue would wait for an accept that could never run.
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&name), sizeof name) == 0) {
        // Half of them go at once, as in a storm of connect and close.
        if (i % 2 == 0) {
          ::close(fd);
          continue;
        }
        idle.push_back(fd);
      } else {
        ::close(fd);  // the queue is full
      }
    }
    // A zero timer queued beside the connections. It must fire within its own round, which the
    // count below checks, so the storm may not starve other events.
    QTimer::singleShot(0, &first, [&] { ++loopTurns; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Without a running exec, deleteLater objects may wait, so their deletion is forced before the
    // children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(first.ClientCount(), SingleInstance::kMaxClients);
    // One notifier for each client and one for the listening socket.
    EXPECT_LE(first.findChildren<QSocketNotifier*>().size(), qsizetype(SingleInstance::kMaxClients) + 1);
    EXPECT_LE(first.findChildren<QTimer*>().size(), 1);
    EXPECT_EQ(loopTurns, round + 1);
  }
  // Further turns let the listener work through what is still queued before the final count.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // Makes sure that the cap was really put to the test: more than twice as many quiet connections
  // as may be kept.
  ASSERT_GT(idle.size(), std::size_t(SingleInstance::kMaxClients) * 2);
  const int kept = first.ClientCount();
  std::size_t closed = 0, open = 0;
  for (int fd : idle) {
    char byte;
    // 0 means that the other side closed the connection. -1 means, with this flag, that it is open
    // with nothing to read. Closing each socket afterwards makes the kept clients go away.
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    (n == 0 ? closed : open) += 1;
    ::close(fd);
  }
  // Those it keeps are still open; every other one was closed.
  EXPECT_GT(kept, 0);
  EXPECT_LE(kept, SingleInstance::kMaxClients);
  EXPECT_EQ(open, std::size_t(kept));
  EXPECT_EQ(closed, idle.size() - open);

  // A real later start still gets its answer once the quiet ones are gone.
  std::atomic<bool> done{false};
  std::optional<HandOverOutcome> outcome;
  // Runs in its own thread because the first instance can answer only while this thread turns its
  // event loop.
  std::thread second([&] {
    outcome = SingleInstance(address).HandOverPatiently({}, {20000, 0, 20});
    done = true;
  });
  int activations = 0;
  // The thread is already running, but a request is handled only inside processEvents below, so
  // this connection is in time.
  QObject::connect(&first, &SingleInstance::ActivationRequested, &first, [&] { ++activations; });
  // The turn limit ends the loop even if the flag is never set.
  for (int turns = 0; !done && turns < 100000; ++turns) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  second.join();
  EXPECT_EQ(outcome, HandOverOutcome::kAnswered);
  EXPECT_EQ(activations, 1);
  // Neither the quiet clients nor the one just answered may be left behind.
  EXPECT_EQ(first.ClientCount(), 0);
}

// The fallback folder in the shared temporary folder, planted by somebody
// else before the first start.
class PlantedFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    m_saved = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR")};
    // With no runtime folder given, the address has to come from the fallback in the temporary
    // folder.
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    m_planted = QFile::encodeName(m_temp.path() + QStringLiteral("/shelfy-%1").arg(::geteuid()));
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", m_saved[0]);
    qputenv("TMPDIR", m_saved[1]);
  }
  QTemporaryDir m_temp;
  // The target of the planted link. It must still be empty at the end, which shows that nothing
  // was written through the link.
  QTemporaryDir m_elsewhere;
  std::array<QByteArray, 2> m_saved;
  QByteArray m_planted;
};

TEST_F(PlantedFallbackTest, EveryPlantedKindLeadsToAFolderOfOurOwn) {
  struct Plant {
    const char* name;
    std::function<bool(const QByteArray&)> make;
  };
  // Each maker plants one thing at the given path and returns whether it worked. The folders get a
  // chmod after mkdir, so that the umask cannot narrow the mode under test.
  std::vector<Plant> plants = {
      {"folder 0755", [](const QByteArray& p) { return ::mkdir(p.constData(), 0755) == 0 && ::chmod(p.constData(), 0755) == 0; }},
      {"folder 0777", [](const QByteArray& p) { return ::mkdir(p.constData(), 0777) == 0 && ::chmod(p.constData(), 0777) == 0; }},
      {"link to a private folder", [this](const QByteArray& p) { return ::symlink(QFile::encodeName(m_elsewhere.path()).constData(), p.constData()) == 0; }},
      {"file", [](const QByteArray& p) { return ::close(::open(p.constData(), O_CREAT | O_WRONLY, 0600)) == 0; }},
      {"fifo", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0600) == 0; }},
  };
  // Only root can give a folder away.
  if (::geteuid() == 0) {
    // The mode is the right one here, so only the owner gives this folder away.
    plants.push_back({"folder of another user", [](const QByteArray& p) { return ::mkdir(p.constData(), 0700) == 0 && ::chown(p.constData(), 65534, 65534) == 0; }});
  }
  ::chmod(QFile::encodeName(m_elsewhere.path()).constData(), 0700);
  for (const Plant& plant : plants) {
    QTemporaryDir temp;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QByteArray planted = QFile::encodeName(temp.path() + QStringLiteral("/shelfy-%1").arg(::geteuid()));
    ASSERT_TRUE(plant.make(planted)) << plant.name;
    struct stat before {};
    // lstat records the planted entry itself, also when it is a link.
    ASSERT_EQ(::lstat(planted.constData(), &before), 0);

    const std::optional<InstanceAddress> address = DefaultInstanceAddress();
    ASSERT_TRUE(address) << plant.name;
    const QByteArray folder = QFile::encodeName(QFileInfo(address->lockPath).absolutePath());
    // The replacement is a sibling whose name is the planted path with a dash and something more.
    EXPECT_TRUE(folder.startsWith(planted + '-')) << plant.name << ": " << folder.toStdString();
    struct stat info {};
    ASSERT_EQ(::lstat(folder.constData(), &info), 0) << plant.name;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << plant.name;
    EXPECT_EQ(info.st_uid, ::geteuid()) << plant.name;
    // Compared exactly, so missing owner rights would fail as well as rights for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << plant.name;
    // Every later start meets there, and the rule holds in it.
    const std::optional<InstanceAddress> again = DefaultInstanceAddress();
    ASSERT_TRUE(again) << plant.name;
    // The replacement's name must come out the same on every call; a fresh one each time would let
    // two starts both become first.
    EXPECT_EQ(again->lockPath, address->lockPath) << plant.name;
    SingleInstance first(*address);
    ASSERT_TRUE(first.TryBecomeFirst()) << plant.name;
    // The first object is still alive and holds the lock in the new folder, so a second one must
    // be refused.
    EXPECT_FALSE(SingleInstance(*again).TryBecomeFirst()) << plant.name;
    // What was planted is left as it was.
    struct stat after {};
    ASSERT_EQ(::lstat(planted.constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << plant.name;
    EXPECT_EQ(after.st_uid, before.st_uid) << plant.name;
    EXPECT_EQ(QDir(m_elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << plant.name;
  }
}

}  // namespace
}  // namespace shelfy
