// Python class Graph: converts arguments and results around graph::Graph.
#include <memory>

#include "graph/graph.hpp"
#include "py/args.hpp"
#include "py/heap_type.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

using graph::Graph;

// The graph and its node names as Python texts, made once: answers that
// list many nodes reuse them (texts are immutable) instead of decoding
// every name again.
struct PyGraph {
  // Sole owner of the graph; the node name texts below are built from it.
  std::unique_ptr<Graph> graph;
  // names[i] is the text of node index i. It matches graph->name(i) because the constructor fills
  // it in index order.
  std::vector<Ref> names;
  explicit PyGraph(std::unique_ptr<Graph> g) : graph(std::move(g)) {
    names.reserve(graph->node_count());
    // One text per node index, in order. Answers hand out new references to these objects instead
    // of making fresh ones.
    for (std::size_t i = 0; i < graph->node_count(); ++i) names.emplace_back(new_text(graph->name(i)));
  }
};

// Returns the wrapped graph by reference; it stays valid as long as `self` lives.
const Graph& graph_of(PyObject* self) noexcept { return *held<PyGraph>(self).graph; }

// When absent(o) holds, the result is an empty list. So an omitted scenario list and an empty one
// resolve the same way.
std::vector<std::string> optional_names(PyObject* o, const char* param) {
  if (absent(o)) return {};
  return list_of(o, param, text_item);
}

// Field order of an edge tuple is (id, from, to, capacity_mbps, cost); each field's error is
// reported under `param`.
graph::EdgeInput edge_item(PyObject* o, const char* param) {
  const auto t = tuple_of(o, param, 5);
  graph::EdgeInput e;
  e.id = text(t[0], param);
  e.from = text(t[1], param);
  e.to = text(t[2], param);
  e.capacity_mbps = number(t[3], param);
  e.cost = number(t[4], param);
  return e;
}

// The three scenario lists starting at argument `first`.
graph::ScenarioNames scenario_args(const Args& a, int first) {
  graph::ScenarioNames s;
  s.removed = optional_names(a[first], a.name(first));
  s.blocked = optional_names(a[first + 1], a.name(first + 1));
  s.down = optional_names(a[first + 2], a.name(first + 2));
  return s;
}

// Builds a new list of texts owned by the caller. Each item's Ref drops its reference after
// PyList_Append has taken its own.
PyObject* names_list(const std::vector<std::string>& names) {
  Ref list(check(PyList_New(0)));
  for (const auto& n : names) {
    Ref item(new_text(n));
    check(PyList_Append(list.get(), item.get()));
  }
  return list.release();
}

// Takes ownership of `owned_value`, a new reference. The Ref frees it whether or not the insert
// succeeds, since PyDict_SetItemString does not steal it.
void set_item(PyObject* dict, const char* key, PyObject* owned_value) {
  Ref value(owned_value);
  check(PyDict_SetItemString(dict, key, value.get()));
}

// All three lists are converted before the graph is built, so a conversion error leaves no graph
// behind.
PyObject* graph_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("Graph", {"nodes", "edges", "roots"}, 3);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto nodes = list_of(a[0], "nodes", text_item);
    const auto edges = list_of(a[1], "edges", edge_item);
    const auto roots = list_of(a[2], "roots", text_item);
    // Building PyGraph also makes the text of every node name once, for later answers to share.
    auto made = std::make_unique<PyGraph>(std::make_unique<Graph>(nodes, edges, roots));
    return wrap(type, std::move(made));
  });
}

// Returns the reached node names in node index order, each a shared reference to the cached text.
PyObject* reachable(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("reachable", {"removed", "blocked", "down"}, 0);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const PyGraph& pg = held<PyGraph>(self);
    const auto reached = pg.graph->reached_flags(pg.graph->resolve(scenario_args(a, 0)));
    Py_ssize_t count = 0;
    // Summing the flags sizes the list exactly, so it is filled by index instead of appended to.
    // For example, flags [1, 0, 1] give count 2 and the list [names[0], names[2]].
    for (const uint8_t r : reached) count += r;
    Ref list(check(PyList_New(count)));
    Py_ssize_t at = 0;
    for (std::size_t i = 0; i < reached.size(); ++i) {
      // PyList_SetItem steals a reference, and Py_NewRef supplies it, so the cached text in
      // pg.names keeps its own.
      if (reached[i]) PyList_SetItem(list.get(), at++, Py_NewRef(pg.names[i].get()));
    }
    return list.release();
  });
}

// Only `target` must be given; the three scenario lists may be left out.
PyObject* path(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("path", {"target", "removed", "blocked", "down"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto target = text(a[0], "target");
    // All arguments are converted before the graph resolves any name.
    const auto names = scenario_args(a, 1);
    const Graph& g = graph_of(self);
    const auto scenario = g.resolve(names);
    const auto steps = g.path(g.node_index(target), scenario);
    // When g.path finds no route, the answer is Python None rather than an empty list.
    if (!steps) return new_none();
    Ref list(check(PyList_New(0)));
    for (const auto& step : *steps) {
      Ref node(new_text(step.node));
      // A step with no edge_into gets None in the second slot of its pair.
      Ref edge(step.edge_into ? new_text(*step.edge_into) : new_none());
      Ref pair(check(PyTuple_Pack(2, node.get(), edge.get())));
      check(PyList_Append(list.get(), pair.get()));
    }
    return list.release();
  });
}

// The first three lists describe the change and the last three the base; each group is read by
// scenario_args.
PyObject* impact(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig(
      "impact", {"removed", "blocked", "down", "base_removed", "base_blocked", "base_down"}, 0);
  return guarded([&] {
    Args a(sig, args, kwargs);
    // Both groups are converted before either is resolved, so every argument's type error comes
    // before any name lookup.
    const auto change_names = scenario_args(a, 0);
    const auto base_names = scenario_args(a, 3);
    const Graph& g = graph_of(self);
    const auto base = g.resolve(base_names);
    const auto change = g.resolve(change_names);
    // The change is the first argument to g.impact and the base the second; the result's two name
    // lists become the dict's "cut_off" and "restored".
    const auto result = g.impact(change, base);
    Ref out(check(PyDict_New()));
    set_item(out.get(), "cut_off", names_list(result.cut_off));
    set_item(out.get(), "restored", names_list(result.restored));
    return out.release();
  });
}

// One demand as given by the caller: a node name and its Mbps, resolved to a node index later.
struct DemandNames {
  std::string node;
  double mbps;
};

DemandNames demand_item(PyObject* o, const char* param) {
  const auto pair = tuple_of(o, param, 2);
  return {std::string(text(pair[0], param)), number(pair[1], param)};
}

PyObject* loads(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("loads", {"demands", "removed", "blocked", "down"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto demand_names = list_of(a[0], "demands", demand_item);
    const auto names = scenario_args(a, 1);
    const Graph& g = graph_of(self);
    const auto scenario = g.resolve(names);
    std::vector<Graph::Demand> demands;
    demands.reserve(demand_names.size());
    // Each demand's node name is turned into an index only after the scenario is resolved.
    for (const auto& d : demand_names) demands.push_back({g.node_index(d.node), d.mbps});
    const auto result = g.loads(demands, scenario);

    // Maps each edge id to a dict of load_mbps, capacity_mbps and utilisation; an edge whose
    // utilisation is empty gets None.
    Ref edges(check(PyDict_New()));
    for (const auto& e : result.edges) {
      Ref entry(check(PyDict_New()));
      set_item(entry.get(), "load_mbps", new_float(e.load_mbps));
      set_item(entry.get(), "capacity_mbps", new_float(e.capacity_mbps));
      set_item(entry.get(), "utilisation", e.utilisation ? new_float(*e.utilisation) : new_none());
      Ref key(new_text(e.id));
      check(PyDict_SetItem(edges.get(), key.get(), entry.get()));
    }
    Ref out(check(PyDict_New()));
    // PyDict_SetItemString is used directly here, not set_item, because `edges` is still owned by
    // its Ref; set_item would take over a reference it was never given.
    check(PyDict_SetItemString(out.get(), "edges", edges.get()));
    set_item(out.get(), "unserved", names_list(result.unserved));
    return out.release();
  });
}

// Returns one (name, count, is_edge) tuple for each weak point g.weak_points reports.
PyObject* weak_points(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("weak_points", {"targets", "removed", "blocked", "down"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto target_names = list_of(a[0], "targets", text_item);
    const auto names = scenario_args(a, 1);
    const Graph& g = graph_of(self);
    const auto scenario = g.resolve(names);
    std::vector<std::size_t> targets;
    targets.reserve(target_names.size());
    // Target names become node indices in the order given.
    for (const auto& t : target_names) targets.push_back(g.node_index(t));
    const auto points = g.weak_points(targets, scenario);
    Ref list(check(PyList_New(0)));
    for (const auto& p : points) {
      Ref name(new_text(p.name));
      Ref count(new_int(p.count));
      Ref is_edge(new_bool(p.is_edge));
      Ref triple(check(PyTuple_Pack(3, name.get(), count.get(), is_edge.get())));
      check(PyList_Append(list.get(), triple.get()));
    }
    return list.release();
  });
}

// Getter for the read-only node_count attribute; the size is cast to int64_t for new_int.
PyObject* node_count(PyObject* self, void*) noexcept {
  return guarded([&] { return new_int(static_cast<int64_t>(graph_of(self).node_count())); });
}
PyObject* edge_count(PyObject* self, void*) noexcept {
  return guarded([&] { return new_int(static_cast<int64_t>(graph_of(self).edge_count())); });
}

// The all-null entry ends the table, as CPython requires.
PyMethodDef methods[] = {
    method("reachable", reachable, "reachable($self, removed=None, blocked=None, down=None)\n--\n\n"),
    method("path", path,
           "path($self, target, removed=None, blocked=None, down=None)\n--\n\n"
           "The path from the root to `target`: [(node, edge_into_it or None)], or None."),
    method("impact", impact,
           "impact($self, removed=None, blocked=None, down=None, base_removed=None, base_blocked=None, "
           "base_down=None)\n--\n\n"
           "Who a change would cut off (reachable from `base_*` but not under the change), and who it\n"
           "would bring back. Returns {\"cut_off\": [...], \"restored\": [...]}."),
    method("loads", loads,
           "loads($self, demands, removed=None, blocked=None, down=None)\n--\n\n"
           "Edge loads when every demand (node, Mbps) follows its shortest path from the root.\n"
           "Returns {\"edges\": {id: {\"load_mbps\", \"capacity_mbps\", \"utilisation\"}}, \"unserved\": [...]}."),
    method("weak_points", weak_points,
           "weak_points($self, targets, removed=None, blocked=None, down=None)\n--\n\n"
           "Single points of failure: [(name, how many of `targets` it alone cuts off, is_edge)]."),
    {nullptr, nullptr, 0, nullptr},
};

// No setters are given, so both attributes are read-only; the last entry ends the table.
PyGetSetDef properties[] = {
    {"node_count", node_count, nullptr, nullptr, nullptr},
    {"edge_count", edge_count, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The slots and spec are static, so they outlive this call. tp_dealloc is dealloc_holder<PyGraph>,
// which pairs with the Holder<PyGraph> instance size below.
PyObject* make_graph_type() {
  static PyType_Slot slots[] = {
      {Py_tp_doc, const_cast<char*>(
                      "Graph(nodes, edges, roots)\n--\n\n"
                      "The network graph. Nodes and edges are named by the caller (entity ids); a scenario is "
                      "given\n"
                      "as lists of names: `removed` edges, `blocked` nodes (answer, forward nothing), `down` "
                      "nodes.")},
      {Py_tp_new, reinterpret_cast<void*>(graph_new)},
      {Py_tp_dealloc, reinterpret_cast<void*>(dealloc_holder<PyGraph>)},
      {Py_tp_methods, methods},
      {Py_tp_getset, properties},
      {0, nullptr},
  };
  // An instance is a Holder<PyGraph>, with item size 0 because Graph objects are fixed-size.
  static PyType_Spec type_shape = {"vostrelane_native.Graph", sizeof(Holder<PyGraph>), 0, kImmutableTypeFlags, slots};
  return make_heap_type(type_shape);
}

// Registers the class under Slot::Graph, made by make_graph_type.
const bool registered = add_class(Slot::Graph, "Graph", make_graph_type);

}  // namespace
}  // namespace vn::py
