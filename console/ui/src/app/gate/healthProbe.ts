// Probes a candidate address: does a Vostrelane answer there, and is it ready?
import { GATEWAY_MESSAGE, WEB_PAGE_MESSAGE, isJson, unreachableMessage } from "../../shared/api/connectionTexts";
import { isAbort } from "../../shared/api/ApiError";
import { pluralCount } from "../../shared/text/format";

export interface ProbeResult {
  ready: boolean;
  text: string;
}

/** How long a candidate address has to answer before it counts as unreachable. */
export const PROBE_DEADLINE_MS = 10_000;

export async function probeHealth(address: string, signal?: AbortSignal, deadlineMs = PROBE_DEADLINE_MS): Promise<ProbeResult> {
  // One signal for the caller's cancel and the deadline, held through the body's read too.
  const probe = new AbortController();
  const cancel = () => probe.abort(signal?.reason);
  if (signal?.aborted) cancel();
  else signal?.addEventListener("abort", cancel, { once: true });
  let expired = false;
  const timer = setTimeout(() => {
    expired = true;
    probe.abort();
  }, deadlineMs);
  try {
    return await ask(address, probe.signal);
  } catch (error) {
    if (expired && !signal?.aborted) {
      return { ready: false, text: unreachableMessage(address, `no answer within ${pluralCount(Math.max(1, Math.round(deadlineMs / 1000)), "second")}`) };
    }
    throw error;
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener("abort", cancel);
  }
}

async function ask(address: string, signal: AbortSignal): Promise<ProbeResult> {
  signal.throwIfAborted();
  let response: Response;
  try {
    response = await fetch(`${address}/api/health`, { signal });
  } catch (error) {
    if (isAbort(error) || signal.aborted) throw error;
    return { ready: false, text: unreachableMessage(address, error instanceof Error ? error.message : "") };
  }
  if (!isJson(response)) {
    const gateway = response.status >= 502 && response.status <= 504;
    return { ready: false, text: gateway ? GATEWAY_MESSAGE : WEB_PAGE_MESSAGE };
  }
  let body: Record<string, unknown> = {};
  try {
    const parsed = await response.json();
    if (parsed && typeof parsed === "object") body = parsed;
  } catch (error) {
    if (isAbort(error) || signal.aborted) throw error;
  }
  if (body.status === "ok") return { ready: true, text: "Vostrelane answered. You can sign in." };
  const state = [body.database, body.status].find((v) => v !== undefined && v !== null && v !== "") ?? response.status;
  return { ready: false, text: `Vostrelane answered, but is not ready (${String(state)}).` };
}
