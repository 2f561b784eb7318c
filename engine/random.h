// The game's one pseudo-random generator; deterministic for a given seed.
#pragma once

#include <cstdint>
#include <random>

namespace shelfy {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : m_engine(seed) {}
  void Seed(std::uint32_t seed) { m_engine.seed(seed); }
  // A fresh non-negative draw.
  int Next() { return static_cast<int>(m_engine() >> 1); }
  // A fresh draw taken mod n (n > 0).
  int Below(int n) { return Next() % n; }

 private:
  std::mt19937 m_engine;
};

}  // namespace shelfy
