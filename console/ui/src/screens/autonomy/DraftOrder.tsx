// "Draft a standing order": someone else approves it. Numbers travel only as whole numbers,
// and the windows are split at commas with the empty ones dropped (none: any time).
import { useState } from "react";
import { api } from "../../shared/api/client";
import { Panel } from "../../shared/widgets/Panel";
import type { Act } from "./useAct";
import { canDraft, splitWindows, wholeNumber, type Draft } from "./words";

const EMPTY: Draft = { name: "", operations: [], customers: "1", perHour: "5", why: "" };

export function DraftOrder({ actionTypes, act, named }: { actionTypes: string[]; act: Act; named: boolean }) {
  const [draft, setDraft] = useState<Draft>(EMPTY);
  const [risk, setRisk] = useState("low");
  const [windows, setWindows] = useState("07:00-19:00");
  const change = (part: Partial<Draft>) => setDraft((d) => ({ ...d, ...part }));
  const send = async () => {
    const body = {
      name: draft.name.trim(),
      operations: draft.operations,
      max_risk: risk,
      max_customers: wholeNumber(draft.customers),
      budget_per_hour: wholeNumber(draft.perHour),
      windows: splitWindows(windows),
      why: draft.why.trim(),
    };
    if (await act.run("draft", () => api.draftOrder(body))) {
      setDraft(EMPTY);
      setWindows("07:00-19:00");
    }
  };
  return (
    <Panel title="Draft a standing order">
      <p className="autonomy-muted">Someone else approves it (four eyes).</p>
      <div className="autonomy-draft">
        <label className="autonomy-field">
          Name
          <input value={draft.name} onChange={(e) => change({ name: e.target.value })} />
        </label>
        <fieldset>
          <legend>Operations</legend>
          {actionTypes.map((type) => (
            <label key={type} className="autonomy-check">
              <input
                type="checkbox"
                checked={draft.operations.includes(type)}
                onChange={(e) =>
                  change({ operations: e.target.checked ? [...draft.operations, type] : draft.operations.filter((t) => t !== type) })
                }
              />
              <span className="mono">{type}</span>
            </label>
          ))}
        </fieldset>
        <label className="autonomy-field">
          Highest risk
          <select value={risk} onChange={(e) => setRisk(e.target.value)}>
            <option value="low">low</option>
            <option value="medium">medium</option>
          </select>
        </label>
        <label className="autonomy-field">
          Customers behind one change, at most
          <input inputMode="numeric" value={draft.customers} onChange={(e) => change({ customers: e.target.value })} />
        </label>
        <label className="autonomy-field">
          Customers it may touch in an hour
          <input inputMode="numeric" value={draft.perHour} onChange={(e) => change({ perHour: e.target.value })} />
        </label>
        <label className="autonomy-field">
          When (local times, comma between)
          <input value={windows} aria-describedby="autonomy-windows-hint" onChange={(e) => setWindows(e.target.value)} />
          <span id="autonomy-windows-hint" className="autonomy-muted">
            Empty: any time
          </span>
        </label>
        <label className="autonomy-field">
          Why this class of change is safe to make without asking each time
          <textarea rows={2} value={draft.why} onChange={(e) => change({ why: e.target.value })} />
        </label>
        <button type="button" className="primary" disabled={!canDraft(draft, named, act.busy !== null)} onClick={send}>
          Draft
        </button>
      </div>
    </Panel>
  );
}
