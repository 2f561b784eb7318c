// The problem file: one starting arrangement and the best result per mode,
// 70 bytes. Plain functions over bytes, so the reader can be fuzzed.
//
//  0  3  "SHF"            19  4  beginner-mode best score
//  3  1  version 6        23  1  beginner-mode best chain
//  4  4  normal best score 24 10  beginner-mode best name
//  8  1  normal best chain 34 36  cells: value + 8, a pillar is 0
//  9 10  normal best name (CP932, zero-ended when shorter)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "board_state.h"

namespace shelfy {

inline constexpr std::size_t kProblemFileSize = 70;
inline constexpr std::uint8_t kProblemVersion = 6;
inline constexpr std::size_t kProblemNameBytes = 10;
inline constexpr int kBestRecordModes = 2;  // mode index 0 normal, 1 beginner
inline constexpr const char* kNoName = "No Name";

using ProblemImage = std::array<std::uint8_t, kProblemFileSize>;

// One mode's best result. The name stays in the file's code page so that a
// rewrite keeps the other mode's name byte for byte.
struct BestRecord {
  std::uint32_t score = 0;
  int chain = 0;  // 0: none
  std::string nameBytes = kNoName;
  friend bool operator==(const BestRecord&, const BestRecord&) = default;
};
using BestRecords = std::array<BestRecord, kBestRecordModes>;

// The reader's checks: exactly 70 bytes, magic, version, every cell byte 0
// or 8..14. Nothing when the bytes are refused.
std::optional<ProblemImage> CheckProblemBytes(std::span<const std::uint8_t> bytes);

BestRecords BestRecordsOf(const ProblemImage& image);
// Heights of the arrangement (a pillar is kPillar).
CellArray HeightsOf(const ProblemImage& image);

// A new problem: both records empty ("No Name"), the cells from |heights|.
ProblemImage NewProblemImage(const CellArray& heights);
// Magic, version and cells of |kept| with |records| in between.
ProblemImage RewrittenImage(const ProblemImage& kept, const BestRecords& records);

// Reads at most 71 bytes of the file at |path| (a local 8-bit path) and
// checks them; nothing when it cannot be read or is refused.
std::optional<ProblemImage> ReadProblemImage(const std::string& path);

// Writes |image| to |path| so that the path always holds either the complete
// old file or the complete new one: a new file beside it, flushed, then put
// in its place in one step, with the old file's permissions. Where the
// folder takes no new file, or the file has several links, the 70 bytes are
// written over the old ones in one write and flushed. A file the user may
// not write to fails, leaving the old file as it was.
bool WriteProblemImage(const std::string& path, const ProblemImage& image);

}  // namespace shelfy
