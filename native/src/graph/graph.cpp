// The network graph's search and the questions answered from it.
#include "graph/graph.hpp"

#include <algorithm>
#include <cmath>
#include <queue>

#include "common/display_quote.hpp"
#include "common/error.hpp"
#include "graph/dominators.hpp"

namespace vn::graph {
namespace {

[[noreturn]] void unknown_node(std::string_view name) {
  throw KeyError("unknown node " + display_quote(name));
}

// Above this total of all costs, summed distances could overflow to
// infinity (and a node then counts as unreached), so weak points fall back
// to one search per candidate.
constexpr double kSafeTotalCost = 1e300;

}  // namespace

// Unreached nodes keep the infinity that search assigns at the start.
bool Search::reached(std::size_t node) const noexcept { return std::isfinite(distance[node]); }

Graph::Graph(const std::vector<std::string>& nodes, const std::vector<EdgeInput>& edges,
             const std::vector<std::string>& roots) {
  for (const auto& name : nodes) {
    // A repeated node name keeps its first index and adds no second node.
    if (node_by_name_.try_emplace(name, names_.size()).second) names_.push_back(name);
  }
  edges_.reserve(edges.size());
  for (const auto& input : edges) {
    // Both ends are resolved before the cost is checked, so an unknown end is reported first; a
    // NaN cost fails isfinite.
    const std::size_t a = node_index(input.from);
    const std::size_t b = node_index(input.to);
    if (!std::isfinite(input.cost) || input.cost < 0) {
      throw ValueError("edge " + display_quote(input.id) + " needs a finite cost >= 0");
    }
    const std::size_t index = edges_.size();
    edges_.push_back({input.id, a, b, input.capacity_mbps, input.cost});
    // A shared id maps to the last edge that carries it, yet every edge stays in edges_ and in the
    // adjacency.
    edge_by_id_[input.id] = index;
    total_cost_ += input.cost;
  }
  // Checked so that Adjacent's 32-bit fields can hold every node and edge index.
  if (names_.size() >= UINT32_MAX || edges_.size() >= UINT32_MAX) throw ValueError("the graph is too large");
  adjacent_start_.assign(names_.size() + 1, 0);
  for (const Edge& e : edges_) {
    // Each edge is counted at both ends, so a self-loop adds two entries to its node; counts sit
    // one slot ahead for the prefix sum.
    ++adjacent_start_[e.a + 1];
    ++adjacent_start_[e.b + 1];
  }
  for (std::size_t i = 0; i < names_.size(); ++i) adjacent_start_[i + 1] += adjacent_start_[i];
  adjacent_.resize(adjacent_start_.back());
  std::vector<std::size_t> fill(adjacent_start_.begin(), adjacent_start_.end() - 1);
  // Edges are placed in ascending index, which keeps each node's entries in edge order.
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    const auto edge = static_cast<uint32_t>(i);
    adjacent_[fill[edges_[i].a]++] = {static_cast<uint32_t>(edges_[i].b), edge};
    adjacent_[fill[edges_[i].b]++] = {static_cast<uint32_t>(edges_[i].a), edge};
  }
  roots_.reserve(roots.size());
  // Duplicate roots are kept; search and traverse each skip a root already started.
  for (const auto& r : roots) roots_.push_back(node_index(r));
}

std::size_t Graph::node_index(std::string_view name) const {
  // The map has no transparent lookup, so a std::string key is built for each query.
  const auto it = node_by_name_.find(std::string(name));
  if (it == node_by_name_.end()) unknown_node(name);
  return it->second;
}

std::size_t Graph::edge_index(std::string_view id) const {
  const auto it = edge_by_id_.find(std::string(id));
  if (it == edge_by_id_.end()) throw KeyError("unknown edge " + display_quote(id));
  return it->second;
}

Scenario Graph::resolve(const ScenarioNames& names) const {
  Scenario s;
  s.removed.assign(edges_.size(), 0);
  s.blocked.assign(names_.size(), 0);
  s.down.assign(names_.size(), 0);
  // Repeated names set the same flag; an id shared by several edges removes only the last edge
  // carrying it, the one edge_by_id_ holds.
  for (const auto& id : names.removed) s.removed[edge_index(id)] = 1;
  for (const auto& n : names.blocked) s.blocked[node_index(n)] = 1;
  for (const auto& n : names.down) s.down[node_index(n)] = 1;
  return s;
}

std::size_t Graph::other_end(std::size_t edge, std::size_t node) const noexcept {
  const Edge& e = edges_[edge];
  // For a self-loop this returns node itself.
  return node == e.a ? e.b : e.a;
}

Search Graph::search(const Scenario& s) const {
  const std::size_t n = names_.size();
  Search out;
  out.distance.assign(n, INFINITY);
  out.incoming.assign(n, -1);
  // A node is expanded at most once; re-pointing a node to an equally short
  // way is allowed only before it is expanded, so that predecessors never
  // form a cycle over zero-cost edges.
  std::vector<uint8_t> expanded(n, 0);
  using Entry = std::pair<double, std::size_t>;
  // Min-heap on (distance, node), so equal distances pop lower node indices first; improved nodes
  // are pushed again and older entries go stale.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  for (const std::size_t r : roots_) {
    // A down root is never reached; a root already at distance 0 is a duplicate.
    if (s.down[r] || out.distance[r] == 0) continue;
    out.distance[r] = 0;
    queue.emplace(0.0, r);
  }
  while (!queue.empty()) {
    const auto [d, u] = queue.top();
    queue.pop();
    // Stale entries carry a larger distance than the recorded one. A blocked node keeps its
    // distance and counts as reached, but never relays to its neighbours.
    if (d > out.distance[u] || expanded[u] || s.blocked[u]) continue;
    expanded[u] = 1;
    for (std::size_t k = adjacent_start_[u]; k < adjacent_start_[u + 1]; ++k) {
      const auto [v, e] = adjacent_[k];
      if (s.removed[e] || s.down[v]) continue;
      const double c = edges_[e].cost + d;
      const bool shorter = out.distance[v] > c;
      // Among equally short ways the lower edge index wins, while v is unexpanded. In the test
      // graph (ab=0, ra=1, rb=2, all cost 0), expanding a re-points b from rb to ab; expanding b
      // then leaves a on ra rather than pointing it back at b.
      const bool earlier_edge = out.distance[v] == c && out.incoming[v] > static_cast<int64_t>(e) && !expanded[v];
      if (shorter || earlier_edge) {
        out.distance[v] = c;
        out.incoming[v] = static_cast<int64_t>(e);
        queue.emplace(c, v);
      }
    }
  }
  return out;
}

bool Graph::sums_cannot_overflow() const noexcept { return total_cost_ <= kSafeTotalCost; }

std::vector<uint8_t> Graph::traverse(const Scenario& s) const {
  // One state per node, so that each step looks at one byte: down nodes
  // start as seen and are cleared at the end.
  constexpr uint8_t kReached = 1, kDown = 2;
  std::vector<uint8_t> state(s.down);
  // kDown marks down nodes as already seen, so they are never pushed, down roots included.
  for (auto& d : state) d = d ? kDown : 0;
  std::vector<uint32_t> stack;
  for (const std::size_t r : roots_) {
    if (state[r]) continue;
    state[r] = kReached;
    stack.push_back(static_cast<uint32_t>(r));
  }
  while (!stack.empty()) {
    const uint32_t u = stack.back();
    stack.pop_back();
    // Blocked nodes are marked reached when pushed but never expanded, as in search.
    if (s.blocked[u]) continue;
    const Adjacent* it = adjacent_.data() + adjacent_start_[u];
    const Adjacent* end = adjacent_.data() + adjacent_start_[u + 1];
    for (; it != end; ++it) {
      if (state[it->node] || s.removed[it->edge]) continue;
      state[it->node] = kReached;
      stack.push_back(it->node);
    }
  }
  for (auto& v : state) v = v == kReached;
  return state;
}

std::vector<std::string> Graph::reachable(const Scenario& s) const {
  const auto reached = reached_flags(s);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (reached[i]) out.push_back(names_[i]);
  }
  return out;
}

std::optional<std::vector<PathStep>> Graph::path(std::size_t target, const Scenario& s) const {
  const Search found = search(s);
  // Uses search rather than reached_flags, so a distance that overflows to infinity leaves the
  // target unreached here.
  if (!found.reached(target)) return std::nullopt;
  std::vector<PathStep> steps;
  std::size_t node = target;
  // Walks incoming edges back to a root, whose step has no edge, then reverses so the path runs
  // root first.
  while (true) {
    const int64_t e = found.incoming[node];
    if (e < 0) {
      steps.push_back({names_[node], std::nullopt});
      break;
    }
    steps.push_back({names_[node], edges_[static_cast<std::size_t>(e)].id});
    // A tree path visits each node once, so more steps than nodes can only come from a cycle.
    if (steps.size() > names_.size()) throw InternalFault("the shortest-path tree has a cycle");
    node = other_end(static_cast<std::size_t>(e), node);
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

Impact Graph::impact(const Scenario& change, const Scenario& base) const {
  const auto before = reached_flags(base);
  const auto after = reached_flags(change);
  Impact out;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (before[i] && !after[i]) out.cut_off.push_back(names_[i]);
    if (after[i] && !before[i]) out.restored.push_back(names_[i]);
  }
  return out;
}

Loads Graph::loads(const std::vector<Demand>& demands, const Scenario& s) const {
  const Search found = search(s);
  std::vector<double> load(edges_.size(), 0.0);
  Loads out;
  for (const auto& demand : demands) {
    // Each demand on an unreached node is listed, so repeated demands name the node repeatedly.
    if (!found.reached(demand.node)) {
      out.unserved.push_back(names_[demand.node]);
      continue;
    }
    std::size_t node = demand.node;
    // Adds the demand to every edge on its tree path back to a root; two demands of 1.0 sharing an
    // edge give it a load of 2.0.
    for (std::size_t steps = 0; found.incoming[node] >= 0; ++steps) {
      if (steps > names_.size()) throw InternalFault("the shortest-path tree has a cycle");
      const auto e = static_cast<std::size_t>(found.incoming[node]);
      load[e] += demand.mbps;
      node = other_end(e, node);
    }
  }
  out.edges.reserve(edges_.size());
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    const double capacity = edges_[e].capacity;
    std::optional<double> utilisation;
    if (capacity > 0) utilisation = load[e] / capacity;  // false for NaN too
    out.edges.push_back({edges_[e].id, load[e], capacity, utilisation});
  }
  return out;
}

std::vector<uint8_t> Graph::reached_flags(const Scenario& s) const {
  // The traversal ignores costs, so it stands in only while no distance can overflow; otherwise
  // the search's finite distances decide.
  if (sums_cannot_overflow()) return traverse(s);
  const Search found = search(s);
  std::vector<uint8_t> flags(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) flags[i] = found.reached(i);
  return flags;
}

// How many targets each node and edge alone cuts off, from the dominator
// tree of a flow graph: a source feeding the roots, one vertex per node, and
// one vertex per edge between its two ends. A blocked node receives but
// never feeds. Cutting a vertex loses exactly the vertices it dominates.
std::vector<int64_t> Graph::cut_counts_by_dominators(const std::vector<uint8_t>& is_target,
                                                     const Scenario& s) const {
  const std::size_t n = names_.size(), m = edges_.size();
  // Vertex 0 is the source, 1..n are the nodes and n+1..n+m the edges, so edge e is vertex 1 + n +
  // e.
  const std::size_t size = 1 + n + m;
  const auto node_vertex = [](std::size_t i) { return static_cast<uint32_t>(1 + i); };
  const auto edge_vertex = [n](std::size_t e) { return static_cast<uint32_t>(1 + n + e); };

  std::vector<std::pair<uint32_t, uint32_t>> arcs;
  arcs.reserve(roots_.size() + 4 * m);
  for (const std::size_t r : roots_) {
    // Down roots get no arc from the source, since search never starts from them.
    if (!s.down[r]) arcs.emplace_back(0, node_vertex(r));
  }
  for (std::size_t e = 0; e < m; ++e) {
    const Edge& edge = edges_[e];
    // An edge with a down end carries nothing, as search never enters a down node and never
    // expands one.
    if (s.removed[e] || s.down[edge.a] || s.down[edge.b]) continue;
    // Each direction exists only if its start is not blocked, and runs through the edge's own
    // vertex so that cutting the edge is cutting one vertex.
    if (!s.blocked[edge.a]) {
      arcs.emplace_back(node_vertex(edge.a), edge_vertex(e));
      arcs.emplace_back(edge_vertex(e), node_vertex(edge.b));
    }
    if (!s.blocked[edge.b]) {
      arcs.emplace_back(node_vertex(edge.b), edge_vertex(e));
      arcs.emplace_back(edge_vertex(e), node_vertex(edge.a));
    }
  }
  FlowGraph flow;
  flow.offsets.assign(size + 1, 0);
  // A counting sort of the arcs by start gives the compressed form that dominators reads.
  for (const auto& [from, to] : arcs) ++flow.offsets[from + 1];
  for (std::size_t i = 0; i < size; ++i) flow.offsets[i + 1] += flow.offsets[i];
  flow.targets.resize(arcs.size());
  std::vector<uint32_t> fill(flow.offsets.begin(), flow.offsets.end() - 1);
  for (const auto& [from, to] : arcs) flow.targets[fill[from]++] = to;

  const Dominators dom = dominators(flow, 0);
  std::vector<int64_t> count(size, 0);
  for (const uint32_t v : dom.order) {
    // Only reached node vertices that are targets start at 1; the source, edge vertices and
    // unreached vertices start at 0.
    if (v >= 1 && v <= n && is_target[v - 1]) count[v] = 1;
  }
  // A dominator is a depth-first ancestor, so reverse order finishes each dominator subtree before
  // adding it into its idom. count[v] becomes the targets v dominates, itself included: for root r
  // feeding target t over edge e, t and e hold 1, r holds 1 (2 if r is a target).
  for (auto it = dom.order.rbegin(); it != dom.order.rend(); ++it) {
    if (dom.idom[*it] >= 0) count[static_cast<std::size_t>(dom.idom[*it])] += count[*it];
  }
  return count;
}

std::vector<WeakPoint> Graph::collect(const std::vector<int64_t>& node_counts,
                                      const std::vector<int64_t>& edge_counts, const Scenario& s) const {
  std::vector<WeakPoint> out;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // Down nodes and removed edges are not candidates, and a zero count is no weak point.
    if (!s.down[i] && node_counts[i] > 0) out.push_back({names_[i], node_counts[i], false});
  }
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    if (!s.removed[e] && edge_counts[e] > 0) out.push_back({edges_[e].id, edge_counts[e], true});
  }
  // std::string compares as unsigned bytes, which is UTF-8 byte order.
  std::stable_sort(out.begin(), out.end(), [](const WeakPoint& a, const WeakPoint& b) {
    // Larger counts first, then names ascending; stable_sort keeps nodes before edges, and edge
    // order, when both tie, as with shared ids.
    if (a.count != b.count) return a.count > b.count;
    return a.name < b.name;
  });
  return out;
}

std::vector<WeakPoint> Graph::weak_points(const std::vector<std::size_t>& targets, const Scenario& s) const {
  if (!sums_cannot_overflow()) return weak_points_by_search(targets, s);
  std::vector<uint8_t> is_target(names_.size(), 0);
  for (const std::size_t t : targets) is_target[t] = 1;
  const auto count = cut_counts_by_dominators(is_target, s);
  const std::size_t n = names_.size();
  // Slot 0 is the source and is dropped; the next n slots are nodes and the rest edges.
  std::vector<int64_t> node_counts(count.begin() + 1, count.begin() + 1 + static_cast<std::ptrdiff_t>(n));
  std::vector<int64_t> edge_counts(count.begin() + 1 + static_cast<std::ptrdiff_t>(n), count.end());
  return collect(node_counts, edge_counts, s);
}

std::vector<WeakPoint> Graph::weak_points_by_search(const std::vector<std::size_t>& targets,
                                                    const Scenario& s) const {
  std::vector<uint8_t> is_target(names_.size(), 0);
  for (const std::size_t t : targets) is_target[t] = 1;
  std::vector<std::size_t> base_targets;
  // Targets already unreached under s cannot be lost, so only those reached under s are counted.
  const auto base = reached_flags(s);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (is_target[i] && base[i]) base_targets.push_back(i);
  }
  const auto lost = [&](const Scenario& with) {
    // With no such target every count is 0 and no search is run.
    if (base_targets.empty()) return int64_t{0};
    const auto now = reached_flags(with);
    int64_t n = 0;
    for (const std::size_t t : base_targets) n += !now[t];
    return n;
  };
  std::vector<int64_t> node_counts(names_.size(), 0), edge_counts(edges_.size(), 0);
  Scenario with = s;
  // Each candidate is taken down alone in a copy of s and restored before the next, so one
  // reached_flags call is made per candidate.
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (s.down[i]) continue;
    with.down[i] = 1;
    node_counts[i] = lost(with);
    with.down[i] = 0;
  }
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    if (s.removed[e]) continue;
    with.removed[e] = 1;
    edge_counts[e] = lost(with);
    with.removed[e] = 0;
  }
  return collect(node_counts, edge_counts, s);
}

}  // namespace vn::graph
