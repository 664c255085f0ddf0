// Where containment is applied (the edge router, proposing, own ranges), the rules in force,
// and how to connect a security tool. Edits need change_policy.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { useActor } from "../spaces/shell/useActor";
import { SecurityPanel } from "./SecurityPanel";
import { splitRanges } from "./securityWords";
import type { SecurityOverview } from "./types";

type Routers = { devices: { name: string; address: string | null; write_mode: string }[] };

export function SettingsTab({ data, onSaved }: { data: SecurityOverview; onSaved: () => void }) {
  const admin = useActor("change_policy");
  const routers = usePolling((signal) => api.inlayStatus<Routers>(signal), [], 60_000);
  const [edge, setEdge] = useState(data.settings.edge ?? "");
  const [propose, setPropose] = useState(data.settings.propose_blocks);
  const [ranges, setRanges] = useState(data.settings.own_networks.join(", "));
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>();
  const [saved, setSaved] = useState(false);
  const rules = data.rules;
  const listed = routers.data?.devices ?? [];
  const save = () => {
    setBusy(true);
    setFailure(undefined);
    setSaved(false);
    api
      .saveSecuritySettings({ edge: edge || null, propose_blocks: propose, own_networks: splitRanges(ranges) })
      .then(() => { setSaved(true); onSaved(); })
      .catch(setFailure)
      .finally(() => setBusy(false));
  };
  return (
    <div className="security-settings">
      <SecurityPanel title="Where containment is applied" subtitle="An administrator sets these; every change to them is recorded.">
        {!admin.allowed && <p>Only an administrator changes these.</p>}
        <form className="security-form" aria-label="Where containment is applied" onSubmit={(e) => { e.preventDefault(); if (admin.allowed && !busy) save(); }}>
          <label htmlFor="security-edge">Edge router</label>
          <select id="security-edge" value={edge} disabled={!admin.allowed} aria-describedby="security-edge-hint" onChange={(e) => setEdge(e.target.value)}>
            <option value="">None named</option>
            {edge && !listed.some((r) => r.name === edge) && <option value={edge}>{edge}</option>}
            {listed.map((r) => (
              <option key={r.name} value={r.name}>{`${r.name} (${r.address ?? "–"})${r.write_mode === "live" ? "" : " · draft only"}`}</option>
            ))}
          </select>
          <p id="security-edge-hint" className="security-muted">
            The router at the organisation’s edge where blocks and cut-offs are made. Without one, cases say so and a person contains them.
          </p>
          {routers.error && <ErrorNotice error={routers.error} onRetry={routers.refresh} />}
          <label className="security-check">
            <input type="checkbox" checked={propose} disabled={!admin.allowed} aria-describedby="security-propose-hint" onChange={(e) => setPropose(e.target.checked)} />
            {`Propose containment for ${rules.contain_severities.join(" and ")} findings`}
          </label>
          <p id="security-propose-hint" className="security-muted">
            Proposed, never applied: a person approves each one (or a standing order you have approved does, within its bounds).
          </p>
          <label htmlFor="security-ranges">Your own address ranges</label>
          <input id="security-ranges" className="mono" value={ranges} disabled={!admin.allowed} aria-describedby="security-ranges-hint"
            onChange={(e) => { setRanges(e.target.value); setSaved(false); }} />
          <p id="security-ranges-hint" className="security-muted">
            Beside the private ranges, which are always yours. A host here is cut off from the internet, never blocked as an outsider. Separate with commas.
          </p>
          {admin.allowed && <button type="submit" disabled={busy}>Save</button>}
          {saved && <p role="status">Saved.</p>}
          {failure !== undefined && <ErrorNotice error={failure} />}
        </form>
      </SecurityPanel>
      <SecurityPanel title="The rules in force">
        <dl className="security-rows">
          <dt>A case is opened for</dt><dd>{`${rules.case_severities.join(", ")} findings that are still open`}</dd>
          <dt>Containment is proposed for</dt><dd>{`${rules.contain_severities.join(", ")} findings that name a source address`}</dd>
          <dt>Every containment lasts</dt><dd>{`${rules.hours} hours at most, then lifts by itself and is read back`}</dd>
          <dt>Never contained by a request</dt><dd>an address of one of your own devices or customers: a person decides</dd>
        </dl>
        <p className="security-muted">These are the security pack’s data (hashed and checked when the service starts), not code.</p>
      </SecurityPanel>
      <SecurityPanel title="Connect a security tool">
        <p>Any tool that can send OCSF findings to a web address: most SIEMs, EDRs and managed SOCs can.</p>
        <a href="#/connections">Open Connections</a>
      </SecurityPanel>
    </div>
  );
}
