// Lengauer-Tarjan dominators, worked in depth-first numbers.
#include "graph/dominators.hpp"

#include <utility>

namespace vn::graph {
namespace {

constexpr int64_t kNone = -1;

// The forest of processed vertices, with path compression (all in
// depth-first numbers).
struct Forest {
  // ancestor links each processed vertex toward its forest root and is shortened by compression;
  // label[v] is the vertex of least semi on the path above v, the forest root excluded.
  std::vector<int64_t> ancestor, label;
  // Refers to the caller's semi, so updates made by the main loop are seen here; that vector must
  // outlive the forest and must never be resized.
  const std::vector<int64_t>& semi;
  std::vector<int64_t> stack;

  explicit Forest(const std::vector<int64_t>& semi_numbers)
      : ancestor(semi_numbers.size(), kNone), label(semi_numbers.size()), semi(semi_numbers) {
    for (std::size_t i = 0; i < label.size(); ++i) label[i] = static_cast<int64_t>(i);
  }

  // Stacks the path up to the vertex just below the forest root, then rewrites it top-down so each
  // vertex reads a label already updated: for v0→v1→v2→r, v1 takes the better of its label and
  // v2's, then v0 the better of its own and v1's, and both then link straight to r.
  void compress(int64_t v) {
    stack.clear();
    while (ancestor[v] != kNone && ancestor[ancestor[v]] != kNone) {
      stack.push_back(v);
      v = ancestor[v];
    }
    while (!stack.empty()) {
      const int64_t x = stack.back();
      stack.pop_back();
      const int64_t a = ancestor[x];
      if (semi[label[a]] < semi[label[x]]) label[x] = label[a];
      ancestor[x] = ancestor[a];
    }
  }

  int64_t eval(int64_t v) {
    if (ancestor[v] == kNone) return v;
    compress(v);
    return label[v];
  }
};

}  // namespace

Dominators dominators(const FlowGraph& g, uint32_t root) {
  const std::size_t n = g.size();
  Dominators out;
  out.idom.assign(n, kNone);
  if (root >= n) return out;

  // Depth-first numbering.
  std::vector<int64_t> number(n, kNone);
  std::vector<int64_t> parent;  // by number
  std::vector<std::pair<uint32_t, uint32_t>> stack{{root, g.offsets[root]}};
  number[root] = 0;
  out.order.push_back(root);
  parent.push_back(kNone);
  while (!stack.empty()) {
    auto& [v, next] = stack.back();
    if (next == g.offsets[v + 1]) {
      stack.pop_back();
      continue;
    }
    const uint32_t w = g.targets[next++];
    if (number[w] != kNone) continue;
    number[w] = static_cast<int64_t>(out.order.size());
    parent.push_back(number[v]);
    out.order.push_back(w);
    stack.emplace_back(w, g.offsets[w]);
  }
  const std::size_t m = out.order.size();

  // Predecessors among reached nodes, by number.
  std::vector<uint32_t> pred_offsets(m + 1, 0), preds;
  for (std::size_t i = 0; i < m; ++i) {
    const uint32_t v = out.order[i];
    // Every successor of a reached vertex was numbered by the search, so number[...] is never
    // kNone here; counts sit one slot ahead for the prefix sum below.
    for (uint32_t k = g.offsets[v]; k < g.offsets[v + 1]; ++k) ++pred_offsets[number[g.targets[k]] + 1];
  }
  for (std::size_t i = 0; i < m; ++i) pred_offsets[i + 1] += pred_offsets[i];
  preds.resize(pred_offsets[m]);
  {
    std::vector<uint32_t> fill(pred_offsets.begin(), pred_offsets.end() - 1);
    for (std::size_t i = 0; i < m; ++i) {
      const uint32_t v = out.order[i];
      for (uint32_t k = g.offsets[v]; k < g.offsets[v + 1]; ++k) {
        preds[fill[number[g.targets[k]]]++] = static_cast<uint32_t>(i);
      }
    }
  }

  std::vector<int64_t> semi(m), idom(m, kNone);
  for (std::size_t i = 0; i < m; ++i) semi[i] = static_cast<int64_t>(i);
  Forest forest(semi);
  // bucket[s]: vertices whose semidominator is s, as singly linked lists.
  std::vector<int64_t> bucket_head(m, kNone), bucket_next(m, kNone);

  for (int64_t w = static_cast<int64_t>(m) - 1; w >= 1; --w) {
    for (uint32_t k = pred_offsets[w]; k < pred_offsets[w + 1]; ++k) {
      // A predecessor numbered below w is still a forest root, so eval returns it with its own
      // number as semi; one numbered above w yields the least semi on its forest path.
      const int64_t u = forest.eval(preds[k]);
      if (semi[u] < semi[w]) semi[w] = semi[u];
    }
    bucket_next[w] = bucket_head[semi[w]];
    bucket_head[semi[w]] = w;
    const int64_t p = parent[w];
    forest.ancestor[w] = p;
    for (int64_t v = bucket_head[p]; v != kNone; v = bucket_next[v]) {
      const int64_t u = forest.eval(v);
      // If a vertex between p and v has a smaller semi, v shares that vertex's idom, settled in
      // the final pass; otherwise idom is p, which equals semi[v].
      idom[v] = semi[u] < semi[v] ? u : p;
    }
    bucket_head[p] = kNone;
  }
  for (std::size_t w = 1; w < m; ++w) {
    // Ascending order settles the idom of idom[w] first, since idom[w] is a depth-first ancestor
    // of w.
    if (idom[w] != semi[w]) idom[w] = idom[idom[w]];
  }
  for (std::size_t w = 1; w < m; ++w) out.idom[out.order[w]] = out.order[idom[w]];
  return out;
}

}  // namespace vn::graph
