// The network graph for what-if questions: one shortest-path search from the
// roots, under a scenario of removed edges, blocked nodes and down nodes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vn::graph {

struct EdgeInput {
  std::string id, from, to;
  double capacity_mbps = 0;
  double cost = 0;
};

// A scenario as the caller names it.
struct ScenarioNames {
  std::vector<std::string> removed, blocked, down;
};

// A scenario resolved to indices: one flag per edge or node.
struct Scenario {
  std::vector<uint8_t> removed, blocked, down;
};

// One search's outcome: per node its distance and incoming edge (-1: none).
struct Search {
  std::vector<double> distance;
  std::vector<int64_t> incoming;
  bool reached(std::size_t node) const noexcept;
};

struct EdgeLoad {
  std::string id;
  double load_mbps = 0, capacity_mbps = 0;
  std::optional<double> utilisation;
};
struct Loads {
  std::vector<EdgeLoad> edges;  // edge order; callers keep the last of equal ids
  std::vector<std::string> unserved;
};

struct Impact {
  std::vector<std::string> cut_off, restored;
};

struct WeakPoint {
  std::string name;
  int64_t count = 0;
  bool is_edge = false;
  bool operator==(const WeakPoint&) const = default;
};

struct PathStep {
  std::string node;
  std::optional<std::string> edge_into;
};

class Graph {
 public:
  // Throws KeyError for an unknown end or root, ValueError for a bad cost.
  Graph(const std::vector<std::string>& nodes, const std::vector<EdgeInput>& edges,
        const std::vector<std::string>& roots);

  std::size_t node_count() const noexcept { return names_.size(); }
  std::size_t edge_count() const noexcept { return edges_.size(); }

  // Name lookups; throw KeyError with the caller-facing message.
  std::size_t node_index(std::string_view name) const;
  std::size_t edge_index(std::string_view id) const;
  Scenario resolve(const ScenarioNames& names) const;

  Search search(const Scenario& s) const;

  std::vector<std::string> reachable(const Scenario& s) const;
  // One flag per node: reached by the search.
  std::vector<uint8_t> reached_flags(const Scenario& s) const;
  const std::string& name(std::size_t node) const noexcept { return names_[node]; }
  std::optional<std::vector<PathStep>> path(std::size_t target, const Scenario& s) const;
  Impact impact(const Scenario& change, const Scenario& base) const;
  struct Demand {
    std::size_t node;
    double mbps;
  };
  Loads loads(const std::vector<Demand>& demands, const Scenario& s) const;
  std::vector<WeakPoint> weak_points(const std::vector<std::size_t>& targets, const Scenario& s) const;

  // The same answer by one search per candidate, for graphs whose summed
  // costs could overflow (and as the reference in tests).
  std::vector<WeakPoint> weak_points_by_search(const std::vector<std::size_t>& targets,
                                               const Scenario& s) const;

 private:
  struct Edge {
    std::string id;
    std::size_t a, b;
    double capacity, cost;
  };
  // Indices fit 32 bits (the constructor checks), which halves the
  // adjacency's footprint for the traversal.
  struct Adjacent {
    uint32_t node, edge;
  };
  std::size_t other_end(std::size_t edge, std::size_t node) const noexcept;
  // Which nodes the search reaches, by a plain traversal: the same set as
  // the search's whenever no summed distance can overflow.
  std::vector<uint8_t> traverse(const Scenario& s) const;
  bool sums_cannot_overflow() const noexcept;
  std::vector<int64_t> cut_counts_by_dominators(const std::vector<uint8_t>& is_target,
                                                const Scenario& s) const;
  std::vector<WeakPoint> collect(const std::vector<int64_t>& node_counts,
                                 const std::vector<int64_t>& edge_counts, const Scenario& s) const;

  std::vector<std::string> names_;
  std::unordered_map<std::string, std::size_t> node_by_name_;
  std::vector<Edge> edges_;
  std::unordered_map<std::string, std::size_t> edge_by_id_;
  // Adjacency in compressed form: node v's entries are
  // adjacent_[adjacent_start_[v] .. adjacent_start_[v + 1]), in edge order.
  std::vector<std::size_t> adjacent_start_;
  std::vector<Adjacent> adjacent_;
  std::vector<std::size_t> roots_;
  double total_cost_ = 0;
};

}  // namespace vn::graph
