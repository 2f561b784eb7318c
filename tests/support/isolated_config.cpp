// Every test process gets a settings folder of its own: CTest runs test
// cases in parallel, and none of them may see the real home folder.
// Every test program links this.
#include <cstdlib>
#include <filesystem>
#include <string>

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
