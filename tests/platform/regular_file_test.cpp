/*
 * Offers OpenRegularFileForReading one path of each kind and checks that a file, named directly or
 * through a symbolic link, opens with its size, while anything else gives -1.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <string>

#include "regular_file.h"

namespace shelfy {
namespace {

TEST(RegularFile, OnlyARegularFileOpensAndItReadsBlocking) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string file = folder + "/file";
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(out, 0);
  ASSERT_EQ(::write(out, "12345", 5), 5);
  ::close(out);
  ::symlink(file.c_str(), (folder + "/link").c_str());
  // Nobody writes to the pipe: opening it the plain way would block.
  ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);

  for (const std::string& path : {file, folder + "/link"}) {
    const RegularFile opened = OpenRegularFileForReading(path);
    ASSERT_GE(opened.fd, 0) << path;
    EXPECT_EQ(opened.size, 5) << path;
    // A non-blocking open gets past a pipe without a writer, but the flag must not stay on the
    // descriptor handed out.
    EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0) << path;
    EXPECT_NE(::fcntl(opened.fd, F_GETFD) & FD_CLOEXEC, 0) << path;
    // Larger than the file, so a result of 5 means reading began at the first byte.
    char bytes[8];
    EXPECT_EQ(::read(opened.fd, bytes, sizeof bytes), 5) << path;
    ::close(opened.fd);
  }
  for (const std::string& path : {folder + "/pipe", folder, folder + "/missing", std::string("/dev/null")}) {
    EXPECT_EQ(OpenRegularFileForReading(path).fd, -1) << path;
  }
}

}  // namespace
}  // namespace shelfy
