// Problem files for tests, built byte by byte.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "problem_file.h"

namespace shelfy::test {

// "SHF", 6, both records 0 / "No Name", every cell byte 12 (height 4).
inline std::vector<std::uint8_t> FlatProblemBytes() {
  // The tests' offsets rest on this layout: 4 bytes of head, records of 15 bytes at 4 and 19, then
  // 36 cells from 34, 70 in all.
  std::vector<std::uint8_t> b = {'S', 'H', 'F', 6};
  for (int mode = 0; mode < 2; ++mode) {
    for (int k = 0; k < 5; ++k) b.push_back(0);
    const std::string name = "No Name";
    // Ten bytes of name: seven letters, then three zeros.
    for (std::size_t k = 0; k < 10; ++k) b.push_back(k < name.size() ? static_cast<std::uint8_t>(name[k]) : 0);
  }
  for (int i = 0; i < 36; ++i) b.push_back(12);
  return b;
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Truncating keeps the tail of a longer earlier file from staying behind the new bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace shelfy::test
