// The findings: find bar with Open / All and, for engineers, a severity chooser; the table;
// a row (or the route's id) opens its drawer.
import { useMemo, useState } from "react";
import { dateTime, pluralCount, relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { thingHref } from "../knowledge/links";
import { FindBar } from "../spaces/shell/FindBar";
import { openHref, spaceHref } from "../spaces/shell/links";
import { SpaceDrawer } from "../spaces/shell/SpaceDrawer";
import { SpaceTable, type SpaceColumn } from "../spaces/shell/SpaceTable";
import { useWording } from "../spaces/shell/useWording";
import { fromRow } from "./CaseDrawer";
import { ContainBox } from "./ContainBox";
import { SeverityBadge } from "./SecurityPanel";
import { bySeverity, containmentFor, findingStatus, matchesFinding, severityRank } from "./securityWords";
import type { Finding, SecurityOverview } from "./types";

const COLUMNS: SpaceColumn<Finding>[] = [
  { key: "severity", label: "Severity", value: (f) => severityRank(f.severity), render: (f) => <SeverityBadge severity={f.severity} /> },
  { key: "finding", label: "Finding", value: (f) => f.title, render: (f) => (f.open ? <strong>{f.title}</strong> : f.title) },
  { key: "from", label: "From", value: (f) => f.source_address ?? "", engineer: true,
    render: (f) => <>{<span className="mono">{f.source_address ?? "–"}</span>} {f.source_is === "inside" && <Badge tone="info">yours</Badge>}</> },
  { key: "about", label: "About", value: (f) => f.device?.name ?? f.target_address ?? "–" },
  { key: "tool", label: "Reported by", value: (f) => f.tool ?? "", engineer: true },
  { key: "status", label: "Status", value: (f) => findingStatus(f).label,
    render: (f) => <Badge tone={findingStatus(f).tone}>{findingStatus(f).label}</Badge> },
  { key: "first", label: "First seen", value: (f) => f.first_seen, render: (f) => relativeTime(f.first_seen) },
];

function FindingDrawer({ finding, data, onClose }: { finding: Finding; data: SecurityOverview; onClose: () => void }) {
  const held = containmentFor(data.containment, finding.source_address);
  return (
    <SpaceDrawer eyebrow={<><SeverityBadge severity={finding.severity} /> Finding · {finding.open ? "open" : "closed"}</>}
      title={finding.title} question={`Explain the security finding "${finding.title}" and what it means for us.`} onClose={onClose}>
      <dl className="security-rows">
        <dt>From</dt><dd>{fromRow(finding.source_address, finding.source_is === "inside")}</dd>
        <dt>Against</dt><dd>{finding.target_address ?? "–"}</dd>
        <dt>About</dt>
        <dd>{finding.device ? <a href={thingHref(finding.device.id)}>{finding.device.name ?? "a device"}</a> : "–"}</dd>
        <dt>Reported by</dt><dd>{finding.tool ?? "a security tool"}</dd>
        <dt>Its status there</dt><dd>{finding.status}</dd>
        <dt>First seen</dt><dd>{dateTime(finding.first_seen)}</dd>
        <dt>Last said</dt><dd>{dateTime(finding.last_said)}</dd>
      </dl>
      {finding.case_id && <a href={spaceHref("security", "cases", finding.case_id)}>Open its case</a>}
      {finding.open && !held && (
        <ContainBox findingId={finding.finding_id} address={finding.source_address} inside={finding.source_is === "inside"} data={data} />
      )}
      <p><a href={thingHref(finding.finding_id)}>Everything known about it, with its evidence</a></p>
    </SpaceDrawer>
  );
}

export function FindingsTab({ data, selected }: { data: SecurityOverview; selected?: string; onChanged: () => void }) {
  const { simple } = useWording();
  const [text, setText] = useState("");
  const [which, setWhich] = useState<"open" | "all">("open");
  const [severity, setSeverity] = useState("");
  const present = useMemo(() => bySeverity([...new Set(data.findings.map((f) => f.severity))].map((s) => ({ severity: s }))), [data.findings]);
  const rows = useMemo(
    () => bySeverity(data.findings.filter((f) => matchesFinding(f, text, which === "open", simple ? "" : severity))),
    [data.findings, text, which, severity, simple],
  );
  const open = data.findings.find((f) => f.finding_id === selected);
  const empty = data.tools.length === 0
    ? "No security tool is connected yet: findings arrive from your SIEM, EDR or SOC." : "No findings match.";
  return (
    <div className={open ? "security-with-drawer" : undefined}>
      <div className="security-table">
        <FindBar value={text} onChange={setText} label="Find a finding, an address, a device" placeholder="Find a finding, an address, a device"
          count={pluralCount(rows.length, "finding")}>
          <SegmentedChoice label="Which findings" value={which} onChange={(v) => setWhich(v as "open" | "all")}
            options={[{ value: "open", label: "Open" }, { value: "all", label: "All" }]} />
          {!simple && (
            <select aria-label="Severity" value={severity} onChange={(e) => setSeverity(e.target.value)}>
              <option value="">Every severity</option>
              {present.map((s) => <option key={s.severity} value={s.severity}>{s.severity}</option>)}
            </select>
          )}
        </FindBar>
        <SpaceTable columns={COLUMNS} rows={rows} rowKey={(f) => f.finding_id} label="Findings" selected={open?.finding_id}
          drawerOpen={Boolean(open)} empty={empty} onOpen={(f) => openHref(spaceHref("security", "findings", f.finding_id))} />
      </div>
      {open && <FindingDrawer key={open.finding_id} finding={open} data={data} onClose={() => openHref(spaceHref("security", "findings"))} />}
    </div>
  );
}
