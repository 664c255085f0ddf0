import { describe, expect, it } from "vitest";
import { makesLine, pageSubtitle, parseDefinition, sampleFacts, sampleHead, severityTone } from "./definitionWords";

describe("what a definition makes", () => {
  it.each([
    [{ stream: "alerts", what: "alarm", aliases: ["host"], facts: [] }, "alerts: alarms, in the standard alarm model"],
    [{ stream: "devices", what: "device", aliases: ["hostname", "ip"], facts: ["os_version", "serial"] },
      "devices: devices, known by hostname and ip (Os version, Serial)"],
    [{ stream: "sites", what: "site", aliases: [], facts: [] }, "sites: sites"],
  ])("%j", (make, line) => expect(makesLine(make)).toBe(line));
});

describe("a first look's samples", () => {
  it.each([
    [{ kind: "device", name: "mdr-pop-r1", aliases: ["10.255.1.1"], facts: { os: "routeros", ports: 8 } },
      "device: mdr-pop-r1 · 10.255.1.1", "Os: routeros · Ports: 8"],
    [{ kind: "site", name: null, aliases: [], facts: {} }, "site: (no name)", ""],
  ])("%j", (made, head, facts) => {
    expect(sampleHead(made)).toBe(head);
    expect(sampleFacts(made)).toBe(facts);
  });

  it("marks a severity the alarm model does not know", () => {
    expect(severityTone("not mapped: warning")).toBe("critical");
    expect(severityTone("major")).toBe("neutral");
  });
});

describe("the page's subtitle and the JSON typed", () => {
  it.each([
    [3, true, "Zabbix 6.4", "Version 3 · Zabbix 6.4"],
    [1, false, null, "Version 1 · not yet approved: this is a trial"],
    [2, false, "PRTG 23", "Version 2 · not yet approved: this is a trial · PRTG 23"],
  ])("version %i", (version, approved, tested, text) => expect(pageSubtitle(version, approved, tested)).toBe(text));

  it("reads JSON or says it is not", () => {
    expect(parseDefinition('{"id": "x"}')).toEqual({ id: "x" });
    expect(parseDefinition("{id: x}")).toBeNull();
  });
});
