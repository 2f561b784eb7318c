/*
 * Checks the 70-byte problem image, the functions that build it and take it apart, and its way to
 * and from the disk. The layout behind the offsets is three magic bytes and a version, two records
 * of 15 bytes at 4 and 19, and 36 cells from byte 34. The reader tests damage a flat problem byte
 * by byte; the file tests work in a temporary folder and compare raw bytes, permissions, owners,
 * links and leftovers. Some checks run in child processes, to give up root rights or to be killed
 * in the middle of a write. The last tests cover the CP932 text used for the names in the records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cp932.h"
#include "problem_bytes.h"
#include "problem_file.h"
#include "support/kill_at_random.h"

namespace shelfy {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a string it may
    // change.
    std::string pattern = (fs::temp_directory_path() / "shelfy-problem-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // Some tests take the write permission from the folder, and without it an ordinary user could
    // not remove the files inside. Errors are dropped because a destructor should not throw.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
  }
  std::string File(const std::string& name) const { return (m_path / name).string(); }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
};

// Takes a vector and not a ProblemImage, so that inputs of a wrong length can be tried as well.
std::optional<ProblemImage> Check(const Bytes& b) { return CheckProblemBytes(std::span<const std::uint8_t>(b)); }

TEST(ProblemReader, AcceptsAndRefusesByTheByteRules) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    bool accepted;
  };
  // Cell 17, at byte 51, stands for any cell in the middle; the first and last cells have cases of
  // their own.
  auto setCell = [](std::uint8_t v) { return [v](Bytes& b) { b[34 + 17] = v; }; };
  std::vector<Case> cases = {
      {"the flat problem", [](Bytes&) {}, true},
      {"69 bytes", [](Bytes& b) { b.pop_back(); }, false},
      {"71 bytes, the first 70 valid", [](Bytes& b) { b.push_back(12); }, false},
      {"empty", [](Bytes& b) { b.clear(); }, false},
      {"magic SHG", [](Bytes& b) { b[2] = 'G'; }, false},
      {"magic in lower case", [](Bytes& b) { b[0] = 's'; }, false},
      {"version 5", [](Bytes& b) { b[3] = 5; }, false},
      {"version 7", [](Bytes& b) { b[3] = 7; }, false},
      {"cell 0x80 (negative)", setCell(0x80), false},
      {"cell 0xF8 (-8 as a byte)", setCell(0xF8), false},
      {"first cell 1", [](Bytes& b) { b[34] = 1; }, false},
      {"last cell 15", [](Bytes& b) { b[69] = 15; }, false},
  };
  // Every cell byte class: 0 a pillar, 8..14 a stack of 0..6, all else refused.
  for (int v = 0; v < 256; ++v) {
    // A stack is stored as its height plus 8, so 8 is an empty cell and 14 a stack of 6. Bytes 1
    // to 7 and 15 upwards have no meaning and refuse the whole file.
    const bool valid = v == 0 || (v >= 8 && v <= 14);
    cases.push_back({"cell byte", setCell(static_cast<std::uint8_t>(v)), valid});
  }
  for (const Case& c : cases) {
    Bytes b = test::FlatProblemBytes();
    c.change(b);
    // Byte 51 is printed to tell the 256 cell cases apart, and -1 stands in where the input is too
    // short to have it.
    EXPECT_EQ(Check(b).has_value(), c.accepted) << c.name << " " << (b.size() > 51 ? int(b[51]) : -1);
  }
}

TEST(ProblemReader, TheFlatProblemOpensAsAFlatBoardWithEmptyRecords) {
  const std::optional<ProblemImage> image = Check(test::FlatProblemBytes());
  ASSERT_TRUE(image);
  for (int v : HeightsOf(*image)) EXPECT_EQ(v, 4);
  for (int v : FlatTarget(HeightsOf(*image))) EXPECT_EQ(v, 4);
  for (const BestRecord& r : BestRecordsOf(*image)) EXPECT_EQ(r, (BestRecord{0, 0, "No Name"}));
}

TEST(ProblemReader, CellsGiveHeightsAndPillarsAndTheGoalIsFlatAroundThePillars) {
  Bytes b = test::FlatProblemBytes();
  b[34 + 0] = 0;   // pillar
  b[34 + 1] = 8;   // empty
  b[34 + 35] = 14; // six books
  const std::optional<ProblemImage> image = Check(b);
  ASSERT_TRUE(image);
  const CellArray heights = HeightsOf(*image);
  const CellArray target = FlatTarget(HeightsOf(*image));
  EXPECT_EQ(heights[0], kPillar);
  EXPECT_EQ(heights[1], 0);
  EXPECT_EQ(heights[35], 6);
  EXPECT_EQ(target[0], kPillar);
  // The goal is 4 at each cell that is no pillar, even though the 0 and the 6 set above do not
  // balance: the 35 stacks hold 138 books and not 140. Neither the reader nor FlatTarget asks for
  // a matching total.
  EXPECT_EQ(target[1], 4);
  EXPECT_EQ(target[35], 4);
}

TEST(ProblemReader, RecordFieldsReadAsStored) {
  struct Case {
    const char* name;
    std::size_t at;  // record start, 4 or 19
    Bytes score, chain, nameField;
    BestRecord want;
  };
  // The letters after the zero must not show up in the name, which ends at the first zero.
  const Bytes noName = {'N', 'o', ' ', 'N', 'a', 'm', 'e', 0, 'X', 'Y'};
  // The score is stored lowest byte first: 0x70, 0x11, 0x01, 0x00 make 0x00011170, which is 70000.
  // The chain is one byte, and values from 0x80 up read as 0. A name may fill its ten bytes
  // without a closing zero.
  const std::vector<Case> cases = {
      {"all four score bytes count", 4, {0x70, 0x11, 0x01, 0x00}, {3}, noName, {70000, 3, "No Name"}},
      {"the highest score", 19, {0xFF, 0xFF, 0xFF, 0xFF}, {1}, noName, {4294967295u, 1, "No Name"}},
      {"chain 0x7F", 4, {1, 0, 0, 0}, {0x7F}, noName, {1, 127, "No Name"}},
      {"chain 0x80 reads as none", 4, {1, 0, 0, 0}, {0x80}, noName, {1, 0, "No Name"}},
      {"chain 0xFF reads as none", 19, {1, 0, 0, 0}, {0xFF}, noName, {1, 0, "No Name"}},
      {"ten bytes without a zero", 4, {2, 0, 0, 0}, {0}, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}, {2, 0, "ABCDEFGHIJ"}},
      {"an empty name", 19, {2, 0, 0, 0}, {0}, {0, 'Z', 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, ""}},
  };
  for (const Case& c : cases) {
    Bytes b = test::FlatProblemBytes();
    // A record is four score bytes, the chain at offset 4 and the name at offset 5, so the first
    // ends at byte 18, right before the second.
    std::copy(c.score.begin(), c.score.end(), b.begin() + static_cast<long>(c.at));
    b[c.at + 4] = c.chain[0];
    std::copy(c.nameField.begin(), c.nameField.end(), b.begin() + static_cast<long>(c.at + 5));
    const std::optional<ProblemImage> image = Check(b);
    ASSERT_TRUE(image) << c.name;
    const BestRecords r = BestRecordsOf(*image);
    const std::size_t mode = c.at == 4 ? 0 : 1;
    EXPECT_EQ(r[mode], c.want) << c.name;
    // The other record must still read as empty, which shows that the two do not overlap.
    EXPECT_EQ(r[1 - mode], (BestRecord{0, 0, "No Name"})) << c.name;
  }
}

TEST(ProblemWriter, ANewProblemHoldsTheBoardAndEmptyRecordsAndReadsBack) {
  CellArray heights{};
  heights.fill(4);
  heights[0] = kPillar;
  heights[7] = 6;
  heights[8] = 2;
  const ProblemImage image = NewProblemImage(heights);
  Bytes want = test::FlatProblemBytes();
  // A pillar is the byte 0 and does not follow the height plus 8 rule, by which 6 becomes 14 and 2
  // becomes 10.
  want[34] = 0;
  want[34 + 7] = 14;
  want[34 + 8] = 10;
  EXPECT_EQ(Bytes(image.begin(), image.end()), want);

  TempFolder dir;
  const std::string path = dir.File("new.shf");
  ASSERT_TRUE(WriteProblemImage(path, image));
  // Compared as raw bytes first, so that a mistake shared by writer and reader cannot hide.
  EXPECT_EQ(test::ReadBytes(path), want);
  const std::optional<ProblemImage> back = ReadProblemImage(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(HeightsOf(*back), heights);
}

TEST(ProblemWriter, AStackOfSevenIsWrittenAsByte15WhichTheReaderRefuses) {
  CellArray heights{};
  heights.fill(4);
  heights[3] = 7;
  const ProblemImage image = NewProblemImage(heights);
  // NewProblemImage does not check heights: 7 plus 8 gives 15, one past the last valid cell byte.
  // Whoever builds an image from a free board has to run CheckProblemBytes before relying on it.
  EXPECT_EQ(image[34 + 3], 15);
  EXPECT_FALSE(CheckProblemBytes(image));
}

TEST(ProblemWriter, TheRewriteChangesOnlyTheRecords) {
  Bytes b = test::FlatProblemBytes();
  // A pillar and a stack of 5 make the cells differ from the flat problem, so a rewrite that
  // rebuilt them instead of keeping them would be noticed.
  b[34 + 5] = 0;
  b[34 + 6] = 13;
  const ProblemImage kept = *Check(b);
  const BestRecords records = {BestRecord{70000, 300, "ABCDEFGHIJKL"}, BestRecord{12, 2, "x"}};
  const ProblemImage out = RewrittenImage(kept, records);
  // Magic, version and cells as kept; the chain keeps its low 8 bits, the name ten bytes.
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 4, kept.begin()));
  EXPECT_TRUE(std::equal(out.begin() + 34, out.end(), kept.begin() + 34));
  const BestRecords back = BestRecordsOf(out);
  // 300 is 256 + 44, so 44 is what remains of the chain, and the last two of the twelve letters
  // are cut off.
  EXPECT_EQ(back[0], (BestRecord{70000, 300 & 0xFF, "ABCDEFGHIJ"}));
  EXPECT_EQ(back[1], (BestRecord{12, 2, "x"}));
  // The bytes after a short name are zeros.
  EXPECT_TRUE(std::all_of(out.begin() + 19 + 6, out.begin() + 34, [](std::uint8_t v) { return v == 0; }));
}

TEST(ProblemFiles, TheReaderRefusesWhatIsNoProblemFile) {
  TempFolder dir;
  Bytes good = test::FlatProblemBytes();
  test::WriteBytes(dir.File("good.shf"), good);
  Bytes longer = good;
  longer.push_back(0);
  test::WriteBytes(dir.File("71.shf"), longer);
  test::WriteBytes(dir.File("69.shf"), Bytes(good.begin(), good.end() - 1));
  // One MiB that begins with a valid problem: a reader that looked at just the first 70 bytes
  // would accept it.
  Bytes huge(1 << 20, 12);
  std::copy(good.begin(), good.end(), huge.begin());
  test::WriteBytes(dir.File("huge.shf"), huge);
  fs::create_directory(dir.File("folder.shf"));
  // Opening a pipe that nobody writes to normally blocks, so the reader has to refuse it without
  // waiting.
  ASSERT_EQ(::mkfifo(dir.File("pipe.shf").c_str(), 0600), 0);
  fs::create_symlink(dir.File("good.shf"), dir.File("link.shf"));

  EXPECT_TRUE(ReadProblemImage(dir.File("good.shf")));
  EXPECT_TRUE(ReadProblemImage(dir.File("link.shf")));
  for (const char* name : {"71.shf", "69.shf", "huge.shf", "folder.shf", "pipe.shf", "missing.shf"}) {
    EXPECT_FALSE(ReadProblemImage(dir.File(name))) << name;
  }
  // An endless device: reading until the end would never finish.
  EXPECT_FALSE(ReadProblemImage("/dev/zero"));
}

TEST(ProblemFiles, TheRewriteKeepsPermissionsAndLinksAndLeavesNothingBeside) {
  TempFolder dir;
  const std::string path = dir.File("p.shf");
  test::WriteBytes(path, test::FlatProblemBytes());
  ::chmod(path.c_str(), 0640);
  fs::create_symlink(path, dir.File("via-link.shf"));
  const ProblemImage image = RewrittenImage(*ReadProblemImage(path), {BestRecord{5, 1, "a"}, BestRecord{}});
  ASSERT_TRUE(WriteProblemImage(dir.File("via-link.shf"), image));
  // Renaming a new file over the link would turn the link into a plain file and leave the real one
  // with its old records.
  EXPECT_TRUE(fs::is_symlink(dir.File("via-link.shf")));
  EXPECT_EQ(test::ReadBytes(path), Bytes(image.begin(), image.end()));
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask removes the file type bits and keeps the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (::geteuid() == 0) {
    // Root rewriting someone else's file leaves it theirs.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    // A replacement file made by root would belong to root, so the writer has to keep the owner
    // and group set just above.
    ASSERT_TRUE(WriteProblemImage(path, image));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  // The file and its link are the two entries; a temporary file left behind would be a third.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// What a user who may not write there sees; "" when all is as it should be.
std::string ReadOnlyChecks() {
  const Bytes old = test::FlatProblemBytes();
  const ProblemImage image = RewrittenImage(*Check(old), {BestRecord{9, 0, "b"}, BestRecord{}});
  {
    TempFolder dir;
    const std::string path = dir.File("ro.shf");
    test::WriteBytes(path, old);
    ::chmod(path.c_str(), 0444);
    if (WriteProblemImage(path, image)) return "a read-only file was rewritten";
    if (test::ReadBytes(path) != old) return "a read-only file changed";
    ::chmod(path.c_str(), 0);
    if (ReadProblemImage(path)) return "an unreadable file was read";
  }
  {
    TempFolder dir;
    const std::string path = dir.File("in-ro-folder.shf");
    test::WriteBytes(path, old);
    ::chmod(path.c_str(), 0640);
    ::chmod(dir.Path().c_str(), 0555);
    // The folder takes no new file: the writable file is rewritten in place.
    const bool written = WriteProblemImage(path, image);
    ::chmod(dir.Path().c_str(), 0755);
    // The result was held until the folder's permissions were back, so the checks and early
    // returns from here on meet an ordinary folder.
    if (!written) return "a writable file in a read-only folder was not rewritten";
    if (test::ReadBytes(path) != Bytes(image.begin(), image.end())) return "a file in a read-only folder does not hold the new records";
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 07777) != 0640) return "the rewrite in place changed the file's mode";
    if (std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()) != 1) return "something was left beside it";
    // A read-only file in a read-only folder stays as it is.
    ::chmod(path.c_str(), 0444);
    ::chmod(dir.Path().c_str(), 0555);
    // Empty records differ from those in the file, so a write that went through against the
    // permissions would show in the bytes.
    const bool rewritten = WriteProblemImage(path, RewrittenImage(image, {}));
    ::chmod(dir.Path().c_str(), 0755);
    if (rewritten) return "a read-only file in a read-only folder was rewritten";
    if (test::ReadBytes(path) != Bytes(image.begin(), image.end())) return "a read-only file in a read-only folder changed";
    // No file there to write in place: nothing is made.
    ::chmod(dir.Path().c_str(), 0555);
    const bool made = WriteProblemImage(dir.File("new.shf"), image);
    ::chmod(dir.Path().c_str(), 0755);
    if (made || fs::exists(dir.File("new.shf"))) return "a new file was made in a read-only folder";
  }
  if (WriteProblemImage("/nonexistent-folder/x.shf", image)) return "a file was written into no folder";
  return "";
}

// Root writes anywhere: the folder's refusal is real only for an ordinary user.
TEST(ProblemFiles, AReadOnlyFileFailsTheRewriteAndAFolderThatTakesNoNewFileIsRewrittenInPlace) {
  // An ordinary user needs no child process and can run the checks directly.
  if (::geteuid() != 0) {
    EXPECT_EQ(ReadOnlyChecks(), "");
    return;
  }
  // Root writes anywhere: check as an ordinary user in a child process.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result = "could not become an ordinary user";
    // The group goes first, because after giving up the root user the process may no longer change
    // it. If either call fails the text set above is sent, so skipped checks do not pass as good
    // ones.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) result = ReadOnlyChecks();
    if (::write(pipeFds[1], result.data(), result.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[256];
  // read returns 0 only once no process holds the writing end, which is why the parent closed its
  // own copy before this loop.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(result, "");
}

TEST(ProblemFiles, AFileWithSeveralLinksIsRewrittenInPlaceSoEveryNameSeesTheRecords) {
  TempFolder dir;
  const std::string path = dir.File("p.shf");
  const std::string other = dir.File("same-file.shf");
  test::WriteBytes(path, test::FlatProblemBytes());
  ::chmod(path.c_str(), 0604);
  fs::create_hard_link(path, other);
  struct stat before{};
  // The inode number is kept to tell a rewrite in place from a replacement. A replacement would
  // give one name a new file and leave the other on the old one.
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const ProblemImage image = RewrittenImage(*ReadProblemImage(path), {BestRecord{1234, 2, "link"}, BestRecord{5, 0, "b"}});
  for (const std::string& name : {path, other}) {
    SCOPED_TRACE(name);
    // The two rounds write different names, "one" and "two", so the second round cannot pass on
    // the bytes left by the first.
    const ProblemImage now = RewrittenImage(image, {BestRecord{1234, 2, name == path ? "one" : "two"}, BestRecord{}});
    ASSERT_TRUE(WriteProblemImage(name, now));
    for (const std::string& seen : {path, other}) EXPECT_EQ(test::ReadBytes(seen), Bytes(now.begin(), now.end())) << seen;
    struct stat st{};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, before.st_ino);
    // Both names must still lead to the same file afterwards.
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// A writer killed at any moment leaves the complete old or the complete new
// file, by replacement and in place (a file with a second link) alike.
void KillWritersAtRandom(bool linked) {
  TempFolder dir;
  const std::string path = dir.File("kill.shf");
  const ProblemImage a = NewProblemImage([] { CellArray h{}; h.fill(4); return h; }());
  // Just the two records differ from a, and the first one fills its score and its ten name bytes.
  // A file torn between old and new records therefore matches neither image.
  const ProblemImage b = RewrittenImage(a, {BestRecord{0xA5A5A5A5u, 99, "KillSafety"}, BestRecord{77, 7, "beginner"}});
  // The first kill needs a complete old file to fall back on.
  ASSERT_TRUE(WriteProblemImage(path, a));
  // The second link is what makes the writer choose the rewrite in place over the replacement.
  if (linked) fs::create_hard_link(path, dir.File("second-name.shf"));
  test::KillWhileSaving(
      {.rounds = 150, .seed = 12345, .maxDelayUs = 3000}, [&](int k) { WriteProblemImage(path, k % 2 ? a : b); },
      [&](int round) {
        // The bytes are read before ReadProblemImage is called, so the file is judged as the
        // killed writer left it.
        const Bytes now = test::ReadBytes(path);
        const bool isA = now == Bytes(a.begin(), a.end());
        const bool isB = now == Bytes(b.begin(), b.end());
        ASSERT_TRUE(isA || isB) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_TRUE(ReadProblemImage(path)) << round;
      });
  if (linked) {
    // After the last round the second name must show the same bytes, or the link was broken on the
    // way.
    EXPECT_EQ(test::ReadBytes(dir.File("second-name.shf")), test::ReadBytes(path));
  }
}

TEST(ProblemFiles, AWriterKilledAtRandomMomentsNeverLeavesATornFile) {
  {
    // The block ends this trace, so the failures of the second run carry only their own label.
    SCOPED_TRACE("replaced");
    KillWritersAtRandom(false);
  }
  SCOPED_TRACE("in place");
  KillWritersAtRandom(true);
}

TEST(Cp932, AJapaneseNameGoesThroughTheFileUnchanged) {
  const std::string name = "山田ｱｲ";  // two full-width, two half-width: 6 bytes
  const std::optional<std::string> bytes = EncodeCp932(name);
  ASSERT_TRUE(bytes);
  // Two bytes for each full-width character and one for each half-width one make 6, which fits the
  // ten-byte name field uncut.
  EXPECT_EQ(*bytes, std::string("\x8E\x52\x93\x63\xB1\xB2"));
  const ProblemImage image = RewrittenImage(NewProblemImage([] { CellArray h{}; h.fill(4); return h; }()),
                                            {BestRecord{1, 1, *bytes}, BestRecord{}});
  EXPECT_EQ(DecodeCp932(BestRecordsOf(image)[0].nameBytes), name);
}

TEST(Cp932, DecodingNeverFailsAndEncodingRefusesWhatTheCodePageLacks) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // A byte that forms no character becomes U+FFFD, the bytes EF BF BD, and decoding goes on with
  // the next one: after the lone 0x82 the blank and the Z survive. The literal "A\xFF" "B" is
  // split because the B would otherwise be read as part of the hex escape, and the last case gives
  // its length because it begins with a zero byte.
  const std::vector<Case> decode = {
      {"No Name", "No Name"},
      {"\x82\xA0\x82\xA2", "あい"},
      {"\x81", "\xEF\xBF\xBD"},                      // a lead byte cut off at the end
      {"A\xFF" "B", "A\xEF\xBF\xBD" "B"},            // no character at all
      {"\x82\x20Z", "\xEF\xBF\xBD Z"},               // lead byte, then no trail byte
      {std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const Case& c : decode) EXPECT_EQ(DecodeCp932(c.bytes), c.text) << c.text;
  // Encoding puts in no replacement: one character outside the code page makes the whole result
  // empty, so the caller has to handle a name that cannot be stored.
  EXPECT_EQ(EncodeCp932("abc"), "abc");
  EXPECT_FALSE(EncodeCp932("caf\xC3\xA9"));      // é
  EXPECT_FALSE(EncodeCp932("\xF0\x9F\x98\x80"));  // an emoji
  EXPECT_FALSE(EncodeCp932("\xFF"));              // broken UTF-8
}

}  // namespace
}  // namespace shelfy
