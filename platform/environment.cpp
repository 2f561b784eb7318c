/*
 * Repairs the process environment in place, filling an unset or empty HOME from the password entry
 * and removing XDG base folders that are not absolute paths.
 */
#include "environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace shelfy {

void SettleEnvironment() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to report.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
      setenv("HOME", found->pw_dir, 1);
    }
  }
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const char* value = std::getenv(name);
    // An empty value goes too, since its first character is the terminator.
    if (value && value[0] != '/') unsetenv(name);
  }
}

}  // namespace shelfy
