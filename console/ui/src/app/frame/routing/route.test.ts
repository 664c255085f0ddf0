// Fragment parsing and formatting: every form the router reads, and formatting as its inverse.
import { describe, expect, it } from "vitest";
import { registerPackAliases } from "./packs";
import { formatRoute, parseFragment, type Route } from "./route";

describe("parseFragment", () => {
  it.each<[string, Route]>([
    ["", { name: "home" }],
    ["#", { name: "home" }],
    ["#/", { name: "home" }],
    ["#/home", { name: "home" }],
    ["#/no-such-screen", { name: "home" }],
    ["#/overview", { name: "pack", pack: "network", screen: "wall" }],
    ["#/incidents/c-1?tab=timeline", { name: "pack", pack: "network", screen: "incidents", id: "c-1", tab: "timeline" }],
    ["#/network?focus=c-9", { name: "pack", pack: "network", screen: "map", focus: "c-9" }],
    ["#/handover", { name: "pack", pack: "network", screen: "briefing" }],
    ["#/p/network/wall", { name: "pack", pack: "network", screen: "wall" }],
    ["#/p/cloud/drift/a%2Fb/c?tab=x&focus=y", { name: "pack", pack: "cloud", screen: "drift", id: "a/b/c", tab: "x", focus: "y" }],
    ["#/p/cloud", { name: "home" }],
    ["#/case/abc?tab=review", { name: "case", id: "abc", tab: "review" }],
    ["#/case", { name: "cases" }],
    ["#/cases", { name: "cases" }],
    ["#/sent/s1", { name: "sent", id: "s1" }],
    ["#/service", { name: "reports" }],
    ["#/learned", { name: "learned", tab: "patterns" }],
    ["#/learned/problems", { name: "learned", tab: "problems" }],
    ["#/patterns", { name: "learned", tab: "patterns" }],
    ["#/problems", { name: "learned", tab: "problems" }],
    ["#/conflicts/cust%3A1%3Asla_tier", { name: "conflicts", id: "cust:1:sla_tier" }],
    ["#/graph/site:x", { name: "graph", id: "site:x" }],
    ["#/change/chg-1", { name: "change", id: "chg-1" }],
    ["#/change", { name: "changes" }],
    ["#/everything", { name: "knowledge" }],
    ["#/knowledge", { name: "knowledge" }],
    ["#/thing/customer:a", { name: "knowledge", id: "customer:a" }],
    ["#/knowledge/customer:a", { name: "knowledge", id: "customer:a" }],
    ["#/thing/device%3Aa%2Fb", { name: "knowledge", id: "device:a/b" }],
    ["#/thing/device:a/b", { name: "knowledge", id: "device:a/b" }],
    ["#/thing/100%", { name: "knowledge", id: "100%" }],
    ["#/list/customer?view=sla", { name: "list", kind: "customer", view: "sla" }],
    ["#/list/Bad-Kind", { name: "knowledge" }],
    ["#/list/9lives", { name: "knowledge" }],
    ["#/space/cloud/accounts/a%2Fb/c", { name: "space", domain: "cloud", tab: "accounts", id: "a/b/c" }],
    ["#/space/Cloud", { name: "home" }],
    ["#/space", { name: "home" }],
    ["#/store/tools", { name: "store", tab: "tools" }],
    ["#/connections/alerts-hook", { name: "connections", id: "alerts-hook" }],
    ["#/connections?connected=servicedesk", { name: "connections" }],
    ["#/connect-ai?request=r1", { name: "connect-ai", request: "r1" }],
    ["#/settings", { name: "settings" }],
    // A malformed escape keeps its raw text instead of blanking the page.
    ["#/conflicts/100%", { name: "conflicts", id: "100%" }],
    ["#/p/network/wall/%E0%A4%A", { name: "pack", pack: "network", screen: "wall", id: "%E0%A4%A" }],
    ["#/space/network/devices/%zz", { name: "space", domain: "network", tab: "devices", id: "%zz" }],
    ["#/incidents/%", { name: "pack", pack: "network", screen: "incidents", id: "%" }],
  ])("%s", (fragment, route) => {
    expect(parseFragment(fragment)).toEqual(route);
  });

  it("lets a registered alias win over the table", () => {
    registerPackAliases("trial", { board: "rules-board" });
    expect(parseFragment("#/rules-board/7")).toEqual({ name: "pack", pack: "trial", screen: "board", id: "7" });
  });
});

describe("formatRoute", () => {
  it.each<[Route, string]>([
    [{ name: "pack", pack: "network", screen: "wall" }, "#/overview"],
    [{ name: "pack", pack: "network", screen: "incidents", id: "c 1", tab: "t" }, "#/incidents/c%201?tab=t"],
    [{ name: "pack", pack: "cloud", screen: "drift", id: "a/b", focus: "f" }, "#/p/cloud/drift/a%2Fb?focus=f"],
    [{ name: "knowledge" }, "#/everything"],
    [{ name: "knowledge", id: "customer:a" }, "#/thing/customer%3Aa"],
    [{ name: "knowledge", id: "device:a/b" }, "#/thing/device%3Aa%2Fb"],
    [{ name: "learned", tab: "patterns" }, "#/learned"],
    [{ name: "learned", tab: "problems" }, "#/learned/problems"],
    [{ name: "conflicts", id: "c:1:x y" }, "#/conflicts/c%3A1%3Ax%20y"],
    [{ name: "space", domain: "security", tab: "hardening", id: "r/1" }, "#/space/security/hardening/r%2F1"],
    [{ name: "case", id: "abc", tab: "review" }, "#/case/abc?tab=review"],
    [{ name: "list", kind: "customer", view: "sla" }, "#/list/customer?view=sla"],
    [{ name: "home" }, "#/home"],
    [{ name: "settings" }, "#/settings"],
  ])("%j", (route, fragment) => {
    expect(formatRoute(route)).toBe(fragment);
  });

  it.each([
    "#/overview", "#/incidents/c%201?tab=t", "#/network?focus=c-9", "#/p/cloud/drift/a%2Fb%2Fc?tab=x&focus=y",
    "#/case/abc?tab=review", "#/cases", "#/sent/s1", "#/learned", "#/learned/problems", "#/conflicts/a%3Ab",
    "#/graph/site:x", "#/changes", "#/change/chg-1", "#/everything", "#/thing/customer%3Aa", "#/list/customer?view=sla",
    "#/space/cloud/accounts/a%2Fb", "#/store/tools", "#/connections", "#/connections/alerts-hook", "#/connect-ai?request=r1", "#/pulse", "#/home",
  ])("round-trips %s", (fragment) => {
    expect(formatRoute(parseFragment(fragment))).toBe(fragment);
  });

  it("writes the alias back for the screen behind #/p/", () => {
    expect(formatRoute(parseFragment("#/p/network/wall"))).toBe("#/overview");
  });
});
