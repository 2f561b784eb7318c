// The instruments read into memory before the tune plays: those its
// channels sound with, found in any standard MIDI file without trusting it.
#include <gtest/gtest.h>

#include <set>

#include "resource_files.h"
#include "tune_synth.h"

namespace shelfy {
namespace {

std::vector<char> Bytes(const QByteArray& b) { return std::vector<char>(b.begin(), b.end()); }

TEST(TunePresets, TheShippedTuneNeedsExactlyItsChannelsPrograms) {
  const QByteArray file = shelfy_test::ReadResource("shelfy.mid");
  const auto midi = shelfy_test::ParseMidi(file);
  ASSERT_TRUE(midi);
  std::set<std::pair<int, int>> expected(midi->programs.begin(), midi->programs.end());
  std::set<int> programmed;
  for (const auto& [channel, program] : midi->programs) programmed.insert(channel);
  // A channel that never changes its program plays program 0.
  for (const shelfy_test::MidiNote& n : midi->notes) {
    if (!programmed.count(n.channel)) expected.emplace(n.channel, 0);
  }
  EXPECT_EQ(TunePresets(Bytes(file)), expected);
  EXPECT_GE(expected.size(), 4u);
}

TEST(TunePresets, HandMadeTracks) {
  // Header, then one track: program 5 on channel 2, a note on channel 2, a
  // note on channel 9 with running status, a meta event and the end.
  const std::vector<unsigned char> track{0x00, 0xC2, 0x05, 0x00, 0x92, 0x3C, 0x40, 0x10, 0x3C, 0x00, 0x00, 0x99, 0x24, 0x50,
                                         0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x2F, 0x00};
  std::vector<unsigned char> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                                  static_cast<unsigned char>(track.size())};
  file.insert(file.end(), track.begin(), track.end());
  const std::vector<char> bytes(file.begin(), file.end());
  const std::set<std::pair<int, int>> expected{{2, 5}, {9, 0}};
  EXPECT_EQ(TunePresets(bytes), expected);
}

TEST(TunePresets, CutOrDamagedFilesGiveNoMoreThanTheyHold) {
  const std::vector<char> whole = Bytes(shelfy_test::ReadResource("shelfy.mid"));
  const auto all = TunePresets(whole);
  for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
    const auto part = TunePresets(std::vector<char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    for (const auto& preset : part) EXPECT_TRUE(all.count(preset)) << "cut at " << cut;
  }
  // Damaged bytes may name other programs, but every answer stays in range.
  for (std::size_t at = 0; at < whole.size(); at += 3) {
    std::vector<char> damaged = whole;
    damaged[at] = static_cast<char>(~damaged[at]);
    for (const auto& [channel, program] : TunePresets(damaged)) {
      EXPECT_TRUE(channel >= 0 && channel < 16 && program >= 0 && program < 128) << at;
    }
  }
  EXPECT_TRUE(TunePresets({}).empty());
}

}  // namespace
}  // namespace shelfy
