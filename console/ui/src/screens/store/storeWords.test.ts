import { describe, expect, it } from "vitest";
import { size } from "../../shared/text/format";
import { digitsOnly, discoverOrder, itemStanding, type StoreItem } from "./storeWords";

const item = (over: Partial<StoreItem>): StoreItem => ({
  id: "x", kind: "connector", name: "x", about: "", way: "adapter", install_mb: 0, monthly_mb: 0, installed: false,
  enabled: false, needs: null, refused: null, waiting: 0, in_use_as: [], licence: null, licence_class: "unknown",
  install_hint: null, ...over,
});

describe("sizes", () => {
  it.each([
    [1536, "1.5 GB"], [10240, "10 GB"], [512.4, "512 MB"], [1023.6, "1.0 GB"], [1023.4, "1023 MB"],
    [10200, "10 GB"], [0, "0 MB"], [10188.8, "10 GB"], [51200, "50 GB"],
  ])("%s MB is %s", (mb, shown) => expect(size(mb)).toBe(shown));
  it.each([["12a3", "123"], ["abc", ""], ["1 024 MB", "1024"]])("typing %j keeps %j", (typed, kept) =>
    expect(digitsOnly(typed)).toBe(kept));
});

describe("how an item stands", () => {
  it.each([
    [{ refused: "no", installed: true, waiting: 1 }, "Not allowed here"],
    [{ waiting: 1, installed: true }, "Waiting for a decision"],
    [{ installed: true }, "In use"],
    [{ kind: "model" as const, enabled: true }, "Ready"],
    [{ kind: "model" as const, enabled: true, needs: "a key" }, "Needs attention"],
    [{}, "Available"],
  ])("%j", (over, label) => expect(itemStanding(item(over)).label).toBe(label));
});

describe("the Discover order", () => {
  const items = ["a", "adapter:webhook", "b", "adapter:file", "adapter:mcp", "c", "adapter:declared"].map((id) => item({ id }));
  it.each([
    [[], ["adapter:mcp", "adapter:declared", "adapter:file", "adapter:webhook", "a", "b", "c"]],
    [["c", "adapter:file"], ["c", "adapter:file", "adapter:mcp", "adapter:declared", "adapter:webhook", "a", "b"]],
    [["gone"], ["adapter:mcp", "adapter:declared", "adapter:file", "adapter:webhook", "a", "b", "c"]],
  ])("chosen %j", (chosen, order) => expect(discoverOrder(items, chosen).map((i) => i.id)).toEqual(order));
});
