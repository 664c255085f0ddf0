// The status bar's texts, worked out from the polled answers.
import { relativeTime } from "../../../shared/text/format";
import type { GatewayView, Source } from "../types";

const WORKING_FOR_MS = 120_000;

export function agentsStatus(overview: { overlay_last_action?: string | null } | undefined, failed: boolean, now: number) {
  if (failed) return { text: "Server unreachable", working: false, tip: undefined };
  if (!overview) return { text: "Connecting…", working: false, tip: undefined };
  const last = overview.overlay_last_action ? Date.parse(overview.overlay_last_action) : NaN;
  const working = Number.isFinite(last) && now - last < WORKING_FOR_MS;
  return {
    text: working ? "Agents working" : "Agents idle",
    working,
    tip: Number.isFinite(last) ? "The agents last acted " + relativeTime(last, now) : "Nothing has been done yet",
  };
}

export function toolsStatus(sources: Source[] | undefined) {
  const tools = sources ?? [];
  if (tools.length === 0) return null;
  const sending = tools.filter((t) => (t.events_last_hour ?? 0) > 0).length;
  const perHour = tools.reduce((sum, t) => sum + (t.events_last_hour ?? 0), 0);
  return {
    dots: tools.slice(0, 8).map((t) => ({ name: t.label ?? t.name, live: (t.events_last_hour ?? 0) > 0 })),
    text: `${tools.length} ${tools.length === 1 ? "tool" : "tools"} · ${sending} sending`,
    perHour: `${perHour}/h`,
    tip: tools.map((t) => `${t.label ?? t.name}: ${t.events_last_hour ?? 0} in the last hour`).join("\n"),
  };
}

export function changesWaiting(count: number): string | null {
  if (count <= 0) return null;
  return `${count} ${count === 1 ? "change waits" : "changes wait"} for a yes`;
}

export function assistantModel(gateway: GatewayView | undefined) {
  const step = gateway?.tasks?.find((t) => t.task === "assistant")?.plan?.steps?.[0];
  const name = step?.model || step?.route;
  return name ? { text: `AI ${name}`, tip: step?.why } : null;
}

const timeFormat = new Intl.DateTimeFormat("en-ZA", {
  hour: "2-digit", minute: "2-digit", hour12: false, timeZone: "Africa/Johannesburg",
});

export function localTime(now: number): string {
  return timeFormat.format(now);
}
