// The one conversation the panel and the #/ask page share: every turn in memory, the last 60
// in session storage, one exchange at a time, and saves to the server in order.
import { useSyncExternalStore } from "react";
import { isAbort } from "../../shared/api/ApiError";
import { api } from "../../shared/api/client";
import { assistantTurn, fromStorage, history, mergedWithServer, resultSentence, screenLabel, STORAGE_KEY, toStorage, uiFragment, withCall } from "./conversation";
import type { ConfirmResult, FileRecord, FinalAnswer, PersonTurn, Proposal, ToolCall, Turn } from "./types";

export type SaveState = "idle" | "saving" | "saved" | "failed";

export type ConversationState = {
  id: string | null;
  turns: Turn[];
  busy: boolean;
  status: string | null;
  live: ToolCall[];
  save: SaveState;
};

function readSession(): string | null {
  try {
    return sessionStorage.getItem(STORAGE_KEY);
  } catch {
    return null;
  }
}

const kept = fromStorage(readSession());
let state: ConversationState = { id: kept.id, turns: kept.turns, busy: false, status: null, live: [], save: "idle" };
// A copy restored without its oldest turns is completed from the server before it is saved again.
let needsServerCopy = kept.trimmed && kept.id !== null;
let running: AbortController | null = null;
let saving: Promise<void> = Promise.resolve();
const listeners = new Set<() => void>();

function set(next: Partial<ConversationState>): void {
  state = { ...state, ...next };
  try {
    sessionStorage.setItem(STORAGE_KEY, toStorage(state.id, state.turns));
  } catch {
    // Storage full or refused: the conversation goes on in memory and on the server.
  }
  for (const listener of listeners) listener();
}

export function useConversation(): ConversationState {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => state,
  );
}

export const currentConversation = () => state;

const newId = () => crypto.randomUUID();
const now = () => new Date().toISOString();

/** Saves every turn, one save at a time and in order; the first save names the conversation. */
export function saveConversation(context: Record<string, unknown>): Promise<void> {
  saving = saving.then(async () => {
    set({ save: "saving" });
    try {
      if (needsServerCopy && state.id) {
        const server = await api.conversation<{ messages: Turn[] }>(state.id);
        set({ turns: mergedWithServer(server.messages, state.turns) });
        needsServerCopy = false;
      }
      const saved = await api.saveConversation<{ id: string }>({ id: state.id, messages: state.turns, context });
      set({ id: saved.id, save: "saved" });
    } catch {
      set({ save: "failed" });
    }
  });
  return saving;
}

/** Sends the conversation as it stands (its last turn a person's) and appends the answer. */
async function exchange(by: string, context: Record<string, unknown>): Promise<void> {
  const controller = new AbortController();
  running = controller;
  set({ busy: true, status: null, live: [] });
  try {
    const final = await api.chatStream<FinalAnswer>(
      { by, messages: history(state.turns), context },
      (step) => !controller.signal.aborted && set({ status: String(step) }),
      controller.signal,
      (call) => !controller.signal.aborted && set({ live: withCall(state.live, call as ToolCall) }),
    );
    if (controller.signal.aborted) return;
    const moved: string[] = [];
    for (const entry of final.ui ?? []) {
      moved.push(screenLabel(entry.screen));
      window.location.hash = uiFragment(entry);
    }
    set({ turns: [...state.turns, assistantTurn(final, newId(), now(), moved)], busy: false, status: null, live: [] });
    void saveConversation(context);
  } catch (error) {
    if (controller.signal.aborted || isAbort(error)) return;
    const message = error instanceof Error ? error.message : String(error);
    const failed = { ...assistantTurn({ reply: message }, newId(), now(), []), failed: true };
    set({ turns: [...state.turns, failed], busy: false, status: null, live: [] });
  } finally {
    if (running === controller) running = null;
  }
}

export function send(by: string, text: string, files: FileRecord[], context: Record<string, unknown>): boolean {
  if (state.busy || !by || (!text.trim() && files.length === 0)) return false;
  const turn: PersonTurn = { id: newId(), role: "person", text: text.trim(), at: now(), files };
  set({ turns: [...state.turns, turn] });
  void exchange(by, context);
  return true;
}

/** Resends from a person turn (after editing or "Ask again"), the later turns dropped. */
export function resend(by: string, turns: Turn[], context: Record<string, unknown>): void {
  if (state.busy || !by || turns.length === 0 || turns[turns.length - 1].role !== "person") return;
  set({ turns });
  void exchange(by, context);
}

export function stop(): void {
  running?.abort();
  running = null;
  set({ busy: false, status: null, live: [] });
}

export function newConversation(): void {
  stop();
  needsServerCopy = false;
  set({ id: null, turns: [], save: "idle" });
}

export async function openConversation(id: string): Promise<void> {
  const kept = await api.conversation<{ id: string; messages: Turn[] }>(id);
  stop();
  needsServerCopy = false;
  set({ id: kept.id, turns: fromStorage(JSON.stringify({ id: kept.id, turns: kept.messages })).turns, save: "saved" });
}

function updateProposal(turnId: string, proposalId: string, change: Partial<Proposal>): void {
  set({
    turns: state.turns.map((t) =>
      t.id === turnId && t.role === "assistant"
        ? { ...t, proposals: t.proposals.map((p) => (p.id === proposalId ? { ...p, ...change } : p)) }
        : t,
    ),
  });
}

export async function confirmProposal(by: string, turnId: string, proposal: Proposal, context: Record<string, unknown>): Promise<void> {
  if (proposal.state === "busy" || proposal.state === "done") return;
  updateProposal(turnId, proposal.id, { state: "busy", result: undefined });
  try {
    const { state: _local, result: _result, ...sent } = proposal;
    const result = await api.confirm<ConfirmResult>({ by, proposal: sent });
    updateProposal(turnId, proposal.id, { state: "done", result: resultSentence(result) });
  } catch (error) {
    updateProposal(turnId, proposal.id, { state: "open", result: error instanceof Error ? error.message : String(error) });
  }
  void saveConversation(context);
}

export function dismissProposal(turnId: string, proposal: Proposal, context: Record<string, unknown>): void {
  updateProposal(turnId, proposal.id, { state: "dismissed" });
  void saveConversation(context);
}

export function dropQuestion(questionId: string): void {
  set({ turns: state.turns.map((t) => (t.role === "assistant" ? { ...t, asking: t.asking.filter((q) => q.id !== questionId) } : t)) });
}
