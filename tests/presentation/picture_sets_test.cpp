/*
 * Checks how design pictures get into a PictureSets: read from custom files, restored from stored
 * paths, reset, or built in, possibly ahead of time on another thread. Fixture tests start from
 * small known pictures, drive the DesignPictures that writes into the fixture's PictureSets, and
 * then read back frames, derived book sets, pillar masks and the wallpaper surface. Checks of
 * identity use cacheKey, checks of content compare pixels. The transforms and the wallpaper round
 * trip share no state and run on images made by hand. Prebuilt pictures are handed over through a
 * static function, so the order of builds matters in the thread tests.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <thread>

#include "picture_sets.h"
#include "support/bmp_fixtures.h"
#include "support/bmp_writer.h"
#include "support/fixture_pictures.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

// GoogleTest makes a new fixture object for each test, so sets and temporary files do not carry
// over from one to the next.
class PictureSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    test::ClearSettings();
    test::UseFixtures(m_design);
  }

  // Returns the path of a BMP written into the test's temporary directory. The write is checked
  // with EXPECT because ASSERT needs a function that returns void.
  QString Write(const QString& name, const QImage& image, int bits = 24) {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(test::WriteFile(path, test::EncodeBmp(image, bits)));
    return path;
  }

  // A short fingerprint of everything the sets hold.
  std::vector<qint64> Fingerprint() const {
    // A QImage's cacheKey changes when the image is replaced or written to, so equal fingerprints
    // say more than equal pixels: nothing was touched. Each count goes in front of its set's keys,
    // so a frame that moved from one set to the next would show as well. Masks, wallpaper option
    // and custom flag are not included and need checks of their own.
    std::vector<qint64> out;
    for (const FrameList* set : {&m_sets.m_characterFrames, &m_sets.m_bookFrames, &m_sets.m_wallpaperFrames,
                                 &m_sets.m_litBookFrames, &m_sets.m_dimBookFrames, &m_sets.m_goalBookFrames}) {
      out.push_back(set->Count());
      for (int f = 0; f < set->Count(); ++f) out.push_back(set->Frame(f).cacheKey());
    }
    out.push_back(m_design.WallpaperSurface().cacheKey());
    return out;
  }

  QTemporaryDir m_dir;
  PictureSets m_sets;
  // Has to stand after m_sets: members are constructed in declaration order and destroyed in
  // reverse, and this one works on m_sets.
  DesignPictures m_design{m_sets};
};

struct SizeCase {
  int kind;
  int width;
  int height;
  bool accepted;
  int frames;  // of the kind's set after an accepted load
};

TEST_F(PictureSetsTest, CustomFilesAreCheckedBySizePerKind) {
  // Book strips pass with an odd number of 48 x 48 frames: 528 / 48 = 11 and 624 / 48 = 13 do, 480
  // / 48 = 10 and 576 / 48 = 12 do not, and 530 is no multiple of 48. A character strip of 162 = 3
  // * 54 passes, one of 216 = 4 * 54 is refused. At the upper end 342 frames are left out because
  // an even count would be refused anyway.
  const SizeCase cases[] = {
      {kBooksKind, 528, 48, true, 11},      {kBooksKind, 3216, 48, true, 67}, {kBooksKind, 624, 48, true, 13},
      {kBooksKind, 480, 48, false, 0},      {kBooksKind, 576, 48, false, 0},  {kBooksKind, 528, 47, false, 0},
      {kBooksKind, 530, 48, false, 0},      {kCharacterKind, 162, 54, true, 3}, {kCharacterKind, 162, 55, false, 0},
      {kCharacterKind, 216, 54, false, 0},  {kWallpaperKind, 1, 1, true, 1},  {kWallpaperKind, 474, 394, true, 1},
      // The longest strip read whole, and the first that would be read reduced.
      {kBooksKind, 48 * 341, 48, true, 341}, {kBooksKind, 48 * 343, 48, false, 0},
  };
  for (const SizeCase& c : cases) {
    // An accepted load leaves its pictures behind, so each case goes back to the fixtures and a
    // cleared flag before the fingerprint is taken.
    test::ClearSettings();
    test::UseFixtures(m_design);
    m_design.m_designCustom = 0;
    const std::vector<qint64> before = Fingerprint();
    // The strip is made one frame longer than the whole frames in the width, so that copy cuts
    // inside it: 530 / 48 + 1 = 12 frames give 576 columns. Beyond the source, copy would fill in
    // pixels of its own.
    const QImage picture = c.kind == kBooksKind ? test::BookStrip(c.width / 48 + 1).copy(0, 0, c.width, c.height)
                                                : test::CodedWallpaper(c.width, c.height);
    const QString path = Write(QStringLiteral("k%1-%2x%3.bmp").arg(c.kind).arg(c.width).arg(c.height), picture);
    const bool loaded = m_design.LoadDesignFile(c.kind, path);
    const std::string name = std::to_string(c.kind) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height);
    ASSERT_EQ(loaded, c.accepted) << name;
    if (!c.accepted) {
      // A refusal must be complete: neither the kind's own set nor a derived one may have been
      // replaced on the way.
      EXPECT_EQ(Fingerprint(), before) << name;
      EXPECT_EQ(m_design.m_designCustom, 0) << name;
      continue;
    }
    EXPECT_EQ(m_design.m_designCustom, 1) << name;
    const FrameList& set = c.kind == kCharacterKind ? m_sets.m_characterFrames
                           : c.kind == kBooksKind   ? m_sets.m_bookFrames
                                                    : m_sets.m_wallpaperFrames;
    EXPECT_EQ(set.Count(), c.frames) << name;
    if (c.kind == kBooksKind) {
      EXPECT_EQ(m_sets.m_litBookFrames.Count(), c.frames) << name;
      EXPECT_EQ(m_sets.m_goalBookFrames.Count(), c.frames) << name;
    }
    if (c.kind == kWallpaperKind) {
      EXPECT_EQ(m_design.WallpaperSurface().size(), QSize(c.width, c.height)) << name;
    }
  }
}

TEST_F(PictureSetsTest, UnreadableFilesChangeNothing) {
  const QString text = m_dir.filePath("notes.bmp");
  ASSERT_TRUE(test::WriteFile(text, "this is not a picture"));
  const QString truncated = m_dir.filePath("short.bmp");
  // A row takes 20 * 3 = 60 bytes and needs no padding, so the seven bytes cut off are pixels of
  // the last stored row and the headers stay whole.
  ASSERT_TRUE(test::WriteFile(truncated, test::EncodeBmp(test::CodedWallpaper(20, 20), 24).chopped(7)));
  // Nobody writes to the pipe: opening it the plain way would block.
  const QString pipe = m_dir.filePath("pipe.bmp");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString huge = m_dir.filePath("huge.bmp");
  // The header promises 60000 rows of 60000 * 3 = 180000 bytes, and the sparse file has that full
  // length, about 10.8 GB, without filling the disk. The product does not fit in 32 bits, hence
  // the qint64.
  ASSERT_TRUE(test::WriteSparseFile(huge, test::RawBmp(test::Fields(60000, 60000), {}, {}), qint64{60000} * 180000 + 54));
  const std::vector<qint64> before = Fingerprint();
  for (const QString& path : {m_dir.filePath("missing.bmp"), m_dir.path(), text, truncated, pipe, huge}) {
    for (int kind = 0; kind < kDesignKinds; ++kind) {
      EXPECT_FALSE(m_design.LoadDesignFile(kind, path)) << path.toStdString();
    }
  }
  // One comparison after all paths and kinds is enough, because a replaced image would not get its
  // old cacheKey back.
  EXPECT_EQ(Fingerprint(), before);
  EXPECT_EQ(m_design.m_designCustom, 0);
}

TEST_F(PictureSetsTest, FramesAreCutFromTheStripWithTheKeyTransparent) {
  ASSERT_EQ(m_sets.m_bookFrames.Count(), 11);
  // Frame gives the picture for drawing, where key pixels are transparent; ExtractFrame gives the
  // same pixel back as the key colour.
  const QImage& frame = m_sets.m_bookFrames.Frame(7);
  EXPECT_EQ(frame.size(), QSize(48, 48));
  EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0);  // key
  EXPECT_EQ(frame.pixel(24, 24), test::BookColour(7));
  EXPECT_EQ(m_sets.m_bookFrames.ExtractFrame(7).pixel(0, 0), kColourKey);
  ASSERT_EQ(m_sets.m_characterFrames.Count(), 3);
  EXPECT_EQ(m_sets.m_characterFrames.Frame(2).pixel(27, 27), test::CharacterColour(2));
  EXPECT_EQ(qAlpha(m_sets.m_characterFrames.Frame(2).pixel(0, 27)), 0);
}

TEST(Wallpaper, TheKeyedPictureComesBackExactlyFromTheDrawnFrameAlone) {
  // The key, black (which the key turns into on the board), and colours
  // either side of the key.
  const QRgb colours[] = {kColourKey, qRgb(0, 0, 0), qRgb(0, 128, 129), qRgb(0, 127, 128), qRgb(255, 255, 255), qRgb(1, 2, 3)};
  QImage picture(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    // The index x + 3 * y modulo 6 puts the key at (0, 0), and since a row is 7 wide, all six
    // colours occur in every row.
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, colours[(x + 3 * y) % std::size(colours)]);
  }
  const FrameList wallpaper = FrameList::FromPicture(picture);
  ASSERT_EQ(wallpaper.Count(), 1);
  EXPECT_EQ(qAlpha(wallpaper.Frame(0).pixel(0, 0)), 0);
  // Black and the key must stay apart in the drawn frame, or one of them would come back as the
  // other here.
  EXPECT_EQ(wallpaper.ExtractFrame(0), picture);
  EXPECT_EQ(wallpaper.ExtractFrame(0).format(), QImage::Format_RGB32);
}

TEST(Transforms, LitAndDimmedChequerTheBookButNotTheKey) {
  QImage frame(48, 48, QImage::Format_RGB32);
  frame.fill(qRgb(10, 20, 30));
  frame.setPixel(3, 0, kColourKey);  // x + y odd, but key
  struct Case {
    const char* name;
    QImage (*transform)(const QImage&);
    QRgb colour;
  };
  for (const Case& c : {Case{"lit", LitTransform, qRgb(255, 255, 0)}, Case{"dimmed", DimTransform, qRgb(1, 1, 1)}}) {
    // Pixels with x + y odd take the transform's colour and the others keep the book's. (47, 46)
    // adds up to 93 and checks that the pattern reaches the last column.
    const QImage out = c.transform(frame);
    EXPECT_EQ(out.pixel(0, 0), qRgb(10, 20, 30)) << c.name;
    EXPECT_EQ(out.pixel(1, 0), c.colour) << c.name;
    EXPECT_EQ(out.pixel(0, 1), c.colour) << c.name;
    EXPECT_EQ(out.pixel(1, 1), qRgb(10, 20, 30)) << c.name;
    EXPECT_EQ(out.pixel(47, 46), c.colour) << c.name;
    EXPECT_EQ(out.pixel(3, 0), kColourKey) << c.name;
  }
}

// Qt reads a 32-bit RGB pixel without its top byte, and so does the key test:
// a key pixel whose bytes were written directly stays the key.
TEST(Transforms, TheKeyIgnoresTheTopByteOfA32BitRgbPixel) {
  QImage frame(48, 48, QImage::Format_RGB32);
  frame.fill(qRgb(10, 20, 30));
  // setPixel would set the top byte to 0xFF in this format, so the pixel is written through
  // scanLine. A key test on all 32 bits would not recognise it, and the chequer would paint it.
  reinterpret_cast<QRgb*>(frame.scanLine(0))[1] = kColourKey & 0x00FFFFFFu;  // x + y odd
  EXPECT_EQ(LitTransform(frame).pixel(1, 0), kColourKey);
  EXPECT_EQ(DimTransform(frame).pixel(1, 0), kColourKey);
  const QImage shown = ReplaceKeyColour(frame, kColourKey, 0u, QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(shown.pixel(1, 0), 0u);
  EXPECT_EQ(shown.pixel(0, 0), qRgb(10, 20, 30));
}

// The 48 x 48 frame is split into 3 x 3 blocks, and block (bx, by) becomes pixel (bx, by) of a 16
// x 16 picture in the top left corner. Only the upper left 2 x 2 pixels of a block count, and key
// pixels among them are left out of the average; if all four are key, the result is the key.
// Outside that corner the frame stays as it was.
TEST(Transforms, GoalSizeAveragesTheNonKeyPixelsOfEachBlock) {
  QImage frame(48, 48, QImage::Format_RGB32);
  frame.fill(kColourKey);
  // Block (0, 0): three painted pixels of four.
  frame.setPixel(0, 0, qRgb(200, 0, 0));
  frame.setPixel(0, 1, qRgb(100, 50, 0));
  frame.setPixel(1, 1, qRgb(0, 0, 1));
  frame.setPixel(2, 2, qRgb(255, 255, 255));  // third row and column are not used
  // Block (1, 0): the 2 x 2 corner is key, only its third row is painted.
  for (int x = 3; x < 6; ++x) frame.setPixel(x, 2, qRgb(9, 9, 9));
  // Block (15, 15) and a pixel outside the 16 x 16 corner.
  frame.setPixel(45, 45, qRgb(40, 40, 40));
  frame.setPixel(46, 46, qRgb(80, 80, 80));
  frame.setPixel(30, 40, qRgb(7, 7, 7));

  const QImage out = GoalSizeTransform(frame);
  // Each channel is averaged over the three painted pixels and truncated: red (200 + 100 + 0) / 3
  // = 100, green 50 / 3 = 16, blue 1 / 3 = 0. Block (15, 15) has two painted pixels, so (40 + 80)
  // / 2 = 60.
  EXPECT_EQ(out.pixel(0, 0), qRgb(100, 16, 0));
  EXPECT_EQ(out.pixel(1, 0), kColourKey);
  EXPECT_EQ(out.pixel(15, 15), qRgb(60, 60, 60));
  EXPECT_EQ(out.pixel(30, 40), qRgb(7, 7, 7));
  EXPECT_EQ(out.pixel(20, 20), kColourKey);
}

TEST(Transforms, BookFrameFollowsTheStripAndTheViewpoint) {
  struct Case {
    int book, frames, rotated, frame;
  };
  // The last three frames of a strip are the pillar pieces, so 11 frames leave 8 for books and 67
  // leave 64. Book numbers wrap around within these, and the turned viewpoint takes the next
  // frame: 10 % 8 = 2, or 3 when turned, and 64 % 64 = 0.
  for (const Case& c : {Case{10, 11, 0, 2}, Case{10, 11, 1, 3}, Case{0, 11, 1, 1}, Case{62, 67, 0, 62},
                        Case{62, 67, 1, 63}, Case{64, 67, 0, 0}}) {
    EXPECT_EQ(BookFrame(c.book, c.frames, c.rotated), c.frame) << c.book << " of " << c.frames;
  }
}

TEST_F(PictureSetsTest, DerivedSetsAndPillarMasksFollowTheBookStrip) {
  QImage strip = test::BookStrip(13);
  // Pillar pieces with shapes of their own: capital a square, shaft a bar, base one pixel.
  for (int f = 10; f < 13; ++f) {
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) strip.setPixel(48 * f + x, y, kColourKey);
    }
  }
  for (int y = 5; y < 15; ++y) {
    for (int x = 5; x < 15; ++x) strip.setPixel(48 * 10 + x, y, qRgb(100, 100, 100));
  }
  for (int y = 0; y < 48; ++y) strip.setPixel(48 * 11 + 20, y, qRgb(120, 120, 120));
  strip.setPixel(48 * 12 + 40, 41, qRgb(90, 90, 90));
  // Eight bits per pixel sends the strip through a palette, and its colours must still come back
  // exactly for the checks below.
  const QString path = Write("pillars.bmp", strip, 8);
  ASSERT_TRUE(m_design.LoadDesignFile(kBooksKind, path));

  EXPECT_EQ(m_sets.m_litBookFrames.Count(), 13);
  EXPECT_EQ(m_sets.m_dimBookFrames.Count(), 13);
  // 24 + 25 = 49 is odd, so this pixel belongs to the painted half of the chequer. Pixel (8, 8) of
  // the goal size comes from the block that starts at (24, 24), in the middle of the book.
  EXPECT_EQ(m_sets.m_litBookFrames.Frame(4).pixel(24, 25), qRgb(255, 255, 0));
  EXPECT_EQ(m_sets.m_dimBookFrames.Frame(4).pixel(24, 25), qRgb(1, 1, 1));
  EXPECT_EQ(m_sets.m_goalBookFrames.Frame(4).pixel(8, 8), test::BookColour(4));

  const PillarMasks& masks = m_design.Masks();
  int capital = 0, shaft = 0, base = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // Set entries add 1, so the sums count pixels: 10 * 10 for the square, 48 rows of one column
      // for the bar, and 1. Masks are indexed row first, so pixel (40, 41) of the strip's frame is
      // entry [41][40].
      capital += masks.PillarCapitalMask[y][x];
      shaft += masks.PillarShaftMask[y][x];
      base += masks.PillarBaseMask[y][x];
    }
  }
  EXPECT_EQ(capital, 100);
  EXPECT_TRUE(masks.PillarCapitalMask[5][5] && masks.PillarCapitalMask[14][14]);
  EXPECT_EQ(shaft, 48);
  EXPECT_TRUE(masks.PillarShaftMask[0][20] && masks.PillarShaftMask[47][20]);
  EXPECT_EQ(base, 1);
  EXPECT_TRUE(masks.PillarBaseMask[41][40]);
}

TEST_F(PictureSetsTest, WallpaperKeyPixelsShowBlackOnTheSurface) {
  QImage wallpaper = test::CodedWallpaper(30, 20);
  wallpaper.setPixel(4, 5, kColourKey);
  ASSERT_TRUE(m_design.LoadDesignFile(kWallpaperKind, Write("wall.bmp", wallpaper)));
  EXPECT_EQ(m_design.WallpaperSurface().pixel(4, 5), qRgb(0, 0, 0));
  EXPECT_EQ(m_design.WallpaperSurface().pixel(9, 7), test::WallpaperColour(9, 7));
}

TEST_F(PictureSetsTest, RestoreLoadsStoredFilesAndSkipsBrokenOnesSilently) {
  const QString character = Write("character.bmp", test::CharacterStrip());
  const QString wrongBooks = Write("books.bmp", test::BookStrip(12));  // an even frame count
  const QString gone = m_dir.filePath("gone.bmp");

  // The fixtures have three character frames too, so the set is emptied first; a count of 3
  // afterwards then shows that the stored file was loaded.
  m_sets.m_characterFrames = FrameList();
  // The paths stand for character, books and wallpaper. Each file is judged on its own, so the two
  // that fail do not hold back the first, and one accepted file is enough to set the custom flag.
  m_design.RestoreDesign(StoredDesign{{character, wrongBooks, gone}, 1});
  EXPECT_EQ(m_sets.m_characterFrames.Count(), 3);
  EXPECT_EQ(m_sets.m_bookFrames.Count(), 11);  // the strip in use stays
  EXPECT_EQ(m_sets.m_wallpaperFrames.Frame(0).size(), QSize(200, 150));
  EXPECT_EQ(m_sets.m_wallpaperOption, 1);
  EXPECT_EQ(m_design.m_designCustom, 1);
}

TEST_F(PictureSetsTest, APictureTooLargeToReadQuicklyIsRefusedForItsSize) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    std::uint16_t bits;
    DesignFileCheck check;
  };
  // The largest stored picture still read, reduced, and the first refused.
  for (const Case& c : {Case{"8192 x 8192", 8192, 8192, 8, DesignFileCheck::kAccepted},
                        Case{"8192 x 8193", 8192, 8193, 8, DesignFileCheck::kWrongSize},
                        Case{"60000 x 60000", 60000, 60000, 24, DesignFileCheck::kWrongSize}}) {
    const QString path = m_dir.filePath(QString::fromLatin1(c.name) + ".bmp");
    // An 8-bit file carries a palette of 4 << 8 = 1024 bytes, 256 entries of four; a 24-bit file
    // has none.
    const QByteArray head = test::RawBmp(test::Fields(c.width, c.height, c.bits), QByteArray(c.bits <= 8 ? 4 << c.bits : 0, '\0'), {});
    // BMP rows are rounded up to whole groups of 4 bytes: 8192 pixels of 8 bits take 8192 bytes,
    // 60000 of 24 bits take 180000. The accepted picture thus holds 8192 * 8192 = 67108864 bytes,
    // and a single further row is refused.
    const qint64 stride = (std::int64_t{c.bits} * c.width + 31) / 32 * 4;
    ASSERT_TRUE(test::WriteSparseFile(path, head, head.size() + stride * c.height)) << c.name;
    FrameList frames;
    EXPECT_EQ(ReadDesignFile(kWallpaperKind, path, frames), c.check) << c.name;
    EXPECT_EQ(frames.IsEmpty(), c.check != DesignFileCheck::kAccepted) << c.name;
  }
}

TEST_F(PictureSetsTest, RestoreWithACleanStoreKeepsTheDefaults) {
  m_sets.m_wallpaperOption = 0;
  const std::vector<qint64> before = Fingerprint();
  // With no paths stored no picture is touched, but the wallpaper option is still taken over.
  m_design.RestoreDesign(StoredDesign{{}, kWallpaperCentred});
  EXPECT_EQ(Fingerprint(), before);
  EXPECT_EQ(m_sets.m_wallpaperOption, kWallpaperCentred);
  EXPECT_EQ(m_design.m_designCustom, 0);
}

// Everything a built-in design consists of, compared pixel for pixel.
void ExpectSameDesign(const DesignPictures& a, const DesignPictures& b) {
  const PictureSets& x = a.Sets();
  const PictureSets& y = b.Sets();
  const std::pair<const FrameList*, const FrameList*> sets[] = {
      {&x.m_characterFrames, &y.m_characterFrames}, {&x.m_bookFrames, &y.m_bookFrames},
      {&x.m_wallpaperFrames, &y.m_wallpaperFrames}, {&x.m_litBookFrames, &y.m_litBookFrames},
      {&x.m_dimBookFrames, &y.m_dimBookFrames},     {&x.m_goalBookFrames, &y.m_goalBookFrames}};
  for (const auto& [p, q] : sets) {
    // ASSERT ends only this helper, not the test that called it. It has to come before the loop,
    // which uses the first list's count to index both.
    ASSERT_EQ(p->Count(), q->Count());
    for (int f = 0; f < p->Count(); ++f) EXPECT_EQ(p->Frame(f), q->Frame(f)) << "frame " << f;
  }
  // Two null surfaces would compare equal, so both are first shown to exist.
  for (const DesignPictures* d : {&a, &b}) EXPECT_FALSE(d->WallpaperSurface().isNull());
  EXPECT_EQ(a.WallpaperSurface(), b.WallpaperSurface());
  EXPECT_EQ(a.Masks().PillarCapitalMask, b.Masks().PillarCapitalMask);
  EXPECT_EQ(a.Masks().PillarShaftMask, b.Masks().PillarShaftMask);
  EXPECT_EQ(a.Masks().PillarBaseMask, b.Masks().PillarBaseMask);
}

TEST_F(PictureSetsTest, PicturesBuiltAheadOnAnotherThreadAreTakenOnceAndMatchOnesBuiltHere) {
  // Built before the job is created, because a build after it would take the job's pictures away
  // from m_design.
  PictureSets hereSets;
  DesignPictures here(hereSets);
  here.BuildDefaultPictures();

  std::thread worker(DesignPictures::PrebuildDefaultPictures());
  worker.join();
  m_design.BuildDefaultPictures();
  ExpectSameDesign(m_design, here);
  // Taken: the frames are the very images the job made, not a new build.
  const qint64 taken = m_sets.m_bookFrames.Frame(0).cacheKey();
  // The job's pictures are gone after one build, so this one makes its own: equal in content, but
  // with other cache keys. Copies of the same QImage would share the key.
  PictureSets againSets;
  DesignPictures again(againSets);
  again.BuildDefaultPictures();
  ExpectSameDesign(again, here);
  EXPECT_NE(againSets.m_bookFrames.Frame(0).cacheKey(), taken);
}

TEST_F(PictureSetsTest, BuildingWaitsForAJobStillRunningAndBuildsItselfWhenTheJobIsDropped) {
  PictureSets hereSets;
  DesignPictures here(hereSets);
  here.BuildDefaultPictures();
  {
    std::function<void()> job = DesignPictures::PrebuildDefaultPictures();
    // The job is moved into the thread, so no usable copy stays behind in this scope. The sleep
    // gives the build below time to begin before the job does, so that it has to wait for the
    // result.
    std::thread worker([job = std::move(job)] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      job();
    });
    m_design.BuildDefaultPictures();
    // A std::thread that is still joinable when destroyed ends the program, so the join must come
    // before the scope closes.
    worker.join();
    ExpectSameDesign(m_design, here);
  }
  // Puts other pictures in place, so that matching the built-in design afterwards proves a new
  // build. The job returned next is destroyed without ever running, and the build must not wait
  // for it.
  test::UseFixtures(m_design);
  (void)DesignPictures::PrebuildDefaultPictures();
  m_design.BuildDefaultPictures();
  ExpectSameDesign(m_design, here);
}

TEST_F(PictureSetsTest, BuiltInPicturesHaveTheirLayout) {
  m_design.BuildDefaultPictures();
  ASSERT_EQ(m_sets.m_bookFrames.Count(), kDefaultBookImageCount);
  EXPECT_EQ(m_sets.m_bookFrames.FrameSize(), QSize(48, 48));
  EXPECT_EQ(m_sets.m_litBookFrames.Count(), kDefaultBookImageCount);
  EXPECT_EQ(m_sets.m_dimBookFrames.Count(), kDefaultBookImageCount);
  EXPECT_EQ(m_sets.m_goalBookFrames.Count(), kDefaultBookImageCount);
  ASSERT_EQ(m_sets.m_characterFrames.Count(), 3);
  EXPECT_EQ(m_sets.m_characterFrames.FrameSize(), QSize(54, 54));
  ASSERT_EQ(m_sets.m_wallpaperFrames.Count(), 1);
  EXPECT_EQ(m_sets.m_wallpaperFrames.FrameSize(), QSize(474, 394));
  EXPECT_EQ(m_design.WallpaperSurface().size(), QSize(474, 394));
  // Frames stand on the colour key; the pillar pieces give real masks.
  EXPECT_EQ(qAlpha(m_sets.m_bookFrames.Frame(0).pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(m_sets.m_characterFrames.Frame(2).pixel(0, 0)), 0);
  long capital = 0;
  // Counts the set pixels over all rows. The bounds below rule out a nearly empty mask and one
  // that fills the whole 48 x 48 square.
  for (const auto& row : m_design.Masks().PillarCapitalMask) capital += std::count(row.begin(), row.end(), 1);
  EXPECT_GT(capital, 200);
  EXPECT_LT(capital, 48 * 48);
}

TEST_F(PictureSetsTest, ResetBringsTheBuiltInDesignBackEvenWhenNothingWasLoaded) {
  // Option, change marks and custom flag are all set away from their clean state, so that the
  // reset has something to undo in each.
  m_sets.m_wallpaperOption = 1;
  m_sets.m_designChanged = {1, 1, 1, 1};
  m_design.m_designCustom = 1;
  // The fixtures stand in for custom pictures; reset brings the built-in ones back.
  ASSERT_EQ(m_sets.m_bookFrames.Count(), 11);
  m_design.ResetDesign(kWallpaperCentred);
  EXPECT_EQ(m_sets.m_wallpaperOption, kWallpaperCentred);
  EXPECT_EQ(m_design.m_designCustom, 0);
  EXPECT_EQ(m_sets.m_designChanged, (std::array<Byte, 4>{}));
  EXPECT_EQ(m_sets.m_bookFrames.Count(), kDefaultBookImageCount);
  EXPECT_EQ(m_sets.m_litBookFrames.Count(), kDefaultBookImageCount);
  EXPECT_EQ(m_sets.m_goalBookFrames.Count(), kDefaultBookImageCount);
  // Fixtures and built-in design both have three character frames, so only the colour can tell
  // that the set was exchanged.
  EXPECT_NE(m_sets.m_characterFrames.Frame(2).pixel(27, 27), test::CharacterColour(2));
  EXPECT_EQ(m_design.WallpaperSurface().size(), QSize(474, 394));
}

TEST_F(PictureSetsTest, EveryAcceptedKindRebuildsTheDerivedSets) {
  // A book strip put in place without a rebuild: any accepted load, the
  // character's included, brings the derived sets and masks up to date.
  const QString character = Write("character.bmp", test::CharacterStrip());
  const QString wallpaper = Write("wall.bmp", test::CodedWallpaper(30, 20));
  for (const auto& [kind, path] : {std::pair{kCharacterKind, character}, std::pair{kWallpaperKind, wallpaper}}) {
    // The load in the previous round brought the derived sets to 13 frames; the fixtures take them
    // back to 11, so the second kind starts out of date too.
    test::UseFixtures(m_design);
    QImage strip = test::BookStrip(13);
    for (int y = 0; y < 48; ++y) {
      // Column 7 of the last frame, the base piece, is the only part off the key, which gives a
      // base mask of exactly 48 pixels.
      for (int x = 0; x < 48; ++x) strip.setPixel(48 * 12 + x, y, x == 7 ? qRgb(50, 50, 50) : kColourKey);
    }
    m_sets.m_bookFrames = FrameList::FromStrip(strip);
    ASSERT_EQ(m_sets.m_litBookFrames.Count(), 11);
    ASSERT_TRUE(m_design.LoadDesignFile(kind, path)) << kind;
    EXPECT_EQ(m_sets.m_litBookFrames.Count(), 13) << kind;
    EXPECT_EQ(m_sets.m_dimBookFrames.Count(), 13) << kind;
    EXPECT_EQ(m_sets.m_goalBookFrames.Count(), 13) << kind;
    long base = 0;
    for (const auto& row : m_design.Masks().PillarBaseMask) base += std::count(row.begin(), row.end(), 1);
    EXPECT_EQ(base, 48) << kind;
    EXPECT_TRUE(m_design.Masks().PillarBaseMask[30][7]) << kind;
  }
}

}  // namespace
}  // namespace shelfy
