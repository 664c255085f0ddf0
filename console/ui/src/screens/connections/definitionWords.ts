// A definition's page in words: what each stream makes, the samples of a first
// look, and the page's subtitle.
import { humanise } from "../../shared/text/format";
import type { Made, Make } from "./types";

/** "{stream}: alarms, in the standard alarm model" or "{stream}: devices, known by name and ip (Os, Model)". */
export function makesLine(make: Make): string {
  if (make.what === "alarm") return `${make.stream}: alarms, in the standard alarm model`;
  const known = make.aliases.length ? `, known by ${make.aliases.join(" and ")}` : "";
  const facts = make.facts.length ? ` (${make.facts.map(humanise).join(", ")})` : "";
  return `${make.stream}: ${make.what}s${known}${facts}`;
}

/** A sample thing: "device: mdr-pop-r1 · 10.255.1.1". */
export function sampleHead(made: Made): string {
  return [`${made.kind}: ${made.name ?? "(no name)"}`, ...(made.aliases ?? [])].join(" · ");
}

/** A sample's facts: "Os: routeros · Model: RB5009". */
export function sampleFacts(made: Made): string {
  return Object.entries(made.facts ?? {})
    .map(([name, value]) => `${humanise(name)}: ${typeof value === "string" ? value : JSON.stringify(value)}`)
    .join(" · ");
}

/** An alarm's severity is critical when the alarm model does not know it. */
export const severityTone = (severity: string) => (severity.startsWith("not mapped") ? "critical" : "neutral");

export function pageSubtitle(version: number, approved: boolean, testedAgainst: string | null): string {
  return `Version ${version}` + (approved ? "" : " · not yet approved: this is a trial") + (testedAgainst ? ` · ${testedAgainst}` : "");
}

/** The text typed as a proposed definition: the value, or null when it is not JSON. */
export function parseDefinition(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}
