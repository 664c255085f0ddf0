// The incident desk: the incidents on the left, the whole picture of the chosen one on the right.
// It stays mounted while the person moves between incidents, so the list keeps its filters.
import { useEffect, useMemo, useState } from "react";
import { api } from "../../shared/api/client";
import { operatorName, setOperatorName } from "../../shared/api/attribution";
import { useClock } from "../../shared/api/useClock";
import { usePolling } from "../../shared/api/usePolling";
import { useSession } from "../../shared/session/useStores";
import { clockTime, dayAndMonth, humanise, money, pluralCount, principal, shortDuration, shortId } from "../../shared/text/format";
import { safeHref } from "../../shared/text/safeHref";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { JsonViewer } from "../../shared/widgets/JsonViewer";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Modal } from "../../shared/widgets/Modal";
import { Panel } from "../../shared/widgets/Panel";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { TabsWithCounts } from "../../shared/widgets/TabsWithCounts";
import { ReviewTab } from "../../cases/ReviewTab";
import { SentTab } from "../../cases/SentTab";
import { changeHref } from "../../changes/links";
import { RouterCard } from "../../changes/RouterCard";
import { StatusBadge } from "../../changes/StatusBadge";
import type { Change } from "../../changes/types";
import { CHART_WIDTH, draftText, hoverCardPlacement, pathLayout, supplierProgress, timelineSpan, timelineX } from "../../incidents/desk";
import { PhaseBadge } from "../../incidents/PhaseBadge";
import type { CaseDetail, CaseSummary, TimelineEvent, TrailItem } from "../../incidents/types";
import { VerdictWidget } from "../../incidents/Verdict";
import {
  decisionWords, domainLabel, EVENT_TYPES, eventType, gapText, headline, impactWords, incidentTone, outcomeTone, priorityTone, teamLabel,
} from "../../incidents/words";
import "./incidents.css";

type Filter = "open" | "focus" | "ticketed" | "tracked" | "restored" | "resolved";

const FILTERS: [Filter, string, (c: CaseSummary) => boolean][] = [
  ["open", "Open", (c) => c.status !== "resolved"],
  ["focus", "Your focus", (c) => c.status !== "resolved" && c.in_focus === true],
  ["ticketed", "Ticketed", (c) => c.status !== "resolved" && Boolean(c.on_a_ticket)],
  ["tracked", "Tracked", (c) => c.phase === "tracked"],
  ["restored", "Restored", (c) => c.phase === "restored"],
  ["resolved", "Resolved", (c) => c.status === "resolved"],
];

const deskHref = (id: string, tab?: string) => `#/incidents/${encodeURIComponent(id)}${tab ? `?tab=${tab}` : ""}`;
const shownInAddress = () => {
  const match = /^#\/incidents\/([^?/]+)/.exec(location.hash);
  try {
    return match ? decodeURIComponent(match[1]) : undefined;
  } catch {
    return undefined; // a hand-typed address that is not percent-encoded properly
  }
};
const ago = (when: string, now: number) => shortDuration(Math.max(0, (now - Date.parse(when)) / 1000));

function matches(c: CaseSummary, text: string): boolean {
  if (!text) return true;
  const hay = [c.title, c.root_cause?.name ?? "", c.ticket ?? "", c.suppliers.join(" ")].join(" ").toLowerCase();
  return hay.includes(text.toLowerCase());
}

function IncidentList({ cases, error, loading, retry, shown, now }: {
  cases: CaseSummary[] | undefined; error: Error | undefined; loading: boolean; retry: () => void; shown: string | undefined; now: number;
}) {
  const [filter, setFilter] = useState<Filter>("open");
  const [text, setText] = useState("");
  const all = cases ?? [];
  const offerFocus = all.some((c) => c.in_focus !== undefined);
  const chosen = FILTERS.find(([key]) => key === filter)!;
  const listed = all.filter(chosen[2]).filter((c) => matches(c, text.trim()));

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const target = event.target as HTMLElement | null;
      if (target && (target.closest("input, textarea, select, [contenteditable='true']") || event.ctrlKey || event.metaKey || event.altKey)) return;
      if (event.key !== "j" && event.key !== "k") return;
      // The address moves before the page redraws, so a quick second press steps from the address.
      const current = shownInAddress() ?? shown;
      const at = listed.findIndex((c) => c.id === current);
      const next = event.key === "j" ? Math.min(listed.length - 1, at + 1) : Math.max(0, at - 1);
      if (listed[next] && listed[next].id !== current) location.hash = deskHref(listed[next].id);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [listed, shown]);

  return (
    <aside className="desk-list" aria-label="Incidents">
      <h1>
        Incidents <span className="frame-muted">{pluralCount(listed.length, "case")}</span>
      </h1>
      <SegmentedChoice
        label="Which incidents"
        value={filter}
        onChange={setFilter}
        options={FILTERS.filter(([key]) => key !== "focus" || offerFocus).map(([value, label, test]) => ({
          value, label: `${label} ${all.filter(test).length}`,
        }))}
      />
      <input type="search" aria-label="Filter by cause, ticket, supplier" placeholder="Filter by cause, ticket, supplier" value={text}
        onChange={(e) => setText(e.target.value)} />
      {loading && (
        <ul className="desk-rows" aria-hidden="true">
          {[0, 1, 2, 3].map((n) => <li key={n} className="desk-row placeholder" />)}
        </ul>
      )}
      {error && !cases && <ErrorNotice error={error} onRetry={retry} />}
      {cases && listed.length === 0 && (
        <EmptyState title="No incidents here">Nothing matches this view. Degradations that have not lasted are under “Tracked”.</EmptyState>
      )}
      <ul className="desk-rows">
        {listed.map((c) => {
          const tone = incidentTone(c);
          return (
            <li key={c.id} className={`desk-row${c.id === shown ? " shown" : ""}${c.in_focus === false ? " out-of-focus" : ""}`}
              title={c.in_focus === false ? "Outside your focus (your view)" : undefined}>
              <a href={deskHref(c.id)} aria-current={c.id === shown ? "page" : undefined}>
                <span className={`desk-dot tone-${tone}${tone === "critical" ? " glow" : ""}`} aria-hidden="true" />
                <span className="desk-row-text">
                  <strong>{headline(c)}</strong>
                  <span className="desk-row-title">{c.title}</span>
                  <span className="desk-row-badges">
                    <PhaseBadge phase={c.phase} />
                    {c.sla_customers > 0 && <Badge tone="critical">{c.sla_customers} SLA</Badge>}
                    {c.repeat_of && <Badge tone="minor">Repeat</Badge>}
                  </span>
                </span>
                <span className="desk-row-side" title={teamLabel(c.owner)}>
                  {c.customers} cust. · {ago(c.opened_at, now)}
                </span>
              </a>
            </li>
          );
        })}
      </ul>
      <p className="desk-keys frame-muted">
        <kbd>j</kbd> <kbd>k</kbd> to move between incidents
      </p>
    </aside>
  );
}

function FaultPath({ detail }: { detail: CaseDetail }) {
  const elements = pathLayout(detail.path);
  const owned = detail.path.filter((h) => h.kind === "link" && h.owner && h.owner !== "ours");
  const stateTone = (state: string | null) => (state === "down" ? "critical" : state === "degraded" ? "minor" : "ok");
  return (
    <Panel title="Fault path">
      <p className="frame-muted">From the core to the cause and on to who is hit: state and events at each hop, and who owns each segment.</p>
      <ol className="fault-path">
        {elements.map((e, n) => {
          if (e.type === "connector") {
            const hop = e.hop;
            const down = hop?.state === "down";
            const last = n === elements.length - 1;
            return (
              <li key={n} className={`path-connector tone-${stateTone(hop?.state ?? null)}${down ? " down" : ""}`}
                title={hop?.owner && hop.owner !== "ours" ? `Circuit bought from ${hop.owner}` : undefined}>
                <span className="path-line" aria-hidden="true">{!down && !last && <span className="path-dot" />}</span>
                {hop && (
                  <span className="path-label">
                    {hop.name}
                    {hop.role === "cause" && <span className="toned tone-critical"> {down ? "cut" : "cause"}</span>}
                  </span>
                )}
              </li>
            );
          }
          const hop = e.hop;
          if (e.type === "impact")
            return (
              <li key={n} className="path-impact">
                <strong>{hop.customers} customers</strong>
                <span>{hop.seen} seen affected</span>
                <span>{hop.devices_impaired}/{hop.devices} devices impaired</span>
              </li>
            );
          return (
            <li key={n} className={`path-card${hop.role === "cause" ? " cause" : ""}`}>
              <span className={`desk-dot tone-${stateTone(hop.state)}`} aria-hidden="true" />
              <strong>{hop.name}</strong>
              <span className="frame-muted">{hop.site ?? "–"}</span>
              {hop.role === "cause" && <span className="path-tag">CAUSE</span>}
              <span className={`toned tone-${stateTone(hop.state)}`}>
                {humanise(hop.state ?? "up")}
                {hop.events > 0 && ` · ${hop.events} events`}
              </span>
            </li>
          );
        })}
      </ol>
      <p className="path-legend frame-muted">
        <span>Our network</span>
        {owned.map((h) => (
          <span key={h.name}>
            {h.name}: {h.owner}’s circuit
          </span>
        ))}
        <span className="path-legend-note">Hops from the core to who is hit, with the events seen at each.</span>
      </p>
    </Panel>
  );
}

interface Engagement {
  engagement: string;
  party: string;
  decision: string;
  gaps: { required: { says: string }; problem: string; believed: string[] }[];
  why: string;
}

function HeldEngagements({ caseId }: { caseId: string }) {
  const held = usePolling((signal) => api.heldEngagements<Engagement[]>(caseId, signal), [caseId], 10_000);
  if (!held.data?.length) return null;
  return (
    <Panel title="Not engaged yet">
      <p className="frame-muted">Before a supplier is logged with or a customer is told to act, code checks the record it rests on.</p>
      <ul className="desk-list-plain">
        {held.data.map((e, n) => {
          const words = decisionWords(e.decision);
          return (
            <li key={n}>
              <strong>{e.engagement === "supplier" ? `Fault report to ${e.party}` : `Telling ${e.party} to act`}</strong>{" "}
              <Badge tone={words.tone}>{words.label}</Badge>
              <ul>{e.gaps.map((g, i) => <li key={i}>{gapText(g)}</li>)}</ul>
              <p className="frame-muted">{e.why}</p>
            </li>
          );
        })}
      </ul>
    </Panel>
  );
}

interface Gaps {
  decision: string | null;
  gaps: { required: { says: string }; problem: string; believed: string[] }[];
  why: string | null;
}

function CaseChanges({ caseId }: { caseId: string }) {
  const changes = usePolling((signal) => api.inlayCaseChanges<Change[]>(caseId, signal), [caseId], 6000);
  const gaps = usePolling((signal) => api.inlayGaps<Gaps>(caseId, signal), [caseId], 6000);
  const [first, ...rest] = changes.data ?? [];
  const held = gaps.data?.decision && gaps.data.decision !== "proceed" ? gaps.data : null;
  return (
    <>
      {held && (
        <Panel title="What the Vivad could not confirm" actions={<Badge tone={decisionWords(held.decision!).tone}>{decisionWords(held.decision!).label}</Badge>}>
          <p className="frame-muted">Before a fix is planned, code checks the facts it would rest on. It does not act around a doubt.</p>
          <ul>{held.gaps.map((g, i) => <li key={i}>{gapText(g)}</li>)}</ul>
          {held.why && <p>{held.why}</p>}
          {held.decision === "ask_human" && <p>The question is in the bell for the people whose role may correct records.</p>}
        </Panel>
      )}
      {first && (first.preview ? <RouterCard change={first} onChanged={changes.refresh} /> : <ChangeLine change={first} />)}
      {rest.map((c) => <ChangeLine key={c.change_id} change={c} />)}
    </>
  );
}

function ChangeLine({ change }: { change: Change }) {
  return (
    <p className="desk-change-line">
      <StatusBadge status={change.status} caseId={change.case_id} /> <a href={changeHref(change.change_id)}>{change.says.join("; ")}</a>{" "}
      <span className="frame-muted">{dayAndMonth(change.planned_at)} {clockTime(change.planned_at)}</span>
    </p>
  );
}

interface Factor {
  kind?: string;
  headline?: string;
  event?: string;
  nearest?: { place: string; metres: number };
  where?: string;
  when?: string;
  can_cause?: string[];
  articles?: { url: string; title: string; outlet: string }[];
  severity?: string;
  certainty?: string;
  source?: string;
}

const SEVERITY: Record<string, "critical" | "major" | "minor" | "info" | "neutral"> = {
  extreme: "critical", severe: "major", moderate: "minor", minor: "info",
};

function ExternalFactors({ trail }: { trail: TrailItem[] }) {
  const items = trail.filter((t) => t.kind === "external_factor");
  if (!items.length) return null;
  return (
    <Panel title="External factors">
      <p className="frame-muted">Happening near the cause around the time it began: context for the people working it, not proof.</p>
      <ul className="desk-list-plain">
        {items.map((t) => {
          const f = (t.output ?? {}) as Factor;
          const place = f.nearest ? `${f.nearest.metres} m from ${f.nearest.place}` : f.where ?? "";
          return (
            <li key={t.id}>
              <strong>{f.headline ?? f.event}</strong>{" "}
              <span>
                {place}, {f.when}. May cause {(f.can_cause ?? []).join(", ")}.
              </span>
              <ul className="desk-articles">
                {(f.articles ?? []).slice(0, 3).map((a, n) => {
                  const href = safeHref(a.url);
                  return (
                    <li key={n}>
                      {href ? <a href={href} target="_blank" rel="noopener noreferrer">{a.title}</a> : <span>{a.title}</span>} · {a.outlet}
                    </li>
                  );
                })}
              </ul>
              <span className="desk-badges">
                {f.severity && <Badge tone={SEVERITY[f.severity.toLowerCase()] ?? "neutral"}>{f.severity.toLowerCase()}</Badge>}
                {f.certainty && <Badge>{f.certainty.toLowerCase()}</Badge>}
                {f.source && <span>· from {principal(f.source)}</span>}
                {f.kind && <span>· {humanise(f.kind)}</span>}
              </span>
            </li>
          );
        })}
      </ul>
    </Panel>
  );
}

function ConfidenceRing({ confidence, confirmed }: { confidence: number; confirmed: boolean }) {
  const r = 24;
  const circumference = 2 * Math.PI * r;
  const tone = confirmed ? "ok" : confidence >= 0.5 ? "minor" : "neutral";
  const mark = (0.8 * 360 - 90) * (Math.PI / 180);
  return (
    <svg width="56" height="56" viewBox="0 0 56 56" role="img" aria-label={`Confidence ${Math.round(confidence * 100)}%`} className={`ring tone-${tone}`}>
      <circle cx="28" cy="28" r={r} className="ring-track" />
      <circle cx="28" cy="28" r={r} className="ring-arc" strokeDasharray={`${circumference * confidence} ${circumference}`} transform="rotate(-90 28 28)" />
      <line x1={28 + (r - 5) * Math.cos(mark)} y1={28 + (r - 5) * Math.sin(mark)} x2={28 + (r + 5) * Math.cos(mark)} y2={28 + (r + 5) * Math.sin(mark)} className="ring-mark" />
      <text x="28" y="32" textAnchor="middle">{Math.round(confidence * 100)}%</text>
    </svg>
  );
}

function DraftDialog({ draft, onClose }: { draft: CaseDetail["drafts"][number] | null; onClose: () => void }) {
  const session = useSession();
  const original = draft ? draftText(draft) : "";
  const [text, setText] = useState(original);
  const [name, setName] = useState("");
  const [answer, setAnswer] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  if (!draft) return null;
  const askName = !session && !operatorName();
  const ready = text.trim() !== "" && (!askName || name.trim() !== "") && !busy;
  const approve = async () => {
    if (askName) setOperatorName(name);
    setBusy(true);
    try {
      const body: Record<string, unknown> = {};
      if (text !== original) body.text = text;
      const sent = await api.approveDraft<{ sent: boolean; why?: string }>(draft.id, body);
      setAnswer(sent.sent ? "Sent on the customer’s ticket." : `Approved and recorded. Not sent: ${sent.why ?? ""}.`);
    } catch (error) {
      setAnswer(error instanceof Error ? error.message : String(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal open onClose={onClose} title={`Approve this ${humanise(draft.kind).toLowerCase()}`}
      description="Sent on the customer’s ticket as you, if writing to the ticketing tool is switched on; otherwise your approval is recorded and it stays a draft.">
      <div className="desk-dialog">
        <label>
          The message
          <textarea rows={6} value={text} onChange={(e) => setText(e.target.value)} />
        </label>
        {askName && (
          <label>
            Your name
            <input value={name} onChange={(e) => setName(e.target.value)} />
          </label>
        )}
        {answer && <p role="status">{answer}</p>}
        <div className="desk-dialog-actions">
          <button type="button" onClick={onClose}>
            {answer ? "Close" : "Cancel"}
          </button>
          {!answer && (
            <button type="button" className="primary" disabled={!ready} onClick={approve}>
              Approve
            </button>
          )}
        </div>
      </div>
    </Modal>
  );
}

function Summary({ detail, now, refresh }: { detail: CaseDetail; now: number; refresh: () => void }) {
  const [draft, setDraft] = useState<CaseDetail["drafts"][number] | null>(null);
  const cause = detail.root_cause;
  const secondary = detail.trail.filter((t) => t.kind === "secondary_impact");
  const due = detail.ticket_due ? Date.parse(detail.ticket_due) : null;
  return (
    <div className="desk-summary">
      {detail.path.length > 0 && <FaultPath detail={detail} />}
      <HeldEngagements caseId={detail.id} />
      <CaseChanges caseId={detail.id} />
      <ExternalFactors trail={detail.trail} />
      <div className="desk-columns">
        <div className="desk-column">
          {detail.phase === "tracked" && due !== null && (
            <Panel title="Tracked internally, not yet a ticket">
              <p>
                A degradation is ticketed only once it lasts. If it is still degraded {due <= now ? "now" : `in ${shortDuration((due - now) / 1000)}`} (
                {clockTime(due)}), the Dedurar opens the ticket and engages whoever the evidence points at. If it clears first, it is resolved
                here and nobody is disturbed.
              </p>
            </Panel>
          )}
          <Panel title="Cause">
            <p className="frame-muted">Ranked by the model on what code measured; checked before it was believed.</p>
            {cause ? (
              <>
                <div className="desk-cause">
                  <ConfidenceRing confidence={cause.confidence ?? 0} confirmed={Boolean(cause.confirmed)} />
                  <p>{cause.statement}</p>
                </div>
                <p className="desk-badges">
                  {cause.incident_type && <Badge tone="accent">{humanise(cause.incident_type)}</Badge>}
                  {cause.cause_class && <Badge>{humanise(cause.cause_class)}</Badge>}
                  <Badge>{[cause.kind, cause.name].filter(Boolean).join(" ")}</Badge>
                  {cause.confirmed ? (
                    <Badge tone="ok">Confirmed ({Math.round((cause.confidence ?? 0) * 100)}% ≥ 80%)</Badge>
                  ) : (
                    <Badge tone="minor">Not confirmed: tier 2 reviews the evidence</Badge>
                  )}
                </p>
                <VerdictWidget what="the cause it found" target="case" id={detail.id} />
              </>
            ) : (
              <p>Not investigated yet: signals are settling.</p>
            )}
          </Panel>
          <Panel title="Who is engaged, and why">
            <p className="frame-muted">Decided by policy from the evidence: one party, once.</p>
            <dl className="desk-facts">
              <dt>Fault located</dt>
              <dd>{domainLabel(detail.domain)}</dd>
              <dt>Owner</dt>
              <dd>{teamLabel(detail.owner)}</dd>
              <dt>Our side</dt>
              <dd>
                {detail.decision.our_side_cleared === true ? (
                  <Badge tone="ok">Cleared by checks</Badge>
                ) : detail.decision.our_side_cleared === false ? (
                  <span title="Our end is checked by our field team while the supplier checks theirs">
                    <Badge tone="major">Not cleared</Badge>
                  </span>
                ) : (
                  "–"
                )}
              </dd>
              <dt>Customer must act</dt>
              <dd>{detail.decision.customer_action ? <Badge tone="info">Yes</Badge> : "No"}</dd>
            </dl>
            {detail.decision.reasons.length ? <ul>{detail.decision.reasons.map((r) => <li key={r}>{r}</li>)}</ul> : <p>No routing decision yet.</p>}
          </Panel>
          {secondary.length > 0 && (
            <Panel title="Consequences elsewhere">
              <p className="frame-muted">Problems this incident causes on other links or at its site: noted on the ticket, not opened as incidents of their own.</p>
              <ul>
                {secondary.map((t) => {
                  const o = (t.output ?? {}) as { relation?: string; name?: string; event?: { probable_cause?: string; text?: string; at?: string } };
                  return (
                    <li key={t.id}>
                      <Badge>{humanise(o.relation ?? "secondary")}</Badge> {o.name ?? "Another link"} · {humanise(o.event?.probable_cause ?? "impact")}{" "}
                      <code>{o.event?.text}</code> {clockTime(o.event?.at ?? t.at)}
                    </li>
                  );
                })}
              </ul>
            </Panel>
          )}
          {detail.supplier_tickets.length > 0 && (
            <Panel title="Suppliers">
              <p className="frame-muted">Logged on their own channel, followed, chased by their agreed times.</p>
              <ul className="desk-list-plain">
                {detail.supplier_tickets.map((t, n) => {
                  const progress = supplierProgress(t);
                  const ackDelay = t.acknowledged_at ? shortDuration((Date.parse(t.acknowledged_at) - Date.parse(t.logged_at)) / 1000) : null;
                  return (
                    <li key={n} className="desk-supplier">
                      <p>
                        <strong>{t.supplier}</strong> {humanise(t.channel)} {t.mode === "assisted" && <Badge tone="info">A person logs it</Badge>}
                        {t.mode === "draft" && <Badge tone="minor">Draft</Badge>} {t.their_ref ? `their ref ${t.their_ref}` : "no reference yet"}
                      </p>
                      <div className="supplier-bar" role="img" aria-label={`${progress.reached} of 4 stages`}>
                        {[0, 1, 2, 3].map((i) => (
                          <span key={i} className={i < progress.reached ? (progress.done ? "tone-ok reached" : "tone-accent reached") : undefined} />
                        ))}
                      </div>
                      <p className="frame-muted">
                        logged {clockTime(t.logged_at)}
                        {t.acknowledged_at && ` · acknowledged ${clockTime(t.acknowledged_at)} (${ackDelay})`}
                        {t.eta && ` · estimated restore ${clockTime(t.eta)}`}
                        {t.chases > 0 && <span className="toned tone-major"> · chased {t.chases}× (level {t.escalation_level})</span>}
                        <span className="desk-right"> {humanise(t.state)} · {ago(t.logged_at, now)}</span>
                      </p>
                      {t.cause && <p>Their cause: {t.cause}</p>}
                    </li>
                  );
                })}
              </ul>
            </Panel>
          )}
        </div>
        <div className="desk-column">
          <Panel title="Impact">
            <div className="desk-figures">
              <div><span>Customers</span><strong>{detail.customers}</strong></div>
              <div><span>Seen affected</span><strong>{detail.customers_seen}</strong></div>
              <div className={detail.sla_customers > 0 ? "toned tone-critical" : undefined}><span>With an SLA</span><strong>{detail.sla_customers}</strong></div>
            </div>
            <p className="frame-muted">
              “Seen affected” were observed impaired; the rest are behind the cause and at risk.
              {detail.customer_tickets > 0 && ` ${pluralCount(detail.customer_tickets, "customer ticket")} linked and worked.`}
            </p>
          </Panel>
          {detail.briefing && (
            <Panel title="Next">
              <p className="frame-muted">The Dedurar keeps working this around the clock.</p>
              <h3>The Dedurar will</h3>
              <ul>
                {detail.briefing.overlay_next.map((a, n) => (
                  <li key={n}>
                    {a.action.charAt(0).toUpperCase() + a.action.slice(1)} {a.due && <span className="mono">{clockTime(a.due)}</span>}
                  </li>
                ))}
              </ul>
              <h3>Only a person can</h3>
              {detail.briefing.for_people.length ? <ul>{detail.briefing.for_people.map((p) => <li key={p}>{p}</li>)}</ul> : <p>Nothing needs a person right now.</p>}
            </Panel>
          )}
          {detail.drafts.length > 0 && (
            <Panel title="Drafts waiting">
              <p className="frame-muted">Sending is off for these channels: a person approves them.</p>
              <ul className="desk-list-plain">
                {detail.drafts.slice(0, 6).map((d) => (
                  <li key={d.id}>
                    <strong>{humanise(d.kind)}</strong> <Badge tone="minor">Draft</Badge>
                    <p className="desk-draft-text">{draftText(d)}</p>
                    <button type="button" onClick={() => setDraft(d)}>
                      Review and approve
                    </button>
                  </li>
                ))}
              </ul>
            </Panel>
          )}
          <Panel title="Cost of judgment">
            <p>
              {pluralCount(detail.models.calls, "model call")}, all masked · {money(detail.models.cost_usd)}
            </p>
          </Panel>
        </div>
      </div>
      <DraftDialog key={draft?.id ?? "none"} draft={draft} onClose={() => { setDraft(null); refresh(); }} />
    </div>
  );
}

const TIMELINE_ROWS = 300;
const secondFormat = new Intl.DateTimeFormat("en-ZA", { timeZone: "Africa/Johannesburg", hour: "2-digit", minute: "2-digit", second: "2-digit", hourCycle: "h23" });
const atSecond = (when: string) => secondFormat.format(Date.parse(when));

function Timeline({ detail }: { detail: CaseDetail }) {
  const [hovered, setHover] = useState<{ event: TimelineEvent; x: number; y: number } | null>(null);
  const hover = hovered?.event ?? null;
  const events = detail.timeline;
  const span = useMemo(() => timelineSpan(detail.opened_at, events), [detail.opened_at, events]);
  const rows = EVENT_TYPES.filter(([key]) => events.some((e) => eventType(e.event_type).key === key));
  const newest = useMemo(() => [...events].sort((a, b) => b.at.localeCompare(a.at)).slice(0, TIMELINE_ROWS), [events]);
  if (!events.length) return <EmptyState title="No events recorded">Signals attach to the case as they arrive.</EmptyState>;
  const height = rows.length * 34 + 30;
  const card = hovered && hoverCardPlacement(hovered.x, hovered.y, height);
  return (
    <>
      <Panel title="Events over time">
        <p className="frame-muted">Each event in the standard alarm model (ITU-T X.733 / TMF642); hollow marks are clears.</p>
        <div className="desk-chart-area">
        <svg viewBox={`0 0 ${CHART_WIDTH} ${height}`} className="desk-chart" role="img" aria-label="Events over time">
          {Array.from({ length: 7 }, (_, i) => {
            const x = 130 + (i * (990 - 130)) / 6;
            return (
              <g key={i}>
                <line x1={x} x2={x} y1={0} y2={rows.length * 34} className="chart-grid" />
                <text x={x} y={height - 8} textAnchor="middle" className="chart-time">{clockTime(span.start + (i * (span.end - span.start)) / 6)}</text>
              </g>
            );
          })}
          {rows.map(([key, label, tone], row) => (
            <g key={key} className={`tone-${tone}`}>
              <text x={8} y={row * 34 + 21} className="chart-label">{label}</text>
              {events.filter((e) => eventType(e.event_type).key === key).map((e) => {
                const x = timelineX(Date.parse(e.at), span);
                const since = e.since && e.since !== e.at ? timelineX(Date.parse(e.since), span) : null;
                return (
                  <g key={e.id} onMouseEnter={() => setHover({ event: e, x, y: row * 34 + 17 })} onMouseLeave={() => setHover(null)}>
                    {since !== null && <rect x={since} y={row * 34 + 13} width={Math.max(1, x - since)} height={8} className="chart-bar" opacity={0.35} />}
                    <circle cx={x} cy={row * 34 + 17} r={hover?.id === e.id ? 6 : 4.5} className={e.problem ? "chart-problem" : "chart-clear"} />
                  </g>
                );
              })}
            </g>
          ))}
        </svg>
        {hover && card && (
          <div className={`chart-card beside-${card.side}`} role="status" style={{ left: card.left, top: card.top }}>
            <Badge tone={impactWords(hover.impact, hover.problem).tone}>{impactWords(hover.impact, hover.problem).label}</Badge>{" "}
            {humanise(hover.probable_cause)} · {atSecond(hover.at)} · {[hover.host, hover.interface].filter(Boolean).join(" · ")}
            <p>{hover.text}</p>
          </div>
        )}
        </div>
      </Panel>
      <Panel title="Every event">
        <table className="desk-table">
          <thead>
            <tr>{["Time", "Where", "What (X.733)", "Impact", "Source", "Says"].map((h) => <th key={h} scope="col">{h}</th>)}</tr>
          </thead>
          <tbody>
            {newest.map((e) => {
              const impact = impactWords(e.impact, e.problem);
              return (
                <tr key={e.id}>
                  <td className="mono">{atSecond(e.at)}</td>
                  <td>{[e.host, e.interface].filter(Boolean).join(" · ")}</td>
                  <td>{eventType(e.event_type).label} / {humanise(e.probable_cause)}</td>
                  <td><Badge tone={impact.tone}>{impact.label}</Badge></td>
                  <td>{e.source}</td>
                  <td className="desk-says" title={e.text ?? undefined}>{e.text}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </Panel>
    </>
  );
}

function Customers({ detail }: { detail: CaseDetail }) {
  const [seenOnly, setSeenOnly] = useState(false);
  const list = detail.customers_list.filter((c) => !seenOnly || c.seen_affected);
  if (!detail.customers_list.length) return <EmptyState title="No customers">The cause has nobody behind it, or impact is still being measured.</EmptyState>;
  return (
    <Panel title={`${pluralCount(detail.customers, "customer")} behind the cause`}>
      <p className="frame-muted">Seen affected: observed impaired during the incident (with that observation as evidence). At risk: behind the cause, not observed.</p>
      <label className="desk-toggle">
        <input type="checkbox" checked={seenOnly} onChange={(e) => setSeenOnly(e.target.checked)} /> Seen affected only
      </label>
      <ul className="desk-customers">
        {list.map((c) => (
          <li key={c.id}>
            <span className={`desk-dot tone-${c.seen_affected ? "critical" : "minor"}`} aria-hidden="true" />
            <a href={`#/thing/${encodeURIComponent(c.id)}`}>{c.name}</a> {c.sla && <Badge tone="critical">SLA</Badge>}{" "}
            <span className="frame-muted">{c.seen_affected ? "seen affected" : "at risk"}</span>
          </li>
        ))}
      </ul>
    </Panel>
  );
}

function EverythingItDid({ trail }: { trail: TrailItem[] }) {
  const [open, setOpen] = useState<string | null>(null);
  return (
    <Panel title="Everything the Dedurar did">
      <p className="frame-muted">In order. Every write to a customer system went through the ticket gateway; nothing changed the network.</p>
      <ul className="desk-trail">
        {trail.map((t) => (
          <li key={t.id}>
            <button type="button" aria-expanded={open === t.id} onClick={() => setOpen(open === t.id ? null : t.id)}>
              <span className="mono">{atSecond(t.at)}</span> {humanise(t.kind)}{" "}
              {t.actor !== "overlay" && <Badge tone="info">{t.actor.replace(/^human:/, "")}</Badge>}{" "}
              <Badge tone={outcomeTone(t.outcome)}>{t.outcome}</Badge>
            </button>
            {open === t.id && (
              <div className="desk-trail-body">
                <h4>Input</h4>
                <JsonViewer value={t.input} />
                <h4>Output</h4>
                <JsonViewer value={t.output} />
              </div>
            )}
          </li>
        ))}
      </ul>
    </Panel>
  );
}

function Incident({ id, tab, now }: { id: string; tab: string; now: number }) {
  const polled = usePolling((signal) => api.case<CaseDetail>(id, signal), [id], 6000);
  const detail = polled.data;
  if (polled.loading) return <LoadingLine text="Loading the incident…" />;
  if (!detail) return polled.error ? <ErrorNotice error={polled.error} onRetry={polled.refresh} /> : null;
  const cause = detail.root_cause;
  const go = (next: string) => location.replace(deskHref(id, next === "summary" ? undefined : next));
  return (
    <section className="desk-incident" aria-label="Incident">
      <p className="desk-header-facts">
        <PhaseBadge phase={detail.phase} />
        {cause?.priority && <Badge tone={priorityTone(cause.priority)}>{humanise(cause.priority)}</Badge>}
        {detail.repeat_of && (
          <a href={deskHref(detail.repeat_of)} className="badge tone-minor">Repeat of {shortId(detail.repeat_of)}</a>
        )}
        <span>opened {dayAndMonth(detail.opened_at)} {clockTime(detail.opened_at)} · {ago(detail.opened_at, now)} ago</span>
        {detail.ticket && <span>ticket {detail.ticket}</span>}
        <span className="mono">VOS-{shortId(detail.id)}</span>
      </p>
      <h2 className="desk-title">{cause?.name ? headline(detail, " • ") : detail.title}</h2>
      <p className="desk-statement">{cause?.statement ?? detail.title}</p>
      <p className="desk-header-actions">
        <a href={`#/map?focus=${encodeURIComponent(detail.id)}`} className="button-like">On the network</a>
        <button type="button" onClick={() => go("sent")}>What was sent</button>
      </p>
      <TabsWithCounts
        label="Incident"
        value={tab}
        onChange={go}
        tabs={[
          { id: "summary", label: "Summary", content: tab === "summary" && <Summary detail={detail} now={now} refresh={polled.refresh} /> },
          { id: "timeline", label: "Timeline", count: detail.timeline.length, content: tab === "timeline" && <Timeline detail={detail} /> },
          { id: "customers", label: "Customers", count: detail.customers, content: tab === "customers" && <Customers detail={detail} /> },
          { id: "review", label: "Review", content: tab === "review" && <ReviewTab caseId={detail.id} /> },
          { id: "trail", label: "Everything it did", count: detail.trail.length, content: tab === "trail" && <EverythingItDid trail={detail.trail} /> },
          { id: "sent", label: "What was sent", count: detail.models.calls, content: tab === "sent" && <SentTab caseId={detail.id} /> },
        ]}
      />
    </section>
  );
}

const TABS = new Set(["summary", "timeline", "customers", "review", "trail", "sent"]);

export default function Incidents({ route }: { route: { id?: string; tab?: string } }) {
  const name = operatorName();
  const cases = usePolling((signal) => (name ? api.casesFor<CaseSummary[]>(name, signal) : api.cases<CaseSummary[]>(signal)), [name], 5000);
  const now = useClock();
  const shown = route.id ?? cases.data?.[0]?.id;
  const tab = route.tab && TABS.has(route.tab) ? route.tab : "summary";
  return (
    <div className="desk">
      <IncidentList cases={cases.data} error={cases.error} loading={cases.loading} retry={cases.refresh} shown={shown} now={now} />
      <div className="desk-main">
        {shown ? (
          <Incident key={shown} id={shown} tab={tab} now={now} />
        ) : (
          cases.data && (
            <EmptyState title="Select an incident">
              The full picture of each incident: cause and evidence, who is engaged, customers, suppliers, and everything the Dedurar did.
            </EmptyState>
          )
        )}
      </div>
    </div>
  );
}
