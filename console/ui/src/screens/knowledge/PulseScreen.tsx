// The Pulse: one stream of what happened across the spaces, newest first, through the lens.
import { useState } from "react";
import { knowledgeApi } from "../../shared/api/knowledgeClient";
import { usePolling } from "../../shared/api/usePolling";
import { dateTime } from "../../shared/text/format";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { SideDrawer } from "../../shared/widgets/SideDrawer";
import { askAssistant } from "./ThingPage";
import { consoleRoute, PULSE_FILTERS, pulseCounts, pulseMatches, type PulseFilter, type PulseItem } from "./knowledgeRules";
import "./learned.css";

const KIND_LABEL: Record<string, string> = {
  signal: "Case", contradiction: "Conflicting truths", held: "What I don't know", waiting: "Waiting for a yes",
  run: "Change", drift: "Drift", organ: "Tool",
};
const DOT: Record<string, string> = { major: "major", attention: "minor", info: "neutral", ok: "ok" };

const Dot = ({ severity }: { severity: string }) => <span className={`pulse-dot tone-${DOT[severity] ?? "neutral"}`} aria-hidden="true" />;

/** Unknowns not already said in the item's words. */
const unsaid = (item: PulseItem) => item.not_known.filter((n) => !item.says.includes(n));

export function PulseScreen({ lens, engineer }: { lens?: string; engineer: boolean }) {
  const lenses = usePolling((s) => knowledgeApi.lenses<{ id: string; label: string }[]>(s), [], 300_000);
  const lensLabel = lenses.data?.find((l) => l.id === lens)?.label;
  const stream = usePolling(
    (s) => knowledgeApi.pulse<{ items: PulseItem[]; needs_a_person: number }>({ lens: lens || undefined, days: 14, limit: 200 }, s),
    [lens],
    10_000,
  );
  const [filter, setFilter] = useState<PulseFilter>("all");
  const [open, setOpen] = useState<PulseItem | null>(null);
  const items = stream.data?.items ?? [];
  const counts = pulseCounts(items, stream.data?.needs_a_person ?? 0);
  const shown = items.filter((i) => pulseMatches(filter, i));
  const route = open ? consoleRoute(open.route) : null;
  return (
    <div className="learned">
      <header className="pulse-head">
        <div>
          <p className="frame-eyebrow">Work</p>
          <h1>Pulse</h1>
          <p className="frame-muted">
            {engineer
              ? "The Vovuz Uvidev: cases from every space, tools that disagree, changes held because something is not known, changes waiting, runs, drift and tools that stopped answering, in one time order. Made by code from what is recorded; a lens chooses what comes first."
              : "What is happening across your tools, newest first. Anything that needs you says so."}
          </p>
        </div>
        {lens && <p className="frame-muted">Lens: {lensLabel ?? lens}</p>}
      </header>
      <div className="pulse-filters" role="group" aria-label="Show">
        {PULSE_FILTERS.map((f) => (
          <button key={f.id} type="button" aria-pressed={filter === f.id} onClick={() => setFilter(f.id)}>
            {f.label} <span className="mono">{counts[f.id]}</span>
          </button>
        ))}
      </div>
      {stream.loading && <LoadingLine />}
      {stream.error && <ErrorNotice error={stream.error} onRetry={stream.refresh} />}
      {stream.data && shown.length === 0 &&
        (items.length ? (
          <EmptyState title="Nothing of this kind">Choose All to see the rest of the stream.</EmptyState>
        ) : (
          <EmptyState title="Nothing has happened yet">
            Connect a tool from the Store: what it says, what two tools disagree on and every change will appear here as it
            happens.
          </EmptyState>
        ))}
      <ul className="pulse-items" aria-label="Stream">
        {shown.map((item) => (
          <li key={item.id}>
            <button type="button" className="pulse-item" onClick={() => setOpen(item)}>
              <Dot severity={item.severity} />
              <span className="pulse-item-text">
                <strong>{item.title}</strong>
                <span className="frame-muted">
                  {KIND_LABEL[item.kind] ?? item.kind} · {item.says}
                  {engineer && unsaid(item).length > 0 && ` Not known: ${unsaid(item).join(", ")}.`}
                </span>
              </span>
              <span className="mono frame-muted">
                {dateTime(item.at)}
                {engineer && item.tools.length > 0 && ` · ${item.tools.join(", ")}`}
              </span>
            </button>
          </li>
        ))}
      </ul>
      <SideDrawer open={open != null} onOpenChange={(next) => !next && setOpen(null)} title={open?.title ?? ""}>
        {open && (
          <div className="pulse-drawer">
            <p className="frame-eyebrow">
              <Dot severity={open.severity} /> {KIND_LABEL[open.kind] ?? open.kind}
            </p>
            <p>{open.says}</p>
            {open.kind === "drift" && <p>Drift: a tool no longer holds what was expected</p>}
            <dl>
              <dt>When</dt>
              <dd>{dateTime(open.at)}</dd>
              <dt>From</dt>
              <dd>{open.tools.join(", ") || "–"}</dd>
              <dt>Not known</dt>
              <dd>{open.not_known.join(", ") || "–"}</dd>
            </dl>
            {route && <a href={route}>Open where it is decided</a>}{" "}
            <button type="button" onClick={() => askAssistant(`Tell me about this: ${open.title}`)}>
              Ask about this
            </button>
          </div>
        )}
      </SideDrawer>
    </div>
  );
}
