// The status bar's texts from overview, tools, changes and the gateway.
import { describe, expect, it } from "vitest";
import { agentsStatus, assistantModel, changesWaiting, localTime, toolsStatus } from "./statusText";

const now = Date.parse("2026-12-15T10:00:00Z");

describe("status texts", () => {
  it.each([
    [undefined, true, "Server unreachable", undefined],
    [{ overlay_last_action: "2026-12-15T09:59:00Z" }, true, "Server unreachable", undefined],
    [undefined, false, "Connecting…", undefined],
    [{ overlay_last_action: "2026-12-15T09:59:30Z" }, false, "Agents working", "The agents last acted just now"],
    [{ overlay_last_action: "2026-12-15T09:58:30Z" }, false, "Agents working", "The agents last acted 1m ago"],
    [{ overlay_last_action: "2026-12-15T09:50:00Z" }, false, "Agents idle", "The agents last acted 10m ago"],
    [{ overlay_last_action: null }, false, "Agents idle", "Nothing has been done yet"],
  ])("agents %j failed=%s", (overview, failed, text, tip) => {
    const status = agentsStatus(overview, failed, now);
    expect(status.text).toBe(text);
    expect(status.tip).toBe(tip);
  });

  it("counts tools, those sending and their events per hour", () => {
    const tools = toolsStatus([
      { name: "routers", label: "RouterOS fleet", events_last_hour: 42 },
      { name: "billing", label: "Billing", events_last_hour: 0 },
    ])!;
    expect(tools.text).toBe("2 tools · 1 sending");
    expect(tools.perHour).toBe("42/h");
    expect(tools.dots.map((d) => d.live)).toEqual([true, false]);
    expect(tools.tip).toBe("RouterOS fleet: 42 in the last hour\nBilling: 0 in the last hour");
    expect(toolsStatus([{ name: "x", events_last_hour: 1 }])!.text).toBe("1 tool · 1 sending");
    expect(toolsStatus([])).toBeNull();
  });

  it.each([
    [0, null],
    [1, "1 change waits for a yes"],
    [3, "3 changes wait for a yes"],
  ])("%i changes", (count, text) => {
    expect(changesWaiting(count)).toBe(text);
  });

  it.each([
    [{ tasks: [{ task: "assistant", plan: { steps: [{ model: "sable-fast", route: "hosted/fast", why: "usual" }] } }] }, { text: "AI sable-fast", tip: "usual" }],
    [{ tasks: [{ task: "assistant", plan: { steps: [{ model: null, route: "hosted/fast" }] } }] }, { text: "AI hosted/fast", tip: undefined }],
    [{ tasks: [{ task: "triage", plan: { steps: [{ model: "x" }] } }] }, null],
    [undefined, null],
  ])("assistant model %#", (gateway, model) => {
    expect(assistantModel(gateway)).toEqual(model);
  });

  it("shows the time in Johannesburg", () => {
    expect(localTime(now)).toBe("12:00");
  });
});
