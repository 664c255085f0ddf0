// "Conflicting truths": every contested fact, each value with who says it, the value believed
// and why, and the correction staged for the tools that hold another value.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { humanise, relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { splitFocus } from "./knowledgeRules";
import { changeHref, graphHref } from "./links";
import "./learned.css";

interface Said {
  tool?: string;
  person?: string;
  reliability: number | null;
}

interface FactValue {
  fact_id: string;
  shown: string;
  said: Said[];
  newest: string | null;
  confidence: number | null;
}

export interface Fact {
  subject_id: string;
  subject: string;
  kind: string;
  attribute: string;
  tools: string[];
  values: FactValue[];
  truth: { fact_id: string | null; rule: string; why: string };
  stale: string[];
}

interface Staged {
  staged: { how: string; action: string; change: string }[];
  open: string[];
  left: { why: string }[];
}

const RULES: Record<string, string> = {
  settled_by_a_person: "Settled by a person",
  evidence_clear: "The evidence is clear",
  newer_observation: "The newer record",
  undecided: "Undecided: a person decides",
};

const percent = (n: number | null | undefined) => (n == null ? "–" : `${Math.round(n * 100)}%`);

function FactPanel({ fact, engineer }: { fact: Fact; engineer: boolean }) {
  const [staging, setStaging] = useState(false);
  const [result, setResult] = useState<Staged | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const believed = fact.values.find((v) => v.fact_id === fact.truth.fact_id);
  const label = `${fact.subject} · ${humanise(fact.attribute)}`;

  const stage = async () => {
    setStaging(true);
    setFailure(null);
    try {
      setResult(await api.stage<Staged>(fact.subject_id, fact.attribute, {}));
    } catch (error) {
      setFailure(error);
    } finally {
      setStaging(false);
    }
  };

  return (
    <Panel
      title={
        <>
          <a href={graphHref(fact.subject_id)}>{fact.subject}</a> · {humanise(fact.attribute)}
        </>
      }
      actions={fact.stale.length > 0 && <Badge tone="minor">Drift</Badge>}
    >
      <section aria-label={label} className="conflict">
        <p className="frame-muted">
          {humanise(fact.kind)} known to {fact.tools.join(" and ")} · <a href={graphHref(fact.subject_id)}>In the graph</a>
        </p>
        {believed && fact.stale.length > 0 && (
          <p>
            Expected (believed) <Badge tone="ok">{believed.shown}</Badge>{" "}
            {fact.stale.map((tool) => (
              <span key={tool}>
                Live in {tool} <Badge tone="minor">{fact.values.find((v) => v.said.some((s) => s.tool === tool))?.shown}</Badge>{" "}
              </span>
            ))}
          </p>
        )}
        <table>
          <thead>
            <tr>
              <th>Value</th>
              <th>Said by</th>
              <th>Last said</th>
              {engineer && <th>Tool’s reliability</th>}
              {engineer && <th>Believed</th>}
            </tr>
          </thead>
          <tbody>
            {fact.values.map((v) => (
              <tr key={v.fact_id}>
                <td>{v === believed ? <strong>{v.shown}</strong> : v.shown}</td>
                <td>{v.said.map((s) => s.tool ?? s.person).join(", ")}</td>
                <td>{relativeTime(v.newest)}</td>
                {engineer && <td>{v.said.map((s) => percent(s.reliability)).join(", ")}</td>}
                {engineer && <td>{percent(v.confidence)}</td>}
              </tr>
            ))}
          </tbody>
        </table>
        <p>
          <Badge tone={believed ? "ok" : "minor"}>{RULES[fact.truth.rule] ?? humanise(fact.truth.rule)}</Badge>
          {believed && <> Believed: {believed.shown}</>} <span className="voice">{fact.truth.why}</span>
        </p>
        {fact.stale.length > 0 && (
          <>
            <p>
              To correct: {fact.stale.join(", ")}. A system of record is never written; its owner is told, through a change
              you approve.
            </p>
            <button type="button" onClick={() => void stage()} disabled={staging}>
              {staging ? "Staging…" : "Stage the correction"}
            </button>
          </>
        )}
        {failure != null && <ErrorNotice error={failure} />}
        {result && (
          <ul className="conflict-staged" aria-label={`Staged for ${label}`}>
            {result.staged.map((s) => (
              <li key={s.change}>
                {s.how === "write" ? "A correction is staged" : "A message to the owner is staged"} in the Commit Deck (
                {humanise(s.action)}): it waits for a yes, and can be undone. <a href={changeHref(s.change)}>Open it</a>
              </li>
            ))}
            {result.open.map((id) => (
              <li key={id}>
                A correction is already open. <a href={changeHref(id)}>Open it</a>
              </li>
            ))}
            {result.left.map((l) => (
              <li key={l.why}>For a person: {l.why}</li>
            ))}
          </ul>
        )}
      </section>
    </Panel>
  );
}

export function ConflictsScreen({ focus, engineer }: { focus?: string; engineer: boolean }) {
  const facts = usePolling((s) => api.truths<Fact[]>(s), [], 20_000);
  const wanted = focus ? splitFocus(focus) : null;
  const isFocus = (f: Fact) => wanted != null && f.subject_id === wanted.subject && f.attribute === wanted.attribute;
  const ordered = [...(facts.data ?? [])].sort((a, b) => Number(isFocus(b)) - Number(isFocus(a)));
  return (
    <div className="learned">
      <header>
        <p className="frame-eyebrow">Knowledge</p>
        <h1>Conflicting truths</h1>
        <p className="frame-muted">
          {engineer
            ? "Every contested fact, each value with the tool that says it, when it last said it and that tool’s reliability for it. The reading is made by code: a person’s word, then clear evidence, then the newer record; otherwise a person decides. Corrections are staged as changes; systems of record are never written."
            : "Where your tools say different things about the same thing, which one Vostrelane believes and why, and how it gets corrected."}
        </p>
      </header>
      {facts.loading && <LoadingLine />}
      {facts.error && <ErrorNotice error={facts.error} onRetry={facts.refresh} />}
      {facts.data?.length === 0 && (
        <EmptyState title="The tools agree">
          Nothing the connected tools say contradicts anything else. When two disagree, it appears here and in the Pulse.
        </EmptyState>
      )}
      {ordered.map((f) => (
        <FactPanel key={`${f.subject_id}:${f.attribute}`} fact={f} engineer={engineer} />
      ))}
    </div>
  );
}
