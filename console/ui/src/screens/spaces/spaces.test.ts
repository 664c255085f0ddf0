// The network and "Your tools" spaces' own words.
import { describe, expect, it } from "vitest";
import { kindWords, lastSign, writeBadge } from "./business/sources";
import { networkFigures } from "./network/figures";
import { incidentLine } from "./network/IncidentsPanel";

describe("source badges", () => {
  it.each([
    ["live", "writes by approval", "accent"],
    ["draft", "drafts only", "neutral"],
    ["read_only", "read only", "neutral"],
    [null, "read only", "neutral"],
  ])("%s reads %j", (mode, label, tone) => expect(writeBadge(mode)).toEqual({ label, tone }));

  it.each([
    ["mcp", "A tool’s MCP server"],
    ["tmf621", "A supplier’s API"],
    ["ticket_desk", "Ticket desk"],
  ])("kind %s reads %j", (kind, words) => expect(kindWords(kind)).toBe(words));

  it("reads the last success, else the last data, else a dash", () => {
    const now = Date.parse("2026-12-16T10:00:00Z");
    const source = { id: "s", name: "S", kind: "mcp" };
    expect(lastSign({ ...source, health: { last_success_at: "2026-12-16T09:00:00Z" }, last_received_at: "2026-12-16T09:59:00Z" }, now)).toBe("1h ago");
    expect(lastSign({ ...source, health: { last_success_at: null }, last_received_at: "2026-12-16T09:30:00Z" }, now)).toBe("30m ago");
    expect(lastSign({ ...source, health: null }, now)).toBe("–");
  });
});

describe("network figures", () => {
  const domain = { domain: "network" as const, status: "action", headline: "", tools: [], counts: { open_incidents: 4, changes_waiting: 2, devices: 20, tools: 6, actions_done: 3 } };
  const overview = { open: 3, on_tickets: 1, tracked_internally: 2, customers_affected: 12, sla_customers_affected: 0, suppliers_engaged: 1 };

  it("takes the overview's count, and the estate's until it came", () => {
    const [incidents, customers, changes, devices] = networkFigures(overview, domain, false);
    expect(incidents).toMatchObject({ label: "Open incidents", value: 3, tone: "major", sub: "1 on a ticket · 2 watched", href: "#/incidents" });
    expect(customers).toMatchObject({ value: 12, sub: "0 with an SLA" });
    expect(changes).toMatchObject({ value: 2, tone: "major", sub: "each with its undo", href: "#/changes" });
    expect(devices).toMatchObject({ value: 20, sub: "1 supplier engaged" });
    expect(networkFigures(undefined, domain, true)[0]).toMatchObject({ label: "Faults being worked", value: 4 });
    expect(networkFigures({ ...overview, open: 0 }, { ...domain, counts: { ...domain.counts, changes_waiting: 0 } }, false).map((f) => f.tone)).toEqual([
      undefined, "major", undefined, undefined,
    ]);
  });

  it.each([
    [{ customers_seen: 1, sla_customers: 0, root_cause: { name: "KST-4471 cut" } }, "KST-4471 cut · 1 customer"],
    [{ customers_seen: 12, sla_customers: 3 }, "12 customers, 3 with an SLA"],
  ])("incident line %j", (c, line) => expect(incidentLine(c)).toBe(line));
});
