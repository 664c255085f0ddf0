// A space's header: its mark, label and health badge, the headline, its own action and "Ask",
// and below them the tabs, each with its count in brackets when it has one.
import type { ReactNode } from "react";
import { askAssistant } from "../../knowledge/ThingPage";
import type { Domain, Tone } from "../../../shared/types/tone";
import { Badge } from "../../../shared/widgets/Badge";
import { spaceHref } from "./links";
import { domainLabel } from "./words";

export interface SpaceTab {
  id: string;
  label: string;
  count?: number;
  /** A major or critical tab shows its count in the major colour. */
  tone?: Tone;
}

/** "Cases (3)"; no count, or zero, reads as the label alone. */
export function tabLabel(tab: Pick<SpaceTab, "label" | "count">): string {
  return tab.count ? `${tab.label} (${tab.count})` : tab.label;
}

export function DomainMark({ domain }: { domain: string }) {
  return <span className={`space-mark space-${domain}`} aria-hidden="true" />;
}

export function SpaceHeader({
  domain,
  headline,
  health,
  action,
  tabs = [],
  tab,
}: {
  domain: Domain;
  headline: ReactNode;
  health?: { label: string; tone: Tone };
  /** The space's own action, at the right beside "Ask". */
  action?: ReactNode;
  tabs?: SpaceTab[];
  /** The active tab's id; the first tab when none. */
  tab?: string;
}) {
  const active = tab && tabs.some((t) => t.id === tab) ? tab : tabs[0]?.id;
  return (
    <header className={`space-header space-${domain}`}>
      <div className="space-header-row">
        <div className="space-title">
          <p className="space-label">
            <DomainMark domain={domain} />
            <span>{domainLabel(domain)}</span>
            {health && <Badge tone={health.tone}>{health.label}</Badge>}
          </p>
          <h1 className="space-headline voice">{headline}</h1>
        </div>
        <div className="space-actions">
          {action}
          <button type="button" onClick={() => askAssistant("")}>
            Ask
          </button>
        </div>
      </div>
      {tabs.length > 0 && (
        <nav className="space-tabs" aria-label={`${domainLabel(domain)} sections`}>
          {tabs.map((t) => (
            <a
              key={t.id}
              href={spaceHref(domain, t.id === tabs[0].id ? undefined : t.id)}
              aria-current={t.id === active ? "page" : undefined}
              className={`space-tab${t.id === active ? " active" : ""}`}
            >
              {t.label}
              {t.count ? (
                <span className={`space-tab-count${t.tone === "major" || t.tone === "critical" ? " space-text-major" : ""}`}>
                  {` (${t.count})`}
                </span>
              ) : null}
            </a>
          ))}
        </nav>
      )}
    </header>
  );
}
