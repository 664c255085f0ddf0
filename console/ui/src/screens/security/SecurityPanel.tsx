// A titled block of the security space, with an optional subtitle and actions.
import type { ReactNode } from "react";
import { severityTone } from "./securityWords";

export function SecurityPanel({ title, subtitle, actions, children }: { title: string; subtitle?: string; actions?: ReactNode; children: ReactNode }) {
  return (
    <section className="panel" aria-label={title}>
      <header className="panel-head">
        <h2>{title}</h2>
        {actions && <div className="panel-actions">{actions}</div>}
      </header>
      {subtitle && <p className="security-muted">{subtitle}</p>}
      <div className="panel-body">{children}</div>
    </section>
  );
}

export function SeverityBadge({ severity }: { severity: string | null | undefined }) {
  return <span className={`badge tone-${severityTone(severity)}`}>{severity || "unknown"}</span>;
}
