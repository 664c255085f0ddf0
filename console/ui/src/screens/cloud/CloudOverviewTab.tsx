// The cloud overview: figures, the decisions waiting, drift, setups, resources by type and,
// for engineers, how a cloud change is made.
import type { ReactNode } from "react";
import { pluralCount, relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { DecisionCards } from "../spaces/shell/DecisionCards";
import { useEstate } from "../spaces/shell/estate";
import { Figures } from "../spaces/shell/Figures";
import { spaceHref } from "../spaces/shell/links";
import { useWording } from "../spaces/shell/useWording";
import { plainType, setupState } from "./cloudWords";
import type { CloudOverview } from "./types";

export function CloudPanel({ title, actions, subtitle, children }: { title: string; actions?: ReactNode; subtitle?: string; children: ReactNode }) {
  return (
    <section className="panel" aria-label={title}>
      <header className="panel-head">
        <h2>{title}</h2>
        {actions && <div className="panel-actions">{actions}</div>}
      </header>
      {subtitle && <p className="cloud-muted">{subtitle}</p>}
      <div className="panel-body">{children}</div>
    </section>
  );
}

export function CloudOverviewTab({ data }: { data: CloudOverview }) {
  const { simple, say } = useWording();
  const estate = useEstate();
  const c = data.counts;
  const drifted = data.setups.filter((s) => s.state === "drifted");
  return (
    <div className="cloud-overview">
      <Figures
        figures={[
          { label: say("Running for you", "Setups live"), value: c.live, tone: "ok", sub: `${pluralCount(c.setups, "setup")} in all`, href: spaceHref("cloud", "setups") },
          { label: "Waiting for approval", value: c.waiting, tone: c.waiting ? "major" : undefined, sub: "nothing is made before a yes", href: "#/changes" },
          { label: "Changed by hand", value: c.drifted, tone: c.drifted ? "major" : "ok", sub: "never undone quietly", href: spaceHref("cloud", "setups") },
          {
            label: say("In your cloud", "Resources found"), value: c.resources, tone: c.unmanaged ? "minor" : undefined,
            sub: c.resources ? `${c.unmanaged} not managed here` : "connect an account to see them", href: spaceHref("cloud", "resources"),
          },
        ]}
      />
      {!simple && !data.tool_ready && (
        <p className="cloud-missing-tool">
          OpenTofu is not installed on this server, so cloud changes cannot be planned yet (docs/CLOUD.md; <code>vostrelane doctor</code> says where it looks).
        </p>
      )}
      <DecisionCards items={(estate.data?.needs_you ?? []).filter((n) => n.domain === "cloud")} onDecided={estate.refresh} />
      {drifted.length > 0 && (
        <CloudPanel title="Changed outside the platform" subtitle="Someone changed these in the cloud’s own console. Nothing is put back without asking.">
          <ul className="cloud-list">
            {drifted.map((s) => (
              <li key={s.workspace}>
                <a href={spaceHref("cloud", "setups", s.workspace)}>{s.workspace}</a> <Badge tone="major">drift</Badge>
                {!simple && s.drift && <span className="cloud-muted"> {s.drift.says}</span>}
                <span className="cloud-muted"> {relativeTime(data.drift.find((d) => d.workspace === s.workspace)?.opened_at)}</span>
              </li>
            ))}
          </ul>
        </CloudPanel>
      )}
      <CloudPanel title={say("What we run for you", "Setups")} actions={<a href={spaceHref("cloud", "setups")}>All setups</a>}>
        {data.setups.length === 0 ? (
          <div className="space-empty">
            <strong>Nothing is set up yet</strong>
            <p>Choose what you need (a backup store, a private network, a site connected to the cloud), fill a short form, and see exactly what will be made before anything is.</p>
            <a href={spaceHref("cloud", "new")}>See what can be set up</a>
          </div>
        ) : (
          <ul className="cloud-list">
            {data.setups.slice(0, 6).map((s) => (
              <li key={s.workspace}>
                <a href={spaceHref("cloud", "setups", s.workspace)} className="mono">{s.workspace}</a> <span>{s.label}</span>{" "}
                <Badge tone={setupState(s.state).tone}>{setupState(s.state).label}</Badge>
              </li>
            ))}
          </ul>
        )}
      </CloudPanel>
      <CloudPanel title={say("What is in your cloud", "Resources by type")}>
        {data.by_type.length === 0 ? (
          <div className="space-empty">
            <strong>No cloud account is being read</strong>
            <p>Connect an AWS or Azure account, read-only, and everything already in it appears here, with what nothing manages.</p>
            {!simple && <a href={spaceHref("cloud", "accounts")}>Connect an account</a>}
          </div>
        ) : (
          <ul className="cloud-list">
            {data.by_type.slice(0, 8).map((t) => (
              <li key={t.type}>
                <span className={simple ? "" : "mono"}>{simple ? plainType(t.type) : t.type}</span>{" "}
                {t.unmanaged > 0 && <Badge tone="minor">{`${t.unmanaged} not managed`}</Badge>} <span className="mono">{t.total}</span>
              </li>
            ))}
          </ul>
        )}
      </CloudPanel>
      {!simple && (
        <CloudPanel title="How a cloud change is made">
          <ol className="cloud-how">
            <li>You fill a template’s form; code renders the configuration (nothing is free-typed into it).</li>
            <li>OpenTofu plans it; code classes the plan: creating and changing can be undone, a replacement or a removal always needs a person.</li>
            <li>An approver approves that exact plan; it is applied as approved and read back.</li>
            <li>If it does not hold, the previous settings are applied again.</li>
          </ol>
        </CloudPanel>
      )}
    </div>
  );
}
