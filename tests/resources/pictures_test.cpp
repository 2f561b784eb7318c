// The built-in pictures: file format, strip layout, colour key, and the fit
// of every book frame to the box that picking uses.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <array>
#include <map>
#include <set>

#include "resource_files.h"
#include "resource_paths.h"

using namespace shelfy_test;

namespace {

// Reads the pictures into pixel arrays and measures them: size and depth, frames against the book
// box mask, cover colours, and the joints of stacked pillar pieces. Load parses a file on first
// use and then hands out the cached copy to later calls. A file that cannot be parsed is reported
// once and cached as an empty Bmp. At does not check its coordinates, so tests assert the expected
// width or size before they read pixels. The last tests leave the strips and compare the icons and
// compiled resources with the committed files.
const Bmp& Load(const char* name) {
  static std::map<std::string, Bmp> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    auto bmp = ParseBmp(ReadResource(name));
    if (!bmp) {
      ADD_FAILURE() << name << " is not a readable BMP";
      bmp = Bmp{};
    }
    // Entries of a std::map stay where they are when others are added, so a test may hold
    // references to two pictures at once.
    it = cache.emplace(name, *bmp).first;
  }
  return it->second;
}

struct StripCase {
  const char* file;
  // A frameSize of 0 marks a single picture; its frame count is then ignored.
  int width, height, bits, frameSize, frames;
};
void PrintTo(const StripCase& c, std::ostream* os) {
  *os << c.file << " (" << c.width << "x" << c.height << ", " << c.bits << " bits";
  if (c.frameSize > 0) *os << ", " << c.frames << " frames of " << c.frameSize;
  *os << ")";
}

// The 67 frames of books.bmp are 64 book frames followed by three pillar pieces, and 67 * 48 gives
// the width of 3216.
const StripCase kStrips[] = {
    {"character.bmp", 162, 54, 24, 54, 3}, {"books.bmp", 3216, 48, 8, 48, 67},
    {"wallpaper.bmp", 474, 394, 24, 0, 1}, {"toolbar.bmp", 224, 16, 24, 16, 14},
    {"menuicons.bmp", 256, 16, 24, 16, 16},
};

class StripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTest, IsABottomUpBmpWithTheInfoHeaderOfTheRightSizeAndDepth) {
  const StripCase& c = GetParam();
  const Bmp& b = Load(c.file);
  EXPECT_EQ(b.headerSize, 40);
  EXPECT_TRUE(b.bottomUp);
  EXPECT_EQ(b.width, c.width);
  EXPECT_EQ(b.height, c.height);
  EXPECT_EQ(b.bitsPerPixel, c.bits);
  if (c.bits == 8) {
    EXPECT_EQ(b.paletteEntries, 256);
  }
  if (c.frameSize > 0) {
    EXPECT_EQ(b.height, c.frameSize);
    EXPECT_EQ(b.width, c.frameSize * c.frames);
  }
}

TEST_P(StripTest, QtReadsItToTheSamePixels) {
  // any paint program's reader should agree with ours; Qt stands in for them
  const StripCase& c = GetParam();
  QImage img;
  ASSERT_TRUE(img.loadFromData(ReadResource(c.file), "BMP")) << c.file;
  const Bmp& b = Load(c.file);
  // The loop indexes both images by the same coordinates, so their sizes have to agree first.
  ASSERT_EQ(img.size(), QSize(b.width, b.height));
  // Differences are counted, so a wrong reader gives one failure and not one per pixel. The alpha
  // byte is forced on to leave colour as the thing compared.
  int differ = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) differ += (img.pixel(x, y) | 0xFF000000u) != b.At(x, y);
  EXPECT_EQ(differ, 0);
}

// Test names may not contain a dot, so "books.bmp" becomes "books".
INSTANTIATE_TEST_SUITE_P(Pictures, StripTest, ::testing::ValuesIn(kStrips),
                         [](const auto& p) { return QString(p.param.file).section('.', 0, 0).toStdString(); });

// Gives the cover colour expected for a pair. Pairs 0 to 7 use the first order; later ones repeat
// the second, where purple and pale change places. Pair 5 is purple, but pair 13 (13 % 8 = 5) is
// pale.
QRgb Listed(int pair) {
  const QRgb navy = qRgb(0, 0, 128), green = qRgb(0, 128, 0), olive = qRgb(128, 128, 0), maroon = qRgb(128, 0, 0),
             sky = qRgb(166, 202, 240), purple = qRgb(128, 0, 128), pale = qRgb(192, 220, 192),
             dark = qRgb(32, 96, 64);
  const std::array<QRgb, 8> first = {navy, green, olive, maroon, sky, purple, pale, dark};
  const std::array<QRgb, 8> later = {navy, green, olive, maroon, sky, pale, purple, dark};
  return pair < 8 ? first[std::size_t(pair % 8)] : later[std::size_t(pair % 8)];
}

// The area of the book box in pixels, used below as the full measure for coverage.
int MaskPixels() {
  int n = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) n += InBookBoxMask(x, y);
  return n;
}

TEST(BookBoxMask, TableGivesTheExpectedSilhouette) {
  // a few corners of the table, so that a slip in the test's own copy shows
  EXPECT_TRUE(InBookBoxMask(24, 0));
  EXPECT_FALSE(InBookBoxMask(23, 0));
  EXPECT_TRUE(InBookBoxMask(46, 11));
  EXPECT_FALSE(InBookBoxMask(47, 11));
  EXPECT_TRUE(InBookBoxMask(0, 25));
  EXPECT_TRUE(InBookBoxMask(47, 25));
  EXPECT_FALSE(InBookBoxMask(47, 26));
  EXPECT_TRUE(InBookBoxMask(24, 47));
  EXPECT_TRUE(InBookBoxMask(25, 47));
  EXPECT_FALSE(InBookBoxMask(26, 47));
  // The total catches a slip in rows that the single points above do not touch.
  EXPECT_EQ(MaskPixels(), 1451);
}

TEST(BookStrip, EveryBookFrameFillsTheBookBoxAndNothingElse) {
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  const int mask = MaskPixels();
  for (int f = 0; f < 64; ++f) {
    int outside = 0, covered = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        // Frames lie side by side, so frame f begins at column 48 * f; frame 2 begins at 96.
        const bool painted = b.At(48 * f + x, y) != kKey;
        if (painted && !InBookBoxMask(x, y)) ++outside;
        if (painted && InBookBoxMask(x, y)) ++covered;
      }
    }
    EXPECT_EQ(outside, 0) << "frame " << f;
    // Nine tenths in whole numbers: with a mask of 1451 pixels, at least 1306 must be painted.
    EXPECT_GE(covered * 10, mask * 9) << "frame " << f;
  }
}

TEST(BookStrip, PillarPiecesStayInsideTheBookBox) {
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  // Frame 64 is the capital, 65 the shaft and 66 the base. The capital and shaft may be narrow, so
  // they need a minimum of paint and not a share of the box.
  for (int f = 64; f < 67; ++f) {
    int outside = 0, painted = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool p = b.At(48 * f + x, y) != kKey;
        painted += p;
        outside += p && !InBookBoxMask(x, y);
      }
    EXPECT_EQ(outside, 0) << "frame " << f;
    EXPECT_GT(painted, 200) << "frame " << f;
  }
}

TEST(BookStrip, EverythingOutsideTheBoxIsTheKey) {
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  for (int f = 0; f < 67; ++f)
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x)
        if (!InBookBoxMask(x, y)) {
          // Stops at the first stray pixel and names its place, where the tests above give a count
          // per frame.
          ASSERT_EQ(b.At(48 * f + x, y), kKey) << "frame " << f << " at " << x << "," << y;
        }
}

// Pixels of the cover colour exactly as listed, and of any other listed one.
TEST(BookStrip, EachPairShowsItsListedCoverColour) {
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  std::set<QRgb> listed;
  // Eight pairs are enough, because the second order in Listed holds the same eight colours.
  for (int k = 0; k < 8; ++k) listed.insert(Listed(k));
  for (int f = 0; f < 64; ++f) {
    std::map<QRgb, int> count;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) ++count[b.At(48 * f + x, y)];
    // Frames 2k and 2k + 1 belong to pair k, so both must show the same cover; frames 26 and 27
    // are pair 13.
    const QRgb want = Listed(f / 2);
    // Asking the map for a colour that never occurred yields 0, so a missing cover colour fails
    // here.
    EXPECT_GE(count[want], 150) << "frame " << f;
    for (QRgb other : listed)
      if (other != want) {
        EXPECT_LT(count[other], 40) << "frame " << f << " shows another cover colour";
      }
  }
}

// Warm, saturated pixels on the cover: the yellow and orange artwork.
std::vector<bool> Artwork(const Bmp& b, int f) {
  std::vector<bool> art;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      // The cover lies above two sloping edges that meet in the middle. The left one falls one row
      // every two columns, from 23 to 35 at x = 24; the right one rises a row per column from 35
      // at x = 25 to 13 at x = 47.
      const bool cover = x <= 24 ? y < 23 + x / 2 : y < 60 - x;
      const QRgb c = b.At(48 * f + x, y);
      // The doubled difference means that blue is less than half of red. (240, 200, 60) passes,
      // since 2 * 180 is more than 240. Results are stored row by row, so artwork from two frames
      // can be compared index by index.
      art.push_back(cover && c != kKey && qRed(c) > 200 && 2 * (qRed(c) - qBlue(c)) > qRed(c) && qRed(c) >= qGreen(c));
    }
  return art;
}

// Shared pixels divided by pixels set in either: 1.0 for equal shapes, 0.0 for separate ones. Two
// empty shapes also give 0.0, which avoids a division by zero and makes blank artwork fail as a
// match. Both vectors must have the same length.
double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either ? double(both) / either : 0.0;
}

TEST(BookStrip, EightPairsShareEachSymbolAndTheFourSymbolsDiffer) {
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  for (int sym = 0; sym < 4; ++sym) {
    // A symbol covers eight pairs of two frames, so symbol 1 starts at frame 16.
    const std::vector<bool> first = Artwork(b, 16 * sym);
    EXPECT_GT(std::count(first.begin(), first.end(), true), 50) << "symbol " << sym;
    // Just the even frame of each pair is compared: symbol 2 with k = 3 is pair 19, frame 38.
    for (int k = 1; k < 8; ++k) EXPECT_GT(Overlap(Artwork(b, 2 * (8 * sym + k)), first), 0.9) << "pair " << 8 * sym + k;
    // Stopping before sym compares each two symbols once and leaves out a symbol against itself.
    for (int other = 0; other < sym; ++other)
      EXPECT_LT(Overlap(Artwork(b, 16 * other), first), 0.7) << "symbols " << other << " and " << sym;
  }
}

// Neutral, light pixels: paper, not a cover colour.
bool IsPaper(QRgb c) {
  const int r = qRed(c), g = qGreen(c), bl = qBlue(c);
  // The spread between channels rules out tinted light colours: the pale cover (192, 220, 192) is
  // bright enough, but its spread of 28 is too wide.
  return std::min({r, g, bl}) > 150 && std::max({r, g, bl}) - std::min({r, g, bl}) < 14;
}

// Measures how much of a band on one side face is paper. The band is six rows deep and starts
// three rows under the cover edge used in Artwork; at x = 10 on the left the edge is 28, so rows
// 31 to 36 are read. The column ranges stay clear of the corners and keep every read inside the
// frame.
double PaperShare(const Bmp& b, int f, bool leftFace) {
  int paper = 0, all = 0;
  for (int x = leftFace ? 4 : 29; x <= (leftFace ? 20 : 44); ++x) {
    const int top = leftFace ? 23 + x / 2 : 60 - x;
    for (int y = top + 3; y <= top + 8; ++y) {
      ++all;
      paper += IsPaper(b.At(48 * f + x, y));
    }
  }
  return double(paper) / all;
}

TEST(BookStrip, TheTurnedFrameHasItsPageBlockOnTheOtherSide) {
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  for (int k = 0; k < 32; ++k) {
    // The even frame shows its pages on the right face and the odd one on the left. Both faces are
    // measured, so a frame with paper on both sides fails too.
    const int normal = 2 * k, turned = 2 * k + 1;
    EXPECT_GT(PaperShare(b, normal, false), 0.6) << "pair " << k;
    EXPECT_LT(PaperShare(b, normal, true), 0.1) << "pair " << k;
    EXPECT_GT(PaperShare(b, turned, true), 0.6) << "pair " << k;
    EXPECT_LT(PaperShare(b, turned, false), 0.1) << "pair " << k;
  }
}

// Draws frames the way the board stacks them, level 1 at the bottom.
QImage Stack(const Bmp& b, const std::vector<int>& frames) {
  // Each further level adds 13 rows, so three frames need 48 + 26 = 74. The list must hold at
  // least one frame.
  const int h = 48 + 13 * int(frames.size() - 1);
  QImage img(48, h, QImage::Format_RGB32);
  img.fill(kKey);
  // Drawing from the bottom up lets each level cover the one below it, and skipped key pixels
  // leave the lower one visible.
  for (std::size_t s = 0; s < frames.size(); ++s) {
    const int top = h - 48 - 13 * int(s);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const QRgb p = b.At(48 * frames[s] + x, y);
        if (p != kKey) img.setPixel(x, top + y, p);
      }
  }
  return img;
}

TEST(BookStrip, StackedShaftsRepeatEveryLevelWithoutASeam) {
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  // Six levels is the lowest pillar with rows to compare. It is 113 rows high, so shafts alone
  // show from row 48 to 64, and rows 48 to 51 can be matched with those 13 further down. At five
  // levels that range would be too short.
  for (int height = 6; height <= 8; ++height) {
    std::vector<int> frames = {66};
    for (int s = 2; s < height; ++s) frames.push_back(65);
    frames.push_back(64);
    const QImage img = Stack(b, frames);
    // rows below the capital's box and above the base's box show shafts
    // only; there the picture repeats itself one level further down
    const int firstShaftRow = 48, lastShaftRow = img.height() - 49;
    int checked = 0;
    for (int y = firstShaftRow; y + 13 <= lastShaftRow; ++y) {
      for (int x = 0; x < 48; ++x)
        ASSERT_EQ(img.pixel(x, y), img.pixel(x, y + 13)) << "height " << height << " row " << y << " col " << x;
      ++checked;
    }
    // Fails if the row limits leave nothing to compare, which the loop alone would let pass.
    EXPECT_GT(checked, 0) << "height " << height;
  }
}

TEST(BookStrip, PillarPiecesAreDistinctAndTheBaseFillsTheBox) {
  // the three pieces are different pictures, so the top and foot read apart
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  auto frame = [&](int f) {
    std::vector<QRgb> v;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) v.push_back(b.At(48 * f + x, y));
    return v;
  };
  EXPECT_NE(frame(64), frame(65));
  EXPECT_NE(frame(65), frame(66));
  EXPECT_NE(frame(64), frame(66));
  // the capital is wider than the shaft; the base covers the whole box
  auto painted = [&](int f) {
    int n = 0;
    for (QRgb c : frame(f)) n += c != kKey;
    return n;
  };
  EXPECT_GT(painted(64), painted(65));
  // Equal counts prove full cover because PillarPiecesStayInsideTheBookBox already rules out paint
  // outside the mask.
  EXPECT_EQ(painted(66), MaskPixels());
}

TEST(BookStrip, EveryBookEndsInADarkLineThatSeparatesItFromTheBookBelow) {
  const Bmp& b = Load("books.bmp");
  ASSERT_EQ(b.width, 3216);
  for (int f = 0; f < 64; ++f) {
    for (int x = 0; x < 48; ++x) {
      // Ends up as the lowest painted row of the column. If nothing is painted it stays -1, and
      // the assertion stops the test before that is used as a row.
      int bottom = -1;
      for (int y = 0; y < 48; ++y)
        if (b.At(48 * f + x, y) != kKey) bottom = y;
      ASSERT_GE(bottom, 0);
      const QRgb c = b.At(48 * f + x, bottom);
      // The limit is on the sum of the channels: (30, 30, 30) gives 90 and passes, (40, 40, 40)
      // gives 120 and fails.
      EXPECT_LT(qRed(c) + qGreen(c) + qBlue(c), 100) << "frame " << f << " column " << x;
    }
  }
}

TEST(CharacterStrip, ThreeDistinctFiguresOnTheKey) {
  const Bmp& b = Load("character.bmp");
  ASSERT_EQ(b.width, 162);
  std::vector<std::vector<QRgb>> frames(3);
  for (int f = 0; f < 3; ++f) {
    int painted = 0;
    for (int y = 0; y < 54; ++y)
      for (int x = 0; x < 54; ++x) {
        const QRgb p = b.At(54 * f + x, y);
        frames[std::size_t(f)].push_back(p);
        painted += p != kKey;
      }
    // Of the 2916 pixels in a frame, more than 583 and fewer than 2187 must be painted.
    EXPECT_GT(painted, 54 * 54 / 5) << "frame " << f;
    EXPECT_LT(painted, 54 * 54 * 3 / 4) << "frame " << f;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{53, 0}, std::pair{0, 53}, std::pair{53, 53}})
      EXPECT_EQ(b.At(54 * f + x, y), kKey) << "frame " << f;
  }
  EXPECT_NE(frames[0], frames[1]);
  EXPECT_NE(frames[1], frames[2]);
  EXPECT_NE(frames[0], frames[2]);
}

TEST(Wallpaper, RunsFromBlueAtTheTopLeftToMagentaAtTheBottomRight) {
  const Bmp& b = Load("wallpaper.bmp");
  ASSERT_EQ(b.width, 474);
  // Both points lie two pixels in from their corners, since 471 = 473 - 2 and 391 = 393 - 2.
  const QRgb tl = b.At(2, 2), br = b.At(471, 391);
  EXPECT_GT(qBlue(tl), qRed(tl) + 60);
  EXPECT_GT(qRed(br), qGreen(br) + 80);
  EXPECT_GT(qBlue(br), qGreen(br) + 60);
  // red rises along the diagonal, averaged over small blocks
  int last = -1;
  for (int k = 0; k <= 8; ++k) {
    // The last step is centred on (452, 372), so its block of 16 by 16 still lies inside the
    // picture.
    const int cx = 20 + k * 54, cy = 20 + k * 44;
    int sum = 0;
    for (int dy = -8; dy < 8; ++dy)
      for (int dx = -8; dx < 8; ++dx) sum += qRed(b.At(cx + dx, cy + dy));
    // Sums can stand in for averages because the blocks are equally large. The first one is
    // compared with -1, so even a block without red passes.
    EXPECT_GT(sum, last) << "step " << k;
    last = sum;
  }
}

TEST(Toolbar, IsTheMenuIconsZeroToThirteenOnLightGrey) {
  const Bmp& bar = Load("toolbar.bmp");
  const Bmp& icons = Load("menuicons.bmp");
  ASSERT_EQ(bar.width, 224);
  ASSERT_EQ(icons.width, 256);
  // The background is taken from the corner pixel; the next checks demand that it is light and
  // neutral, and the loop that it fills every key pixel of the icons.
  const QRgb grey = bar.At(0, 0);
  EXPECT_GE(qRed(grey), 180);
  EXPECT_EQ(qRed(grey), qGreen(grey));
  EXPECT_EQ(qGreen(grey), qBlue(grey));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 224; ++x) {
      const QRgb icon = icons.At(x, y);
      ASSERT_EQ(bar.At(x, y), icon == kKey ? grey : icon) << x << "," << y;
    }
}

TEST(MenuIcons, SixteenIconsOnTheKeyTheLastEmpty) {
  const Bmp& icons = Load("menuicons.bmp");
  ASSERT_EQ(icons.width, 256);
  std::set<std::vector<QRgb>> distinct;
  for (int i = 0; i < 16; ++i) {
    std::vector<QRgb> px;
    int painted = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        px.push_back(icons.At(16 * i + x, y));
        painted += icons.At(16 * i + x, y) != kKey;
      }
    if (i == 15) {
      EXPECT_EQ(painted, 0);
    } else {
      EXPECT_GT(painted, 20) << "icon " << i;
      // 256 is the whole 16 by 16 square, so at least one pixel has to be left as the key.
      EXPECT_LT(painted, 256) << "icon " << i << " has no transparent background";
    }
    distinct.insert(px);
  }
  // The set merges equal icons, so any two alike would make it smaller; the empty one counts as
  // one of the 16.
  EXPECT_EQ(distinct.size(), 16u);
}

TEST(MenuIcons, DarkPartsSurviveTheDisabledEmboss) {
  // disabled items show only pixels darker than brightness 160
  const Bmp& icons = Load("menuicons.bmp");
  ASSERT_EQ(icons.width, 256);
  // The last icon is left out because it is empty and could have no dark pixels.
  for (int i = 0; i < 15; ++i) {
    int dark = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb c = icons.At(16 * i + x, y);
        // The weights add up to 256, so the result stays within 0 to 255. Pure green gives 149 and
        // counts as dark, pure yellow gives 226 and does not.
        if (c != kKey && (150 * qGreen(c) + 77 * qRed(c) + 29 * qBlue(c)) / 256 < 160) ++dark;
      }
    EXPECT_GT(dark, 12) << "icon " << i;
  }
}

TEST(ProgramIcon, EverySizeIsASquarePngWithATransparentSurround) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    QImage img;
    ASSERT_TRUE(img.loadFromData(ReadResource(QString("shelfy-%1.png").arg(size)), "PNG")) << size;
    EXPECT_EQ(img.size(), QSize(size, size));
    EXPECT_TRUE(img.hasAlphaChannel()) << size;
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(img.pixel(size - 1, 0)), 0) << size;
    int opaque = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) opaque += qAlpha(img.pixel(x, y)) == 255;
    // Two fifths of the square: at size 16, more than 102 pixels must be fully opaque.
    EXPECT_GT(opaque, size * size * 2 / 5) << size;
  }
}

TEST(CompiledResources, PathNamesMatchTheFiles) {
  // Follows the program's own list of sizes, so a size added there also needs a committed
  // shelfy-N.png.
  for (int size : shelfy::resources::kIconSizes) {
    const char* path = shelfy::resources::IconPath(size);
    ASSERT_NE(path, nullptr) << size;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    EXPECT_EQ(f.readAll(), ReadResource(QString("shelfy-%1.png").arg(size))) << path;
  }
  EXPECT_EQ(shelfy::resources::IconPath(24), nullptr);
  for (const char* path : {shelfy::resources::kCharacterStrip, shelfy::resources::kBookStrip, shelfy::resources::kWallpaper,
                           shelfy::resources::kToolbar, shelfy::resources::kMenuIcons})
    EXPECT_TRUE(QFile::exists(path)) << path;
}

TEST(CompiledResources, EveryPictureAndIconIsThereUnderItsPath) {
  // The paths are written out here and not taken from the constants, so a path changed in both the
  // constants and the resources still fails.
  const std::pair<const char*, const char*> files[] = {
      {":/pictures/character.bmp", "character.bmp"}, {":/pictures/books.bmp", "books.bmp"},
      {":/pictures/wallpaper.bmp", "wallpaper.bmp"}, {":/pictures/toolbar.bmp", "toolbar.bmp"},
      {":/pictures/menuicons.bmp", "menuicons.bmp"}, {":/icons/shelfy-16.png", "shelfy-16.png"},
      {":/icons/shelfy-32.png", "shelfy-32.png"},     {":/icons/shelfy-48.png", "shelfy-48.png"},
      {":/icons/shelfy-64.png", "shelfy-64.png"},     {":/icons/shelfy-128.png", "shelfy-128.png"},
      {":/icons/shelfy-256.png", "shelfy-256.png"},
  };
  shelfy::resources::RegisterResources();  // a second registration changes nothing
  for (const auto& [path, name] : files) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    EXPECT_EQ(f.readAll(), ReadResource(name)) << path;
  }
}

}  // namespace
