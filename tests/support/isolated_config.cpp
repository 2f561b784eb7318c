// Every test process gets a settings folder of its own: CTest runs test
// cases in parallel, and none of them may see the real home folder.
// Every test program links this.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class IsolatedConfig {
 public:
  IsolatedConfig() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shelfy-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_dir = pattern;
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    setenv("HOME", m_dir.c_str(), 1);
    // The desktop files a start registers, and the single-instance lock and
    // socket, stay inside as well; the runtime folder must be private.
    setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_dir + "/cache").c_str(), 1);
    const std::string runtime = m_dir + "/runtime";
    if (mkdir(runtime.c_str(), 0700) != 0) std::abort();
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // No session bus, and none to be started: without an address libdbus
    // forks to autolaunch one, and a fork of a threaded sanitizer build can
    // hang in its allocator before it execs, holding the game's start-up
    // (the accessibility bridge waits for that bus) and outliving the test.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-bus").c_str(), 1);
    // Widget tests need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Nor do they make a sound on the developer's speakers.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  ~IsolatedConfig() {
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

 private:
  std::string m_dir;
};

const IsolatedConfig g_config;

}  // namespace
