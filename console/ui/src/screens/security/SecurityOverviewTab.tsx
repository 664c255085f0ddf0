// The security overview: figures, the decisions waiting, open cases, the stacked bar of open
// findings by severity, the tools reporting and, for engineers, how containment is decided.
import { pluralCount, relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { DecisionCards } from "../spaces/shell/DecisionCards";
import { useEstate } from "../spaces/shell/estate";
import { Figures } from "../spaces/shell/Figures";
import { spaceHref } from "../spaces/shell/links";
import { useWording } from "../spaces/shell/useWording";
import { SecurityPanel, SeverityBadge } from "./SecurityPanel";
import { bySeverity, severityTone } from "./securityWords";
import type { SecurityOverview } from "./types";

function SeverityBar({ data }: { data: SecurityOverview }) {
  const rows = bySeverity(data.by_severity).filter((s) => s.open > 0);
  const total = rows.reduce((sum, s) => sum + s.open, 0);
  if (!total) return <p className="space-empty">No open findings.</p>;
  return (
    <>
      <div className="security-bar" role="img" aria-label={rows.map((s) => `${s.open} ${s.severity}`).join(", ")}>
        {rows.map((s) => (
          <span key={s.severity} className={`security-bar-part space-bg-${severityTone(s.severity)}`} style={{ flexGrow: s.open }} />
        ))}
      </div>
      <ul className="security-legend">
        {rows.map((s) => (
          <li key={s.severity}>
            <span className={`security-swatch space-bg-${severityTone(s.severity)}`} aria-hidden="true" /> {s.severity} {s.open}
          </li>
        ))}
      </ul>
    </>
  );
}

export function SecurityOverviewTab({ data, onChanged }: { data: SecurityOverview; onChanged: () => void }) {
  const { simple, say } = useWording();
  const estate = useEstate();
  const c = data.counts;
  const open = data.cases.filter((k) => k.status !== "resolved").slice(0, 6);
  const rules = data.rules;
  return (
    <div className="security-overview">
      <Figures
        figures={[
          { label: say("Being dealt with", "Open cases"), value: c.open_cases, tone: c.open_cases ? "major" : "ok",
            sub: "findings serious enough to work", href: spaceHref("security", "cases") },
          { label: "Open findings", value: c.open_findings, tone: c.serious ? "critical" : c.open_findings ? "minor" : "ok",
            sub: c.serious ? `${c.serious} serious` : "none serious", href: spaceHref("security", "findings") },
          { label: say("Blocks in force", "Containment in force"), value: c.in_force, tone: c.waiting ? "major" : "accent",
            sub: c.waiting ? `${c.waiting} waiting for approval` : "each ends by itself", href: spaceHref("security", "containment") },
          { label: "Weak spots", value: c.weak_spots, tone: c.weak_spots_high ? "major" : c.weak_spots ? "minor" : "ok",
            sub: c.devices_checked ? `${c.devices_clean} of ${pluralCount(c.devices_checked, "device")} meet the guide` : "no device checked yet",
            href: spaceHref("security", "posture") },
        ]}
      />
      <DecisionCards items={(estate.data?.needs_you ?? []).filter((n) => n.domain === "security")}
        onDecided={() => { estate.refresh(); onChanged(); }} />
      <SecurityPanel title={say("Being dealt with", "Open cases")} actions={<a href={spaceHref("security", "cases")}>All cases</a>}>
        {open.length === 0 ? (
          <div className="space-empty">
            <strong>No open cases</strong>
            <p>{`A finding of ${rules.case_severities.join(", ")} severity that is still open becomes a case here.`}</p>
          </div>
        ) : (
          <ul className="security-list">
            {open.map((k) => (
              <li key={k.case_id}>
                <SeverityBadge severity={k.severity} /> <a href={spaceHref("security", "cases", k.case_id)}>{k.title}</a>
                <span className="security-muted"> {k.says} · {relativeTime(k.opened_at)}</span>
              </li>
            ))}
          </ul>
        )}
      </SecurityPanel>
      <SecurityPanel title="Open findings by severity">
        <SeverityBar data={data} />
      </SecurityPanel>
      <SecurityPanel title={say("Where findings come from", "Security tools reporting")}>
        {data.tools.length === 0 ? (
          <div className="space-empty">
            <strong>No security tool is connected</strong>
            <p>Connect your SIEM, EDR or managed SOC: it sends its findings here (OCSF), and the platform turns the serious ones into work.</p>
            <a href="#/connections">Connect a security tool</a>
          </div>
        ) : (
          <ul className="security-list">
            {data.tools.map((t) => (
              <li key={t.source_id}>
                <strong>{t.name}</strong> {pluralCount(t.records, "finding record")}{" "}
                {t.last_at ? <Badge tone={t.quiet ? "minor" : "ok"}>{`last ${relativeTime(t.last_at)}`}</Badge> : <Badge>nothing yet</Badge>}
              </li>
            ))}
          </ul>
        )}
      </SecurityPanel>
      {!simple && (
        <SecurityPanel title="How containment is decided">
          <ul className="security-how">
            <li>An outside address is <strong>blocked at the edge</strong>; one of your own hosts is <strong>cut off from the internet</strong> so it can still be cleaned.</li>
            <li>{`Proposed for ${rules.contain_severities.join(" and ")} findings, for ${rules.hours} hours; every one ends by itself and is read back when it does.`}</li>
            <li>
              {data.settings.edge ? (
                `Applied at ${data.settings.edge}, after a person approves.`
              ) : (
                <>No edge router is named yet: <a href={spaceHref("security", "settings")}>name one</a> so containment can be proposed.</>
              )}
            </li>
          </ul>
        </SecurityPanel>
      )}
    </div>
  );
}
