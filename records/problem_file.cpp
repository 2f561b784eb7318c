#include "problem_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regular_file.h"

namespace shelfy {

namespace {

constexpr std::size_t kMagicSize = 3;
constexpr std::size_t kVersionOffset = 3;
// A record takes 15 bytes: 4 score, 1 chain, 10 name. So 4 + 15 = 19 starts the second one, and 19
// + 15 = 34 starts the cells.
constexpr std::array<std::size_t, kBestRecordModes> kRecordOffset = {4, 19};
constexpr std::size_t kChainField = 4;
constexpr std::size_t kNameField = 5;
constexpr std::size_t kCellsOffset = 34;
constexpr int kCellBias = 8;
constexpr std::uint8_t kMagic[kMagicSize] = {'S', 'H', 'F'};

// Accepts 0 for a pillar and 8..14 for heights 0..6. Bytes from 0x80 up turn negative in the cast
// and are refused.
bool ValidCellByte(std::uint8_t b) {
  const auto v = static_cast<std::int8_t>(b);
  return v == 0 || (v >= kCellBias && v <= kCellBias + 6);
}

// Scores are stored low byte first: 300 (0x012C) becomes 2C 01 00 00. BestRecordsOf must read in
// the same order.
void PutRecord(ProblemImage& image, int mode, const BestRecord& r) {
  const std::size_t at = kRecordOffset[static_cast<std::size_t>(mode)];
  for (std::size_t k = 0; k < 4; ++k) image[at + k] = static_cast<std::uint8_t>(r.score >> (8 * k));
  image[at + kChainField] = static_cast<std::uint8_t>(static_cast<unsigned>(r.chain) & 0xFFu);
  for (std::size_t k = 0; k < kProblemNameBytes; ++k) {
    // A longer name is cut at 10 bytes and a shorter one is padded with zeros, which also clears
    // what is left of the previous name.
    image[at + kNameField + k] = k < r.nameBytes.size() ? static_cast<std::uint8_t>(r.nameBytes[k]) : 0;
  }
}

void PutHeader(ProblemImage& image) {
  std::copy(std::begin(kMagic), std::end(kMagic), image.begin());
  image[kVersionOffset] = kProblemVersion;
}

// Retries reads cut short by signals; false on an error.
bool ReadUpTo(int fd, std::uint8_t* buffer, std::size_t want, std::size_t& got) {
  got = 0;
  while (got < want) {
    const ssize_t n = ::read(fd, buffer + got, want - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // End of file is not an error here; the caller sees a short file from |got|.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// A write may take just part of the data, so the loop goes on from |done| until nothing is left.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file a path finally names, so that a link keeps pointing at it.
std::string ResolvedTarget(const std::string& path) {
  char resolved[PATH_MAX];
  // realpath fails for a file that does not exist yet; the path is then used as given, which lets
  // a new file be created.
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

// "a" gives ".", "/a" gives "/", and "/x/a" gives "/x".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The same 70 bytes over the old ones in one write, never truncated first,
// so a writer killed at any moment still leaves the old or the new file.
bool RewriteInPlace(const std::string& target, const ProblemImage& image) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::size_t done = 0;
  while (ok && done < image.size()) {
    const ssize_t n = ::pwrite(fd, image.data() + done, image.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  if (ok && st.st_size > static_cast<off_t>(image.size())) ok = ::ftruncate(fd, static_cast<off_t>(image.size())) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
}

// Flushes the folder entry, so that a rename just made also survives a power loss. It is best
// effort: by then the new file is already in place, and a failure is not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<ProblemImage> CheckProblemBytes(std::span<const std::uint8_t> bytes) {
  // The size must be checked first, since the checks after it index up to the last cell.
  if (bytes.size() != kProblemFileSize) return std::nullopt;
  if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) return std::nullopt;
  if (bytes[kVersionOffset] != kProblemVersion) return std::nullopt;
  if (!std::all_of(bytes.begin() + kCellsOffset, bytes.end(), ValidCellByte)) return std::nullopt;
  ProblemImage image;
  std::copy(bytes.begin(), bytes.end(), image.begin());
  return image;
}

BestRecords BestRecordsOf(const ProblemImage& image) {
  BestRecords records;
  for (int mode = 0; mode < kBestRecordModes; ++mode) {
    const std::size_t at = kRecordOffset[static_cast<std::size_t>(mode)];
    BestRecord& r = records[static_cast<std::size_t>(mode)];
    r.score = 0;
    // The cast comes before the shift because a byte promoted to int could overflow when shifted
    // by 24.
    for (std::size_t k = 0; k < 4; ++k) r.score |= static_cast<std::uint32_t>(image[at + k]) << (8 * k);
    // The chain byte is signed; a negative one counts as 0, no chain.
    const int chain = static_cast<std::int8_t>(image[at + kChainField]);
    r.chain = chain > 0 ? chain : 0;
    const auto* name = reinterpret_cast<const char*>(image.data() + at + kNameField);
    // A name that fills all 10 bytes has no ending zero, so the search stops at the field's end.
    const auto* end = std::find(name, name + kProblemNameBytes, '\0');
    r.nameBytes.assign(name, end);
  }
  return records;
}

CellArray HeightsOf(const ProblemImage& image) {
  CellArray heights{};
  // Byte 11 gives height 3, and a pillar's 0 gives -8.
  for (int i = 0; i < kCellCount; ++i) heights[static_cast<std::size_t>(i)] = image[kCellsOffset + static_cast<std::size_t>(i)] - kCellBias;
  return heights;
}


// Heights are not checked here. They must be 0..6 or kPillar, or CheckProblemBytes will refuse the
// result: a 7 would be stored as 15.
ProblemImage NewProblemImage(const CellArray& heights) {
  ProblemImage image{};
  PutHeader(image);
  for (int mode = 0; mode < kBestRecordModes; ++mode) PutRecord(image, mode, BestRecord{});
  for (int i = 0; i < kCellCount; ++i) {
    image[kCellsOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(heights[static_cast<std::size_t>(i)] + kCellBias);
  }
  return image;
}

ProblemImage RewrittenImage(const ProblemImage& kept, const BestRecords& records) {
  ProblemImage image = kept;
  for (int mode = 0; mode < kBestRecordModes; ++mode) PutRecord(image, mode, records[static_cast<std::size_t>(mode)]);
  return image;
}

std::optional<ProblemImage> ReadProblemImage(const std::string& path) {
  const RegularFile file = OpenRegularFileForReading(path);
  if (file.fd < 0) return std::nullopt;
  std::array<std::uint8_t, kProblemFileSize + 1> buffer{};
  std::size_t got = 0;
  const bool ok = file.size == static_cast<off_t>(kProblemFileSize) && ReadUpTo(file.fd, buffer.data(), buffer.size(), got);
  ::close(file.fd);
  if (!ok) return std::nullopt;
  // The file may have changed length since fstat; what was read decides.
  return CheckProblemBytes(std::span<const std::uint8_t>(buffer.data(), got));
}

bool WriteProblemImage(const std::string& path, const ProblemImage& image) {
  const std::string target = ResolvedTarget(path);
  mode_t mode = 0666;
  struct stat st{};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return false;
    // The replacement would succeed in a writable folder; a read-only file
    // is the user's word that it stays as it is.
    if (::access(target.c_str(), W_OK) != 0) return false;
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  // Every name of a file with several links must see the new records; a
  // replacement would leave the other names on the old file.
  if (exists && st.st_nlink > 1) return RewriteInPlace(target, image);

  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = folder + "/." + base + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    // A folder that takes no new file still lets its writable files be
    // written, as any plain rewrite would.
    if (exists && (errno == EACCES || errno == EPERM)) return RewriteInPlace(target, image);
    return false;
  }
  // The owner too, where the user may give it (root, or a group they are in);
  // the mode after that, since a change of owner clears set-id bits.
  if (exists) {
    const int ignored = ::fchown(fd, st.st_uid, st.st_gid);
    (void)ignored;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, image.data(), image.size()) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace shelfy
