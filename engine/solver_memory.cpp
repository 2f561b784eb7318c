/*
 * Unpacks position keys, keeps the node table's parent links and hash slots in step when nodes are
 * dropped, and follows those links back into a list of moves.
 */
#include "solver_memory.h"

namespace shelfy::solver {

CellArray Unpack(const Key& k) {
  CellArray h{};
  for (int i = 0; i < kCellCount; ++i) {
    // Sixteen cells share a word: cell 17 is bits 4 to 7 of word 1.
    const auto v = static_cast<int>((k.w[i / 16] >> (4 * (i % 16))) & 15);
    h[i] = v == static_cast<int>(kPillarNibble) ? kPillar : v;
  }
  return h;
}

void NodeTable::Clear() {
  m_nodes.clear();
  // Probing masks with the size minus one, which needs a power of two.
  m_slots.assign(1024, 0);
}

void NodeTable::Keep(std::vector<std::int32_t>& index) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    if (index[i] < 0) continue;
    Node n = m_nodes[i];
    // Parents must precede their children, so that this entry already holds the new index.
    if (n.parent >= 0) n.parent = index[static_cast<std::size_t>(n.parent)];
    index[i] = static_cast<std::int32_t>(kept);
    m_nodes[kept++] = n;
  }
  m_nodes.resize(kept);
  std::fill(m_slots.begin(), m_slots.end(), 0);
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t n = 0; n < m_nodes.size(); ++n) {
    const std::uint64_t h = Hash(m_nodes[n].key);
    std::size_t i = h & mask;
    while (m_slots[i] != 0) i = (i + 1) & mask;
    m_slots[i] = (h & ~std::uint64_t{0xffffffff}) | (static_cast<std::uint64_t>(n) + 1);
  }
}

std::size_t NodeTable::BytesAfter(std::size_t more) const {
  const std::size_t n = m_nodes.size() + more;
  const std::size_t nodes = n > m_nodes.capacity() ? 2 * std::max(n, m_nodes.capacity()) : m_nodes.capacity();
  // Insert keeps half the slots empty: with 1024, the 513th node doubles them.
  const std::size_t slots = n * 2 > m_slots.size() ? 2 * m_slots.size() : m_slots.size();
  return nodes * sizeof(Node) + slots * sizeof(std::uint64_t);
}

std::vector<SolverMove> PathIn(const NodeTable& table, std::int32_t node) {
  std::vector<SolverMove> moves;
  // The root has no parent and adds no move.
  for (std::int32_t i = node; table[i].parent >= 0; i = table[i].parent) {
    const Node& n = table[i];
    moves.push_back(SolverMove{CellPos{n.from / kBoardSide, n.from % kBoardSide},
                               CellPos{n.to / kBoardSide, n.to % kBoardSide}});
  }
  std::reverse(moves.begin(), moves.end());
  return moves;
}

void BucketQueue::Clear() {
  m_buckets.clear();
  m_lowest = 0;
  m_waiting = 0;
  // The stacks are destroyed with the outer vector, so none is counted.
  m_bytes = 0;
}

}  // namespace shelfy::solver
