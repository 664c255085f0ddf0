// "Operations": each kind of change with its record, its level and a chooser for its ceiling.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { Badge } from "../../shared/widgets/Badge";
import { Panel } from "../../shared/widgets/Panel";
import type { Operation } from "./types";
import type { Act } from "./useAct";
import { canSetCeiling, LEVELS, levelWords, operationLine, productWords } from "./words";

function OperationRow({ op, act, named }: { op: Operation; act: Act; named: boolean }) {
  const [chosen, setChosen] = useState(op.ceiling);
  const [why, setWhy] = useState("");
  const level = levelWords(op.level);
  const key = `ceiling:${op.action_type}:${op.product}:${op.model_version ?? ""}`;
  const set = async () => {
    if (await act.run(key, () => api.setCeiling({ operation: op.action_type, ceiling: chosen, why: why.trim() }))) setWhy("");
  };
  return (
    <li className="autonomy-operation">
      <div className="autonomy-row-head">
        <span className="mono">{op.action_type}</span>
        <span>{productWords(op)}</span>
        <span className="autonomy-badges">
          <Badge>{op.base_risk} risk</Badge>
          <span title={level.meaning}>
            <Badge tone={level.tone}>{level.label}</Badge>
          </span>
        </span>
      </div>
      <p className="autonomy-muted">{operationLine(op)}</p>
      <div className="autonomy-row-form">
        <label>
          Ceiling
          <select value={chosen} onChange={(e) => setChosen(e.target.value)}>
            {Object.keys(LEVELS).map((l) => (
              <option key={l} value={l}>
                {l}
              </option>
            ))}
          </select>
        </label>
        <label>
          Why (required)
          <input value={why} onChange={(e) => setWhy(e.target.value)} />
        </label>
        <button type="button" disabled={!canSetCeiling(chosen, op.ceiling, why, named, act.busy !== null)} onClick={set}>
          Set ceiling
        </button>
      </div>
    </li>
  );
}

export function OperationsPanel({ operations, act, named }: { operations: Operation[]; act: Act; named: boolean }) {
  return (
    <Panel title="Operations">
      <p className="autonomy-muted">L3 is earned: at least 0.85 at 95% confidence (22 clean changes in a row), nothing unsafe, per router kind and model.</p>
      <ul className="autonomy-list" aria-label="Operations">
        {operations.map((op) => (
          <OperationRow key={`${op.action_type}|${op.target_kind}|${op.product}|${op.model_version ?? ""}`} op={op} act={act} named={named} />
        ))}
      </ul>
    </Panel>
  );
}
