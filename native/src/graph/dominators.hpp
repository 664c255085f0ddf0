// Immediate dominators of a flow graph (Lengauer-Tarjan with path
// compression, iterative so that long chains cannot exhaust the stack).
#pragma once
#include <cstdint>
#include <vector>

namespace vn::graph {

// A directed graph in compressed form: the successors of node v are
// targets[offsets[v] .. offsets[v + 1]).
struct FlowGraph {
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> targets;
  std::size_t size() const noexcept { return offsets.empty() ? 0 : offsets.size() - 1; }
};

struct Dominators {
  // The immediate dominator of each node; -1 for the root and for nodes
  // the root does not reach.
  std::vector<int64_t> idom;
  // The reached nodes in depth-first order, the root first.
  std::vector<uint32_t> order;
};

Dominators dominators(const FlowGraph& g, uint32_t root);

}  // namespace vn::graph
