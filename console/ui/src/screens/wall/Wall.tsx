// The operations wall: what the Dedurar is working right now, and what only a person can do.
import { useState, type ReactNode } from "react";
import { api } from "../../shared/api/client";
import { operatorName, setOperatorName } from "../../shared/api/attribution";
import { useClock } from "../../shared/api/useClock";
import { usePolling } from "../../shared/api/usePolling";
import { useSession } from "../../shared/session/useStores";
import { relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import type { CaseSummary } from "../../incidents/types";
import { cards, layout, viewLine, type PanelKey } from "./figures";
import { ActivityPanel, AtRiskPanel, IncidentsPanel, NeedsPersonPanel, SiteHealthPanel } from "./panels";
import { ReportDialog } from "./ReportDialog";
import type { Advisory, NetworkSnapshot, Overview, PersonalView } from "./types";
import { Welcome } from "./Welcome";
import "./wall.css";

export default function Wall() {
  const session = useSession();
  const [storedName, setStoredName] = useState(operatorName);
  const name = session?.person ?? storedName;
  const now = useClock();
  const [reporting, setReporting] = useState(false);

  const overview = usePolling((signal) => api.overview<Overview>(signal), [], 5000);
  const cases = usePolling((signal) => (name ? api.casesFor<CaseSummary[]>(name, signal) : api.cases<CaseSummary[]>(signal)), [name], 8000);
  const view = usePolling((signal) => (name ? api.lens<PersonalView>(name, signal) : Promise.resolve(undefined)), [name], name ? 30_000 : 0);
  const network = usePolling((signal) => api.network<NetworkSnapshot>(signal), [], 15_000);
  const advisories = usePolling((signal) => api.advisories<Advisory[]>(signal), [], 15_000);

  const rename = (typed: string) => {
    setOperatorName(typed);
    setStoredName(operatorName());
  };
  const resetView = async () => {
    if (!name) return;
    try {
      await api.resetLens(name);
    } catch {
      return; // the view stays as it was
    }
    view.refresh();
    cases.refresh();
  };

  const o = overview.data;
  const personal = view.data?.personal ? view.data : undefined;
  const columns = layout(view.data);
  const panel = (key: PanelKey): ReactNode => {
    switch (key) {
      case "incidents":
        return <IncidentsPanel key={key} cases={cases.data} now={now} />;
      case "needs_person":
        return <NeedsPersonPanel key={key} overview={o} />;
      case "at_risk":
        return <AtRiskPanel key={key} advisories={advisories.data} onReport={() => setReporting(true)} />;
      case "site_health":
        return <SiteHealthPanel key={key} network={network.data} />;
      case "activity":
        return <ActivityPanel key={key} overview={o} now={now} />;
    }
  };

  return (
    <div className={`wall${view.data?.density === "compact" ? " is-compact" : ""}`}>
      <header className="frame-screen-head">
        <p className="frame-eyebrow">{o ? `Live · updated ${relativeTime(o.now, now)}` : "Connecting"}</p>
        <h1>Overview</h1>
        <p className="frame-muted">What the Dedurar is working right now, and what only a person can do.</p>
      </header>
      <Welcome name={name} signedIn={Boolean(session)} onName={rename} />
      {overview.error && <ErrorNotice error={overview.error} onRetry={overview.refresh} />}
      <div className="wall-cards">
        {cards(o).map((card) => {
          const body = (
            <>
              <span className="wall-card-label">{card.label}</span>
              <strong className="wall-card-value mono">{card.value}</strong>
              <span className="wall-card-sub">
                {card.dot && <span className={`wall-dot tone-${card.dot}`} aria-hidden="true" />}
                {card.sub}
              </span>
            </>
          );
          const href = card.opens === "desk" ? "#/incidents" : card.opens === "sent" ? "#/sent" : null;
          return href ? (
            <a key={card.label} className="wall-card" href={href}>
              {body}
            </a>
          ) : (
            <div key={card.label} className="wall-card">
              {body}
            </div>
          );
        })}
      </div>
      {personal && (
        <p className="wall-view-line">
          <Badge tone="info">Your view</Badge> <span>{viewLine(personal)}</span>{" "}
          <button type="button" onClick={resetView}>
            Back to the standard view
          </button>
        </p>
      )}
      <div className="wall-columns">
        <div className="wall-column wall-left">{columns.left.map(panel)}</div>
        <div className="wall-column wall-right">{columns.right.map(panel)}</div>
      </div>
      {reporting && (
        <ReportDialog
          name={name}
          onName={rename}
          onClose={() => setReporting(false)}
          onReported={() => {
            setReporting(false);
            advisories.refresh();
          }}
        />
      )}
    </div>
  );
}
