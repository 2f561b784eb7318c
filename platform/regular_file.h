// Opening a file the player named for reading, without ever blocking: a
// FIFO or a device under a picture's or a problem's name is refused at once.
// Plain POSIX, no Qt, so that the problem-file codec can use it.
#pragma once

#include <sys/types.h>

#include <string>

namespace shelfy {

struct RegularFile {
  int fd = -1;  // blocking again; the caller closes it
  off_t size = 0;
};

// The path opened for reading when it names a regular file; fd -1 otherwise.
RegularFile OpenRegularFileForReading(const std::string& path);

}  // namespace shelfy
