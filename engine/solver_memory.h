// The solver's memory: positions packed into keys, the tables that index
// them, the open list of the best-first searches, and how the memory budget
// is shared among the stages.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board_state.h"
#include "solver.h"

namespace shelfy::solver {

// A position: one nibble per cell and the draws spent, in the high half of
// the last word.
struct Key {
  std::array<std::uint64_t, 3> w{};
};

inline constexpr std::uint64_t kPillarNibble = 15;

inline Key Pack(const CellArray& h, std::uint32_t draws) {
  Key k;
  for (int i = 0; i < kCellCount; ++i) {
    const std::uint64_t v = h[i] < 0 ? kPillarNibble : static_cast<std::uint64_t>(h[i]);
    k.w[i / 16] |= v << (4 * (i % 16));
  }
  k.w[2] |= static_cast<std::uint64_t>(draws) << 32;
  return k;
}

CellArray Unpack(const Key& k);

inline std::uint32_t DrawsOf(const Key& k) { return static_cast<std::uint32_t>(k.w[2] >> 32); }

inline std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

inline std::uint64_t Hash(const Key& k) { return Mix(k.w[0] ^ Mix(k.w[1] ^ Mix(k.w[2]))); }

// Salt 0 keeps equal scores in the order they came; another salt orders them
// by a hash of the position, so a search run again takes other ways.
inline int TieBroken(int score, const Key& k, std::uint64_t salt) {
  return salt == 0 ? score : score * 64 + static_cast<int>(Mix(Hash(k) ^ salt) & 63);
}

// Adds one to cell `to` and takes one from cell `from` in a packed key; the
// nibbles hold 0..8, so neither borrows nor carries.
inline Key Moved(Key k, int from, int to) {
  k.w[static_cast<std::size_t>(from / 16)] -= std::uint64_t{1} << (4 * (from % 16));
  k.w[static_cast<std::size_t>(to / 16)] += std::uint64_t{1} << (4 * (to % 16));
  return k;
}

struct Node {
  Key key;
  std::int32_t parent = -1;
  std::uint8_t from = 0;
  std::uint8_t to = 0;
};

// Every position of one search stage, with the way it was reached, and an
// open-addressing index over them. A slot holds the node's index plus one and
// the high half of its hash, so a probe rarely has to look at a node.
class NodeTable {
 public:
  void Clear();
  // Keeps the nodes whose entry in `index` is not negative, in their order,
  // and writes their new indices there; a kept node's parent must be kept.
  // The memory stays with the table for the nodes to come.
  void Keep(std::vector<std::int32_t>& index);
  std::size_t Size() const { return m_nodes.size(); }
  // Index of the new node, or -1 when the position is known already.
  std::int32_t Insert(const Key& key, std::int32_t parent, int from, int to) {
    return Insert(key, Hash(key), parent, from, to);
  }
  std::int32_t Insert(const Key& key, std::uint64_t h, std::int32_t parent, int from, int to) {
    if ((m_nodes.size() + 1) * 2 > m_slots.size()) Grow();
    const std::uint64_t tag = h & ~std::uint64_t{0xffffffff};
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = m_slots[i];
      if (slot == 0) {
        const auto index = static_cast<std::int32_t>(m_nodes.size());
        m_nodes.push_back(Node{key, parent, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)});
        m_slots[i] = tag | (static_cast<std::uint64_t>(index) + 1);
        return index;
      }
      if ((slot & ~std::uint64_t{0xffffffff}) == tag && Same(m_nodes[(slot & 0xffffffff) - 1].key, key)) return -1;
    }
  }
  bool Contains(const Key& key, std::uint64_t h) const {
    const std::uint64_t tag = h & ~std::uint64_t{0xffffffff};
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = m_slots[i];
      if (slot == 0) return false;
      if ((slot & ~std::uint64_t{0xffffffff}) == tag && Same(m_nodes[(slot & 0xffffffff) - 1].key, key)) return true;
    }
  }
  // Asks the memory for the slot a hash starts at, so that a batch of
  // inserts waits for all of them at once rather than for each in turn.
  // Call it where the slot is wanted, not through a callback: GCC takes a
  // function that only prefetches for one without effect and drops the call.
  void Prefetch(std::uint64_t h) const {
#if defined(__GNUC__)
    __builtin_prefetch(&m_slots[h & (m_slots.size() - 1)]);
#else
    (void)h;
#endif
  }
  const Node& operator[](std::int32_t i) const { return m_nodes[static_cast<std::size_t>(i)]; }
  std::size_t Bytes() const {
    return m_nodes.capacity() * sizeof(Node) + m_slots.capacity() * sizeof(std::uint64_t);
  }
  // What the table may hold after `more` inserts: both arrays grow by doubling.
  std::size_t BytesAfter(std::size_t more) const;

 private:
  static bool Same(const Key& a, const Key& b) {
    return ((a.w[0] ^ b.w[0]) | (a.w[1] ^ b.w[1]) | (a.w[2] ^ b.w[2])) == 0;
  }
  void Grow() {
    std::vector<std::uint64_t> slots(m_slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t n = 0; n < m_nodes.size(); ++n) {
      const std::uint64_t h = Hash(m_nodes[n].key);
      std::size_t i = h & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = (h & ~std::uint64_t{0xffffffff}) | (static_cast<std::uint64_t>(n) + 1);
    }
    m_slots.swap(slots);
  }

  std::vector<Node> m_nodes;
  std::vector<std::uint64_t> m_slots = std::vector<std::uint64_t>(1024, 0);
};

// The moves from the table's root to the node.
std::vector<SolverMove> PathIn(const NodeTable& table, std::int32_t node);

// An open list as one stack of nodes per priority: the lowest first, the
// newest of equals first.
class BucketQueue {
 public:
  void Push(std::size_t priority, std::int32_t node) {
    if (priority >= m_buckets.size()) m_buckets.resize(priority + 1);
    auto& bucket = m_buckets[priority];
    if (bucket.size() == bucket.capacity()) m_bytes += bucket.capacity() * sizeof(std::int32_t);
    bucket.push_back(node);
    m_lowest = std::min(m_lowest, priority);
    ++m_waiting;
  }
  std::int32_t Pop() {
    while (m_buckets[m_lowest].empty()) ++m_lowest;
    const std::int32_t node = m_buckets[m_lowest].back();
    m_buckets[m_lowest].pop_back();
    --m_waiting;
    return node;
  }
  void Clear();
  bool Empty() const { return m_waiting == 0; }
  // Calls f(priority, node) in the order Pop would give them until it returns false.
  template <class F>
  void Visit(F&& f) const {
    for (std::size_t p = m_lowest; p < m_buckets.size(); ++p) {
      const auto& bucket = m_buckets[p];
      for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) {
        if (!f(p, *it)) return;
      }
    }
  }
  // Counted as the buckets grow; a look at the memory allows for each of
  // them doubling.
  std::size_t Bytes() const { return m_bytes; }

 private:
  std::vector<std::vector<std::int32_t>> m_buckets;
  std::size_t m_lowest = 0;
  std::size_t m_waiting = 0;
  std::size_t m_bytes = 0;
};

// The memory budget. The beams' or breadth-first search's table and the
// beams' layer may each fill one share of it, and give up their turn when
// they do; the best-first searches share the rest but two, and one that finds
// none left keeps only its best waiting positions.
inline constexpr std::size_t kMemoryShare = 5;
// One part in this many is left to what passes through the stages beside the
// tables: a batch of children, a beam's candidates, the index a full search
// is pruned with.
inline constexpr std::size_t kMemoryReserve = 10;
// Positions between two looks at the memory a stage holds; a look allows for
// twice as many new ones, a batch of children included.
inline constexpr std::int64_t kMemoryCheck = 1024;

// What the tables of all stages may hold together.
inline std::size_t TableAllowance(const SolverBudget& budget) {
  return budget.maxMemoryBytes - budget.maxMemoryBytes / kMemoryReserve;
}

inline std::size_t StageAllowance(const SolverBudget& budget) { return TableAllowance(budget) / kMemoryShare; }

// What one best-first search may hold while the others hold `others`.
inline std::size_t BestFirstAllowance(const SolverBudget& budget, std::size_t others) {
  const std::size_t shared = TableAllowance(budget) / kMemoryShare * (kMemoryShare - 2);
  return shared > others ? shared - others : 0;
}

// The one memory check of every stage: bytesAfter(n) is what the stage may
// hold after n more positions.
template <class BytesAfter>
bool MemorySpent(std::int64_t nodes, std::size_t allowance, BytesAfter&& bytesAfter) {
  return nodes % kMemoryCheck == 0 && bytesAfter(static_cast<std::size_t>(2 * kMemoryCheck)) > allowance;
}

}  // namespace shelfy::solver
