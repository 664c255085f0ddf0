// The rules of a conversation that hold without a screen: what a message sends, editing and
// retrying, session keeping, screens the answer opens, and the words of results.
import type { AssistantTurn, ConfirmResult, FinalAnswer, PersonTurn, ToolCall, Turn, UiEntry } from "./types";

export const HISTORY_TURNS = 30;
export const KEPT_TURNS = 60;
export const STORAGE_KEY = "vostrelane.assistant";

export type Sent = { role: "person" | "assistant"; text: string; attachments?: string[] };

/** The last 30 turns as the platform reads them; the last carries its files' ids. */
export function history(turns: Turn[]): Sent[] {
  const recent = turns.filter((t) => !(t.role === "assistant" && t.failed)).slice(-HISTORY_TURNS);
  return recent.map((turn, i) => {
    const text = turn.text.trim() ? turn.text : turn.role === "person" ? "(attached files)" : "(looked things up)";
    const sent: Sent = { role: turn.role, text };
    if (i === recent.length - 1 && turn.role === "person" && turn.files.length) sent.attachments = turn.files.map((f) => f.id);
    return sent;
  });
}

/** The turns to resend after editing person turn `index`: it replaced, every later turn dropped. */
export function edited(turns: Turn[], index: number, text: string, files: PersonTurn["files"]): Turn[] {
  const turn = turns[index];
  if (!turn || turn.role !== "person") return turns;
  return [...turns.slice(0, index), { ...turn, text, files, edited: true }];
}

/** The turns to resend for "Ask again": everything up to the last person turn. */
export function upToLastPerson(turns: Turn[]): Turn[] {
  for (let i = turns.length - 1; i >= 0; i--) if (turns[i].role === "person") return turns.slice(0, i + 1);
  return [];
}

/** A live call replaces the one with its id, or is added. */
export function withCall(calls: ToolCall[], call: ToolCall): ToolCall[] {
  const at = calls.findIndex((c) => c.id === call.id);
  return at < 0 ? [...calls, call] : calls.map((c, i) => (i === at ? call : c));
}

export type Kept = { id: string | null; turns: Turn[]; trimmed: boolean };

/** What session storage keeps: the id and the last 60 turns, and whether older ones were left out. */
export function toStorage(id: string | null, turns: Turn[]): string {
  return JSON.stringify({ id, turns: turns.slice(-KEPT_TURNS), trimmed: turns.length > KEPT_TURNS });
}

/** The kept conversation; a proposal that was busy when the page went away is open again. */
export function fromStorage(text: string | null): Kept {
  const empty: Kept = { id: null, turns: [], trimmed: false };
  if (!text) return empty;
  try {
    const kept = JSON.parse(text) as Partial<Kept>;
    if (!kept || !Array.isArray(kept.turns)) return empty;
    const turns = kept.turns.map((t) =>
      t.role === "assistant"
        ? { ...t, proposals: (t.proposals ?? []).map((p) => (p.state === "busy" ? { ...p, state: "open" as const } : p)) }
        : t,
    );
    return { id: typeof kept.id === "string" ? kept.id : null, turns, trimmed: Boolean(kept.trimmed) };
  } catch {
    return empty;
  }
}

/** The whole conversation after a trimmed restore: the server's turns before the first kept one, then ours. */
export function mergedWithServer(server: Turn[], local: Turn[]): Turn[] {
  const first = local[0]?.id;
  const at = server.findIndex((t) => t.id === first);
  return at < 0 ? local : [...server.slice(0, at), ...local];
}

const LABELS: Record<string, string> = {
  home: "Home", overview: "the operations wall", incidents: "Incidents", network: "the network map",
  handover: "the shift briefing", knowledge: "Knowledge", conflicts: "Conflicts", patterns: "Learned patterns",
  problems: "Chronic problems", sent: "What was sent", settings: "Settings", changes: "Changes", change: "a change",
  connections: "Connections", autonomy: "Autonomy", service: "the service report",
};

export const screenLabel = (screen: string) => LABELS[screen] ?? screen;

const PACK_ALIASES = new Set(["overview", "incidents", "network", "handover"]);

/** The fragment a `ui` entry opens. */
export function uiFragment(entry: UiEntry): string {
  const id = entry.id ? encodeURIComponent(entry.id) : "";
  const { screen } = entry;
  if (screen === "incident" || screen === "case") return id ? `#/case/${id}` : "#/cases";
  if (screen === "knowledge") return id ? `#/thing/${id}` : "#/everything";
  if (screen === "sent") return id ? `#/sent/${id}` : "#/sent";
  if (PACK_ALIASES.has(screen)) {
    const base = `#/${screen}${id ? `/${id}` : ""}`;
    return entry.focus ? `${base}?${new URLSearchParams({ focus: entry.focus })}` : base;
  }
  if (screen === "change" && id) return `#/change/${id}`;
  return `#/${encodeURIComponent(screen)}`;
}

/** The sentence a confirmed proposal shows. */
export function resultSentence(result: ConfirmResult): string {
  switch (result.kind) {
    case "message":
      return result.sent ? "Sent on the customer’s ticket." : `Approved. Not sent: ${result.why ?? "the tool did not send it"}.`;
    case "setting":
      return "Setting changed; the Dedurar applies it from its next pass.";
    case "fact":
      return "Recorded as your evidence in the knowledge layer.";
    case "action":
      return "Recorded.";
    default:
      return "Done.";
  }
}

/** "120 ms" under a second, else "1.4 s". */
export const duration = (ms: number | undefined) =>
  ms === undefined ? "" : ms < 1000 ? `${Math.round(ms)} ms` : `${(ms / 1000).toFixed(1)} s`;

/** The title "Save as Word" gives: the first non-empty line without markdown marks, at most 60. */
export function wordTitle(markdown: string): string {
  for (const line of markdown.split("\n")) {
    const plain = line.replace(/[#*_`>~[\]()|-]+/g, " ").replace(/\s+/g, " ").trim();
    if (plain) return plain.slice(0, 60).trim();
  }
  return "Vostrelane answer";
}

export function assistantTurn(final: FinalAnswer, id: string, at: string, moved: string[]): AssistantTurn {
  return {
    id,
    role: "assistant",
    text: final.reply ?? "",
    at,
    steps: final.steps ?? [],
    calls: final.calls ?? [],
    basis: final.basis ?? null,
    asking: final.asking ?? [],
    proposals: (final.proposals ?? []).map((p) => ({ ...p, state: "open" as const })),
    moved,
    documents: final.documents ?? [],
  };
}
