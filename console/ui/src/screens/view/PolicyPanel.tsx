// The Dedurar's policy: each setting in words, and a form to change it in its own unit.
import { useState, type FormEvent } from "react";
import { api } from "../../shared/api/client";
import { operatorName } from "../../shared/api/attribution";
import { usePolling } from "../../shared/api/usePolling";
import { useAccount } from "../../shared/session/useStores";
import { humanise } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { useAct } from "../security/useAct";
import { fieldLabel, fieldText, parseField, type PolicySetting } from "./policyUnits";
import "../security/security.css";
import "./view.css";

function ChangeForm({ setting, onDone }: { setting: PolicySetting; onDone: () => void }) {
  const account = useAccount();
  const [text, setText] = useState(fieldText(setting));
  const [why, setWhy] = useState("");
  const [name, setName] = useState(account?.person ?? operatorName() ?? "");
  const { busy, failure, act } = useAct();
  const parsed = parseField(setting.kind, text);
  const problem = "problem" in parsed ? parsed.problem : null;
  const apply = (event: FormEvent) => {
    event.preventDefault();
    if ("problem" in parsed || busy) return;
    void act(async () => {
      await api.changeSetting({ key: setting.key, value: parsed.value, by: name.trim(), why: why.trim() });
      onDone();
    });
  };
  return (
    <form className="security-form" onSubmit={apply} noValidate>
      <label>
        {fieldLabel(setting.kind)}
        {setting.kind === "choice" ? (
          <select value={text} onChange={(e) => setText(e.target.value)}>
            {(setting.choices ?? []).map((c) => <option key={c} value={c}>{humanise(c)}</option>)}
          </select>
        ) : (
          <input type="text" inputMode={setting.kind === "classes" ? "text" : "decimal"} value={text} onChange={(e) => setText(e.target.value)} />
        )}
      </label>
      <label>
        Why
        <input type="text" placeholder="The reason, for the record" value={why} onChange={(e) => setWhy(e.target.value)} />
      </label>
      <label>
        Your name
        <input type="text" value={name} onChange={(e) => setName(e.target.value)} />
      </label>
      <button type="submit" disabled={busy || problem !== null}>Apply</button>
      {problem && <p className="field-problem">{problem}</p>}
      {failure !== null && <ErrorNotice error={failure} />}
    </form>
  );
}

export function PolicyPanel() {
  const polled = usePolling((signal) => api.settings<PolicySetting[]>(signal), [], 30_000);
  const [open, setOpen] = useState<string | null>(null);
  return (
    <Panel title="The Dedurar’s policy">
      <p className="frame-muted">
        The few numbers that decide when the Dedurar tickets, waits and closes. Changes apply from its next pass and are recorded with your
        name and reason. Ask Vostrelane to explain any of them.
      </p>
      {polled.loading && <p className="loading-line">Loading…</p>}
      {polled.error && !polled.data && <ErrorNotice error={polled.error} onRetry={polled.refresh} />}
      <ul className="security-list policy-list">
        {(polled.data ?? []).map((s) => (
          <li key={s.key} data-setting={s.key}>
            <div>
              <strong>{s.label}</strong> {s.changed && <Badge tone="accent">Changed</Badge>} {s.sensitive && <Badge tone="major">Reaches customers</Badge>}
              <p className="frame-muted">{s.help}</p>
              <p>{s.display}</p>
              {open === s.key && <ChangeForm setting={s} onDone={() => { setOpen(null); polled.refresh(); }} />}
            </div>
            <button type="button" onClick={() => setOpen(open === s.key ? null : s.key)}>{open === s.key ? "Cancel" : "Change"}</button>
          </li>
        ))}
      </ul>
    </Panel>
  );
}
