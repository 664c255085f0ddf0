import { describe, expect, it } from "vitest";
import { nameIsValid, normaliseName, parseLines, webhookSecret } from "./connectForm";
import type { McpTool, Source } from "./types";
import { decideBody, readThrough, standing, writes } from "./words";

function source(over: Omit<Partial<Source>, "config"> & { config?: Partial<Source["config"]> } = {}): Source {
  const { config, ...rest } = over;
  return {
    id: "s", name: "s", kind: "routeros", records: 0, last_received_at: null,
    health: { status: "ok", last_success_at: null, last_error: null },
    ...rest,
    config: { enabled: true, on_trial: false, write_mode: null, definition: null, definition_version: null, ...config },
  };
}

describe("router lines", () => {
  it.each([
    ["10.255.1.1 mdr-pop-r1", [{ address: "10.255.1.1", label: "mdr-pop-r1" }]],
    ["10.255.1.1", [{ address: "10.255.1.1" }]],
    ["\n  10.0.0.1   core  one \n\n10.0.0.2\r\n", [{ address: "10.0.0.1", label: "core one" }, { address: "10.0.0.2" }]],
    ["   \n\n", []],
  ])("%j", (text, targets) => expect(parseLines(text)).toEqual(targets));
});

describe("the name for it here", () => {
  it.each([
    ["MikroTik", true, "mikrotik"],
    ["-routers", false, "-routers"],
    ["a", false, "a"],
    ["9lives", true, "9lives"],
    ["core_routers", false, "core_routers"],
  ])("%s", (typed, valid, sent) => {
    expect(nameIsValid(typed)).toBe(valid);
    expect(normaliseName(typed)).toBe(sent);
  });
  it("makes a webhook secret of 48 lowercase hex characters, new each time", () => {
    expect(webhookSecret()).toMatch(/^[0-9a-f]{48}$/);
    expect(webhookSecret()).not.toBe(webhookSecret());
  });
});

describe("how a source stands", () => {
  it.each([
    [source({ config: { on_trial: true }, health: { status: "failing", last_success_at: null, last_error: "x" } }), "On trial: nothing kept"],
    [source({ config: { enabled: false, on_trial: true } }), "Detached"],
    [source({ kind: "webhook", records: 2 }), "Receiving"],
    [source({ kind: "webhook", health: { status: "failing", last_success_at: null, last_error: null } }), "Nothing received yet"],
    [source({ health: { status: "degraded", last_success_at: null, last_error: null } }), "Partly reading"],
    [source({ health: { status: "failing", last_success_at: null, last_error: null } }), "Not answering"],
    [source({ health: { status: "never_synced", last_success_at: null, last_error: null } }), "Not read yet"],
    [source(), "Reading"],
  ])("%#: %s", (s, label) => expect(standing(s).label).toBe(label));

  it.each([
    [source({ config: { definition: { id: "z", name: "Zabbix" }, definition_version: 2 } }), "a definition · v2", "never"],
    [source({ kind: "mcp", config: { write_mode: "draft" } }), "its MCP server", "drafts only"],
    [source({ config: { write_mode: "live" } }), "a built-in adapter", "live, by approval"],
  ])("%#: read through and writes", (s, through, written) => {
    expect(readThrough(s)).toBe(through);
    expect(writes(s)).toBe(written);
  });
});

describe("deciding a tool", () => {
  const tool: McpTool = {
    tool: "create_ticket", description: "", args: [], required: [], blocked: null, changed: false, class: null,
    suggested: { class: "R1", why: "close_ticket undoes it", object: "ticket", inverse_tool: "close_ticket" },
    inverse: null, verify: { tool: "get_ticket", args: { id: "{id}" } }, map: null, read_only: false,
  };
  it.each([
    [true, "R1", { klass: "R1", why: "accepted the suggestion: close_ticket undoes it", inverse_tool: "close_ticket" }],
    [false, "R2", { klass: "R2", why: "decided in Connections as change" }],
    [true, "R3", { klass: "R3", why: "decided in Connections as cannot be undone" }],
    [true, "R0", { klass: "R0", why: "decided in Connections as read" }],
  ])("suggestion taken %s, %s", (taken, klass, expected) => {
    const body = decideBody(tool, klass, taken);
    expect(body).toMatchObject(expected);
    if (klass === "R3" || klass === "R0") expect(body).not.toHaveProperty("inverse_tool");
    if (klass !== "R0") expect(body).toMatchObject({ object: "ticket", verify_tool: "get_ticket" });
  });
});
