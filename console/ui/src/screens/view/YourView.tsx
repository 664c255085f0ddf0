// Your view: what the person looks after first and how the Overview is laid out
// for them. Nothing is hidden by it, and nobody else's view changes.
import { useEffect, useState } from "react";
import { api } from "../../shared/api/client";
import { operatorName } from "../../shared/api/attribution";
import { useAccount } from "../../shared/session/useStores";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { useAct } from "../security/useAct";
import { movePanel } from "./policyUnits";
import "./view.css";

interface View {
  personal: boolean;
  focus: { sites: string[]; suppliers: string[]; sla_first: boolean; core?: { sites?: string[]; suppliers?: string[] } };
  order: string[];
  density: string;
  notes: string;
}

interface Network {
  sites?: { name: string }[];
  links?: { supplier?: string | null }[];
}

const PANELS: Record<string, string> = {
  incidents: "Incidents",
  needs_person: "Needs a person",
  at_risk: "At risk",
  site_health: "Site health",
  activity: "What the Dedurar did",
};

function Chips({ names, chosen, always, empty, label, onToggle }: {
  names: string[]; chosen: string[]; always: string[]; empty: string; label: string; onToggle: (name: string) => void;
}) {
  if (names.length === 0) return <p>{empty}</p>;
  return (
    <div className="view-chips" role="group" aria-label={label}>
      {names.map((name) => {
        const fixed = always.includes(name);
        const on = fixed || chosen.includes(name);
        return (
          <button key={name} type="button" aria-pressed={on} disabled={fixed} title={fixed ? "Set by the core: cannot be removed" : undefined}
            onClick={() => onToggle(name)}>
            {on ? "✓ " : ""}{name}{fixed ? " · always" : ""}
          </button>
        );
      })}
    </div>
  );
}

export function YourView() {
  const account = useAccount();
  const who = account?.person ?? operatorName();
  const [view, setView] = useState<View | null>(null);
  const [network, setNetwork] = useState<Network | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [saved, setSaved] = useState(false);
  const { busy, failure: actFailure, act } = useAct();

  useEffect(() => {
    if (!who) return undefined;
    const controller = new AbortController();
    api.lens<View>(who, controller.signal).then((v) => !controller.signal.aborted && setView(v), (e) => !controller.signal.aborted && setFailure(e));
    api.network<Network>(controller.signal).then((n) => !controller.signal.aborted && setNetwork(n), () => undefined);
    return () => controller.abort();
  }, [who]);

  const head = (
    <header className="frame-screen-head">
      <p className="frame-eyebrow">Organisation</p>
      <h1>Your view</h1>
      <p className="frame-muted">What you look after first, and how the console is laid out for you. Nothing is hidden by it, and nobody else's view changes.</p>
      {view && (view.personal ? <Badge tone="info">Personal</Badge> : <Badge>The standard view</Badge>)}
    </header>
  );
  if (!who) {
    return (
      <div className="view-screen">
        {head}
        <h2>Say who you are first</h2>
        <p>Your view belongs to you: sign in, or give your name on this computer.</p>
      </div>
    );
  }
  if (failure) return <div className="view-screen">{head}<ErrorNotice error={failure} /></div>;
  if (!view) return <div className="view-screen">{head}<p className="loading-line">Loading…</p></div>;

  const sites = [...new Set((network?.sites ?? []).map((s) => s.name))].sort();
  const suppliers = [...new Set((network?.links ?? []).flatMap((l) => (l.supplier ? [l.supplier] : [])))].sort();
  const toggle = (list: string[], name: string) => (list.includes(name) ? list.filter((n) => n !== name) : [...list, name]);
  const change = (next: Partial<View>) => {
    setSaved(false);
    setView({ ...view, ...next });
  };
  const focus = view.focus;
  const order = [...view.order, ...Object.keys(PANELS).filter((k) => !view.order.includes(k))];

  const save = () =>
    act(async () => {
      const answer = await api.setLens<View>({ by: who, lens: { focus: { sites: focus.sites, suppliers: focus.suppliers, sla_first: focus.sla_first }, order, density: view.density, notes: view.notes } });
      setView(answer);
      setSaved(true);
    });
  const reset = () =>
    act(async () => {
      setView(await api.resetLens<View>(who));
      setSaved(false);
    });

  return (
    <div className="view-screen">
      {head}
      <Panel title="What you look after">
        <p className="frame-muted">Incidents and the network outside your focus are shown fainter, never removed.</p>
        <h3>Sites</h3>
        <Chips names={sites} chosen={focus.sites} always={focus.core?.sites ?? []} empty="No sites known yet." label="Sites"
          onToggle={(n) => change({ focus: { ...focus, sites: toggle(focus.sites, n) } })} />
        <h3>Suppliers</h3>
        <Chips names={suppliers} chosen={focus.suppliers} always={focus.core?.suppliers ?? []} empty="No suppliers known yet." label="Suppliers"
          onToggle={(n) => change({ focus: { ...focus, suppliers: toggle(focus.suppliers, n) } })} />
        <label className="view-check">
          <input type="checkbox" checked={focus.sla_first} onChange={(e) => change({ focus: { ...focus, sla_first: e.target.checked } })} />
          Put incidents with SLA customers first
        </label>
      </Panel>
      <Panel title="Layout">
        <h3>The Overview's panels, in your order</h3>
        <ol className="view-order">
          {order.map((key, n) => (
            <li key={key}>
              <span>{PANELS[key] ?? key}</span>
              <button type="button" aria-label={`Move ${PANELS[key] ?? key} up`} onClick={() => change({ order: movePanel(order, n, -1) })}>↑</button>
              <button type="button" aria-label={`Move ${PANELS[key] ?? key} down`} onClick={() => change({ order: movePanel(order, n, 1) })}>↓</button>
            </li>
          ))}
        </ol>
        <fieldset className="view-density">
          <legend>Density</legend>
          {[["comfortable", "Comfortable"], ["compact", "Compact"]].map(([value, words]) => (
            <label key={value}>
              <input type="radio" name="density" checked={view.density === value} onChange={() => change({ density: value })} /> {words}
            </label>
          ))}
        </fieldset>
        <label className="view-notes">
          A note to yourself
          <textarea maxLength={300} placeholder="Pretoria side; check Kestrel's portal at shift start" value={view.notes}
            aria-describedby="view-notes-hint" onChange={(e) => change({ notes: e.target.value })} />
          <small id="view-notes-hint">Shown on your Overview; at most 300 characters.</small>
        </label>
      </Panel>
      <div className="gate-actions">
        <button type="button" className="primary" disabled={busy} onClick={() => void save()}>Save my view</button>
        {view.personal && <button type="button" disabled={busy} onClick={() => void reset()}>Back to the standard view</button>}
      </div>
      {saved && <p role="status">Saved. The Overview, Incidents and Network now follow it.</p>}
      {actFailure !== null && <ErrorNotice error={actFailure} />}
      <p className="frame-muted">You can also ask the assistant: “I look after Pretoria; SLA trouble first; compact.” It proposes; you confirm.</p>
    </div>
  );
}
