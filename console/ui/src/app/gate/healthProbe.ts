// Probes a candidate address: does a Vostrelane answer there, and is it ready?
import { GATEWAY_MESSAGE, WEB_PAGE_MESSAGE, isJson, unreachableMessage } from "../../shared/api/connectionTexts";
import { isAbort } from "../../shared/api/ApiError";

export interface ProbeResult {
  ready: boolean;
  text: string;
}

export async function probeHealth(address: string, signal?: AbortSignal): Promise<ProbeResult> {
  let response: Response;
  try {
    response = await fetch(`${address}/api/health`, { signal });
  } catch (error) {
    if (isAbort(error) || signal?.aborted) throw error;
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
    if (isAbort(error)) throw error;
  }
  if (body.status === "ok") return { ready: true, text: "Vostrelane answered. You can sign in." };
  const state = [body.database, body.status].find((v) => v !== undefined && v !== null && v !== "") ?? response.status;
  return { ready: false, text: `Vostrelane answered, but is not ready (${String(state)}).` };
}
