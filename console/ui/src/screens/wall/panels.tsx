// The wall's five panels: active incidents, what needs a person, what is at risk,
// each site's health and what the Dedurar did.
import { headline, incidentTone, outcomeTone, teamLabel } from "../../incidents/words";
import { PhaseBadge } from "../../incidents/PhaseBadge";
import type { CaseSummary } from "../../incidents/types";
import { humanise, pluralCount, relativeTime, shortDuration } from "../../shared/text/format";
import { safeHref } from "../../shared/text/safeHref";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { Panel } from "../../shared/widgets/Panel";
import { advisoryCause, advisoryFacts, batteryLine, severityTone, siteHealth } from "./figures";
import type { ActivityItem, Advisory, NetworkSnapshot, Overview } from "./types";

const deskHref = (id: string) => `#/incidents/${encodeURIComponent(id)}`;

function Placeholder({ rows }: { rows: number }) {
  return (
    <div className="wall-placeholder" aria-hidden="true">
      {Array.from({ length: rows }, (_, n) => (
        <div key={n} className="wall-placeholder-row" />
      ))}
    </div>
  );
}

function Subtitle({ children }: { children: string }) {
  return <p className="wall-subtitle">{children}</p>;
}

export function IncidentsPanel({ cases, now }: { cases: CaseSummary[] | undefined; now: number }) {
  const open = (cases ?? []).filter((c) => c.status !== "resolved").slice(0, 8);
  return (
    <Panel title="Active incidents" actions={<a href="#/incidents">All incidents</a>}>
      <Subtitle>Newest first. Tracked ones are degradations held internally until they last.</Subtitle>
      {!cases ? (
        <Placeholder rows={3} />
      ) : open.length === 0 ? (
        <EmptyState title="Nothing open">The Dedurar is watching every source. New incidents appear here as soon as they settle.</EmptyState>
      ) : (
        <ul className="wall-list" aria-label="Active incidents">
          {open.map((c) => (
            <li key={c.id} className={c.in_focus === false ? "wall-faint" : undefined} title={c.in_focus === false ? "Outside your focus" : undefined}>
              <a className="wall-incident" href={deskHref(c.id)}>
                <span className={`wall-bar tone-${incidentTone(c)}`} aria-hidden="true" />
                <span className="wall-incident-what">
                  <strong>{c.root_cause?.statement ? headline(c, ": ") : c.title}</strong>
                  {c.repeat_of && <Badge tone="minor">Repeat</Badge>}
                  <span className="wall-muted">{c.title}</span>
                </span>
                <span className="wall-incident-col">
                  <span>{pluralCount(c.customers, "customer")}</span>
                  <span className="wall-muted">{c.sla_customers ? `${c.sla_customers} SLA` : "no SLA"}</span>
                </span>
                <span className="wall-incident-col">
                  <span>{teamLabel(c.owner)}</span>
                  <span className="wall-muted">{c.suppliers.length ? c.suppliers.join(", ") : c.ticket ? `Ticket ${c.ticket}` : "No ticket yet"}</span>
                </span>
                <span className="wall-incident-col">
                  <PhaseBadge phase={c.phase} />
                  <span className="wall-muted mono">{shortDuration((now - Date.parse(c.opened_at)) / 1000)}</span>
                </span>
              </a>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}

const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export function NeedsPersonPanel({ overview }: { overview: Overview | undefined }) {
  const waiting = (overview?.for_people ?? []).slice(0, 8);
  return (
    <Panel title="Needs a person">
      <Subtitle>Everything else the Dedurar does by itself, day and night.</Subtitle>
      {!overview ? (
        <Placeholder rows={2} />
      ) : waiting.length === 0 ? (
        <p className="wall-muted">Nothing waits for a person right now.</p>
      ) : (
        <ul className="wall-list" aria-label="Needs a person">
          {waiting.map((p, n) => (
            <li key={`${p.item}:${n}`}>
              <a className="wall-waiting" href={p.case_id ? deskHref(p.case_id) : "#/incidents"}>
                <strong>{capitalised(p.item)}</strong>
                <span className="wall-muted">{p.title}</span>
              </a>
            </li>
          ))}
        </ul>
      )}
      {overview && overview.patterns_waiting > 0 && (
        <a className="wall-footer-link" href="#/learned">
          <Badge tone="tracked">{overview.patterns_waiting}</Badge> new log patterns the Dedurar is unsure about
        </a>
      )}
    </Panel>
  );
}

const KIND_ICONS: Record<string, string> = {
  flood: "🌊", storm: "⛈", earthquake: "〰", fire: "🔥", construction: "🚧", power: "⚡", unrest: "📢", vandalism: "✂", other: "•",
};
const advisoryIcon = (a: Advisory) => (a.type === "shared_fate" ? "⛓" : KIND_ICONS[a.kind] ?? KIND_ICONS.other);

function Article({ article }: { article: { url: string; title?: string | null; outlet: string } }) {
  const href = safeHref(article.url);
  const text = article.title || article.url;
  const external = href && /^https?:/i.test(href) ? href : null;
  return (
    <li>
      {external ? (
        <a href={external} target="_blank" rel="noopener noreferrer">
          {text}
        </a>
      ) : (
        <span>{text}</span>
      )}
      {` · ${article.outlet}`}
    </li>
  );
}

export function AtRiskPanel({ advisories, onReport }: { advisories: Advisory[] | undefined; onReport: () => void }) {
  const shown = (advisories ?? []).slice(0, 6);
  return (
    <Panel
      title="At risk"
      actions={
        <button type="button" onClick={onReport}>
          Report what's happening
        </button>
      }
    >
      <Subtitle>What is happening near the network (warnings, people's reports) and links sharing a supplier's fault. Be aware, not a fault.</Subtitle>
      {!advisories ? (
        <Placeholder rows={2} />
      ) : shown.length === 0 ? (
        <p className="wall-muted">Nothing known near the network right now.</p>
      ) : (
        <ul className="wall-list" aria-label="At risk">
          {shown.map((a) => {
            const facts = advisoryFacts(a);
            return (
              <li key={a.key} className="wall-advisory">
                <span className="wall-advisory-icon" aria-hidden="true">
                  {advisoryIcon(a)}
                </span>
                <div>
                  <strong>{a.title}</strong>
                  <p className="wall-muted">{advisoryCause(a)}</p>
                  {(a.battery ?? []).filter((b) => b.outage_expected).map((b) => (
                    <p key={b.site} className="wall-battery">
                      {batteryLine(b)}
                    </p>
                  ))}
                  {(a.articles ?? []).length > 0 && (
                    <ul className="wall-articles">
                      {(a.articles ?? []).slice(0, 3).map((article, n) => (
                        <Article key={n} article={article} />
                      ))}
                    </ul>
                  )}
                  <p className="wall-facts">
                    {facts.startsIn && <span>{facts.startsIn} </span>}
                    <Badge tone={severityTone(a.severity)}>{a.severity.toLowerCase()}</Badge> <span>{a.certainty.toLowerCase()}</span>{" "}
                    {facts.rest.map((part) => (
                      <span key={part}>{part} </span>
                    ))}
                  </p>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </Panel>
  );
}

export function SiteHealthPanel({ network }: { network: NetworkSnapshot | undefined }) {
  return (
    <Panel title="Network health by site" actions={<a href="#/network">Open the 3D view</a>}>
      <Subtitle>Devices answering, degraded or down, as the Dedurar believes the network now.</Subtitle>
      {!network ? (
        <Placeholder rows={3} />
      ) : (
        <ul className="wall-sites" aria-label="Network health by site">
          {siteHealth(network).map((s) => (
            <li key={s.name}>
              <a className={`wall-site tone-${s.tone}`} href="#/network">
                <span className="wall-site-head">
                  <span className={`wall-dot${s.tone === "ok" ? "" : " is-pulsing"}`} aria-hidden="true" />
                  <span>{s.name}</span>
                </span>
                <span className="wall-site-figure">
                  <strong className="mono">{s.up}</strong>/ {s.total} up
                </span>
                <span className="wall-site-bar" aria-hidden="true">
                  <span style={{ width: `${s.fill}%` }} />
                </span>
                <span className="wall-muted">{s.words}</span>
              </a>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}

const ACTIVITY_ICONS: Record<string, string> = {
  ticket_open: "🎫", supplier_log: "☎", supplier_chase: "☎", supplier_update: "☎", customer_update: "✉", service_restored: "✓", case_resolved: "✓",
};

function ActivityIcon({ item }: { item: ActivityItem }) {
  const icon = ACTIVITY_ICONS[item.kind];
  if (icon) return <span className="wall-activity-icon" aria-hidden="true">{icon}</span>;
  return <span className={`wall-dot tone-${item.actor.startsWith("human") ? "info" : "accent"}`} aria-hidden="true" />;
}

export function ActivityPanel({ overview, now }: { overview: Overview | undefined; now: number }) {
  const items = (overview?.activity ?? []).slice(0, 24);
  return (
    <Panel title="Dedurar activity">
      <Subtitle>What it just did, in order.</Subtitle>
      {!overview ? (
        <Placeholder rows={4} />
      ) : items.length === 0 ? (
        <p className="wall-muted">No activity yet.</p>
      ) : (
        <ul className="wall-activity" aria-label="Dedurar activity" tabIndex={0}>
          {items.map((item) => (
            <li key={item.id}>
              <ActivityIcon item={item} />
              <div>
                <span>{item.label}</span>{" "}
                {item.outcome === "draft" && <Badge tone={outcomeTone("draft")}>Draft</Badge>}
                {item.outcome === "assisted" && <Badge tone="info">For a person</Badge>}
                <p className="wall-muted">{[item.detail ? humanise(item.detail) : "", item.title ?? ""].filter(Boolean).join(" · ")}</p>
              </div>
              <span className="wall-muted wall-when">{relativeTime(item.at, now)}</span>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}
