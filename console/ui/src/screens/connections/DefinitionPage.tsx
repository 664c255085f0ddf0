// A definition's own page: every request it can send and what it makes of the
// answers, a form to connect (or try) it, and, for a proposed version, the decision.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { ApproveVersion } from "./ApproveVersion";
import { DefinitionConnect } from "./DefinitionConnect";
import { makesLine, pageSubtitle } from "./definitionWords";
import type { Definition, TrialReport, VersionContent } from "./types";

export function DefinitionPage({ adapter, version, listed, admin, onBack, onChanged }: {
  adapter: string; version: number; listed: Definition | undefined; admin: boolean; onBack: () => void; onChanged: () => void;
}) {
  const content = usePolling((signal) => api.definitionVersion<VersionContent>(adapter, version, signal), [adapter, version], 0);
  const [report, setReport] = useState<TrialReport | null>(null);
  // Kept after the decision, so that its answer stays in view.
  const [decided, setDecided] = useState(false);
  const back = <button type="button" className="link-button" onClick={onBack}>Back</button>;
  if (content.loading) return <>{back}<LoadingLine /></>;
  if (!content.data) return <>{back}<ErrorNotice error={content.error} onRetry={content.refresh} /></>;
  const shown = content.data;
  const name = String(shown.definition.name ?? listed?.name ?? adapter);
  const approved = shown.status === "approved";
  const problems = shown.problems.length > 0 || (report !== null && !report.ok);
  const onDecided = () => {
    setDecided(true);
    content.refresh();
    onChanged();
  };
  return (
    <section aria-label={name} className="definition-page">
      {back}
      <h2>{name}</h2>
      <p className="definition-subtitle">{pageSubtitle(shown.version, approved, listed?.tested_against ?? null)}</p>
      {listed?.about && <p>{listed.about}</p>}
      <section aria-label="What this definition does">
        <h3>What this definition does</h3>
        <p> It only reads. These are all the requests it can send:</p>
        <ul className="definition-requests">
          {shown.summary.requests.map((r, n) => (
            <li key={n}>
              <Badge tone={r.method === "POST" ? "minor" : "neutral"}>{r.method}</Badge> <span className="mono">{r.path}</span>{" "}
              {r.says} <span className="definition-for">{`for ${r.for}`}</span>
            </li>
          ))}
        </ul>
        {shown.summary.posts > 0 && (
          <p>A POST here is a question, not a change: the tool’s API takes its queries that way, and the body is fixed by the definition. Whoever approves confirms that.</p>
        )}
        <p>What it makes of what it reads:</p>
        <ul>
          {shown.summary.makes.map((make) => <li key={make.stream}>{makesLine(make)}</li>)}
        </ul>
      </section>
      <DefinitionConnect adapter={adapter} version={shown.version} approved={approved} admin={admin} onReport={setReport} onConnected={onChanged} />
      {(shown.status === "proposed" || decided) && (
        <ApproveVersion adapter={adapter} version={shown.version} hash={shown.hash} problems={problems} admin={admin} onDecided={onDecided} />
      )}
    </section>
  );
}
