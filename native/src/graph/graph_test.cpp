// The dominator shortcut for weak points against one search per candidate,
// on small random graphs with random scenarios; and the zero-cost cycle.
#include <gtest/gtest.h>

#include <random>

#include "graph/graph.hpp"

namespace vn::graph {
namespace {

TEST(WeakPoints, DominatorsAgreeWithSearchPerCandidate) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(rng() % 12);
    const int m = static_cast<int>(rng() % 20);
    std::vector<std::string> nodes;
    for (int i = 0; i < n; ++i) nodes.push_back("n" + std::to_string(i));
    std::vector<EdgeInput> edges;
    for (int e = 0; e < m; ++e) {
      // Few distinct ids, so that shared ids are exercised too.
      edges.push_back({"e" + std::to_string(rng() % 25), nodes[rng() % n], nodes[rng() % n], 1.0,
                       static_cast<double>(rng() % 3)});
    }
    std::vector<std::string> roots;
    for (int r = static_cast<int>(rng() % 3); r > 0; --r) roots.push_back(nodes[rng() % n]);
    const Graph g(nodes, edges, roots);
    ScenarioNames names;
    for (const auto& name : nodes) {
      const auto roll = rng() % 8;
      if (roll == 0) names.blocked.push_back(name);
      if (roll == 1) names.down.push_back(name);
    }
    for (const auto& e : edges) {
      if (rng() % 8 == 0) names.removed.push_back(e.id);
    }
    const Scenario s = g.resolve(names);
    std::vector<std::size_t> targets;
    for (int i = 0; i < n; ++i) {
      if (rng() % 2) targets.push_back(static_cast<std::size_t>(i));
    }
    EXPECT_EQ(g.weak_points(targets, s), g.weak_points_by_search(targets, s)) << "round " << round;
  }
}

TEST(Search, ZeroCostCycleKeepsATreeOfPredecessors) {
  // a and b are reached at distance 0 over zero-cost edges listed after the
  // edge that joins them; re-pointing an expanded node would loop.
  const Graph g({"r", "a", "b"}, {{"ab", "a", "b", 1, 0}, {"ra", "r", "a", 1, 0}, {"rb", "r", "b", 1, 0}},
                {"r"});
  const Scenario s = g.resolve({});
  const auto path = g.path(g.node_index("b"), s);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->front().node, "r");
  EXPECT_EQ(path->back().node, "b");
  const auto loads = g.loads({{g.node_index("a"), 1.0}, {g.node_index("b"), 1.0}}, s);
  EXPECT_EQ(loads.unserved.size(), 0u);
}

}  // namespace
}  // namespace vn::graph
