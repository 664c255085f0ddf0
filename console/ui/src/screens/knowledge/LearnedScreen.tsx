// "What was learned": the log patterns the Dedurar read (teach one), and chronic problems.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { dateTime, humanise, principal } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { TabsWithCounts } from "../../shared/widgets/TabsWithCounts";
import { stripDays, type Reading } from "./knowledgeRules";
import { thingHref } from "./links";
import { TeachDialog } from "./TeachDialog";
import "./learned.css";

export interface Pattern {
  shape_key: string;
  shape: string;
  waiting_for_a_person: boolean;
  applied: Reading | null;
  model_suggested: Reading | null;
  said: { reading: Reading }[];
}

interface Problem {
  subject: string;
  name: string;
  kind: string;
  recorded_at: string;
  window_days: number;
  days: string[];
  incidents: number;
  incident_types: string[];
}

type Filter = "waiting" | "applied" | "all";

const STATE_BADGE = {
  raise: { tone: "major", text: "Raises a problem" },
  clear: { tone: "ok", text: "Clears a problem" },
  info: { tone: "neutral", text: "Not a problem" },
} as const;

function ReadingLine({ reading, model }: { reading: Reading; model: boolean }) {
  const badge = STATE_BADGE[reading.state];
  return (
    <p className="learned-reading">
      {model && <span className="frame-muted">Model's guess, not applied: </span>}
      <Badge tone={badge.tone}>{badge.text}</Badge> {humanise(reading.event_type)} · {humanise(reading.probable_cause)}
      {reading.state !== "info" && (
        <>
          {" "}
          <Badge tone="minor">Impact: {humanise(reading.impact)}</Badge>
        </>
      )}
      {reading.confidence != null && reading.by?.startsWith("agent:") && (
        <span className="mono"> model {Math.round(reading.confidence * 100)}%</span>
      )}
      {reading.explanation && <span className="voice"> {reading.explanation}</span>}
    </p>
  );
}

function PatternRow({ pattern, onTeach }: { pattern: Pattern; onTeach: () => void }) {
  const shown = pattern.applied ?? pattern.model_suggested;
  const by = pattern.applied?.by ?? "";
  return (
    <li className="learned-pattern">
      <div className="learned-pattern-main">
        <code className="mono">{pattern.shape}</code>
        {shown && <ReadingLine reading={shown} model={!pattern.applied} />}
        {pattern.said.length > 0 && (
          <p className="frame-muted">
            Also said: {pattern.said.map((s) => `${principal(s.reading.by)}: ${humanise(s.reading.probable_cause)}`).join(" · ")}
          </p>
        )}
      </div>
      <div className="learned-pattern-side">
        {pattern.waiting_for_a_person ? (
          <Badge tone="major">Waiting for a person</Badge>
        ) : by.startsWith("human:") ? (
          <Badge tone="info">Taught by {principal(by)}</Badge>
        ) : (
          <Badge tone="tracked">Read by the model</Badge>
        )}
        <button type="button" onClick={onTeach} aria-label={`${pattern.applied ? "Correct" : "Teach"}: ${pattern.shape}`}>
          {pattern.applied ? "Correct" : "Teach"}
        </button>
      </div>
    </li>
  );
}

function Patterns() {
  const patterns = usePolling((s) => api.patterns<Pattern[]>(s), [], 15_000);
  const [filter, setFilter] = useState<Filter>("waiting");
  const [teaching, setTeaching] = useState<Pattern | null>(null);
  const all = patterns.data ?? [];
  const waiting = all.filter((p) => p.waiting_for_a_person);
  const applied = all.filter((p) => !p.waiting_for_a_person);
  const shown = filter === "waiting" ? waiting : filter === "applied" ? applied : all;
  return (
    <section aria-label="Learned log patterns">
      <p className="frame-eyebrow">Knowledge</p>
      <h1>Learned log patterns</h1>
      <p className="frame-muted">
        Devices say things no parser knows. The Dedurar reads a recurring line once into the standard alarm model and keeps
        that reading as knowledge; from then on code recognises it with no AI call. Unsure readings wait for a person, and a
        person's reading is believed over the model's.
      </p>
      <SegmentedChoice<Filter>
        label="Which patterns"
        value={filter}
        onChange={setFilter}
        options={[
          { value: "waiting", label: `Waiting for a person (${waiting.length})` },
          { value: "applied", label: `Applied (${applied.length})` },
          { value: "all", label: `All (${all.length})` },
        ]}
      />
      {patterns.loading && <LoadingLine />}
      {patterns.error && <ErrorNotice error={patterns.error} onRetry={patterns.refresh} />}
      {patterns.data && shown.length === 0 && (
        <EmptyState title="Nothing here">
          {filter === "waiting" ? "The Dedurar is confident about every pattern it has seen." : "No patterns learned yet."}
        </EmptyState>
      )}
      <ul className="learned-patterns" aria-label="Patterns">
        {shown.map((p) => (
          <PatternRow key={p.shape_key} pattern={p} onTeach={() => setTeaching(p)} />
        ))}
      </ul>
      {teaching && (
        <TeachDialog
          pattern={teaching}
          onClose={() => setTeaching(null)}
          onTaught={() => {
            setTeaching(null);
            patterns.refresh();
          }}
        />
      )}
    </section>
  );
}

function Problems() {
  const problems = usePolling((s) => api.problems<Problem[]>(s), [], 60_000);
  const now = Date.now();
  return (
    <section aria-label="Chronic problems">
      <p className="frame-eyebrow">Knowledge</p>
      <h1>Chronic problems</h1>
      <p className="frame-muted">
        The same place failing on several days of the last week (3 of 7 by default): one problem record instead of a stream
        of unrelated daily tickets. An incident restores service; a problem removes the cause.
      </p>
      {problems.loading && <LoadingLine />}
      {problems.error && <ErrorNotice error={problems.error} onRetry={problems.refresh} />}
      {problems.data?.length === 0 && (
        <EmptyState title="No chronic problems">No place has had incidents on 3 of the last 7 days.</EmptyState>
      )}
      {problems.data?.map((p) => {
        const failing = new Set(p.days);
        return (
          <Panel key={p.subject} title={<a href={thingHref(p.subject)}>{p.name}</a>}>
            <p className="frame-muted">
              {humanise(p.kind)} · recorded {dateTime(p.recorded_at)}
            </p>
            <ol className="learned-strip" aria-label={`Days with incidents at ${p.name}`}>
              {stripDays(p.window_days, now).map((day) => (
                <li key={day} title={day} className={failing.has(day) ? "failing" : undefined}>
                  <span className="visually-hidden">{day}{failing.has(day) ? ": incidents" : ""}</span>
                </li>
              ))}
            </ol>
            <p>
              <Badge tone="critical">
                {p.days.length} {p.days.length === 1 ? "day" : "days"} of {p.window_days}
              </Badge>{" "}
              <Badge tone="neutral">
                {p.incidents} {p.incidents === 1 ? "incident" : "incidents"}
              </Badge>{" "}
              {p.incident_types.map((t) => (
                <Badge key={t} tone="accent">
                  {t}
                </Badge>
              ))}
            </p>
          </Panel>
        );
      })}
    </section>
  );
}

export function LearnedScreen({ tab, onTab }: { tab: "patterns" | "problems"; onTab: (tab: "patterns" | "problems") => void }) {
  return (
    <div className="learned">
      <TabsWithCounts
        label="What was learned"
        value={tab}
        onChange={(next) => onTab(next === "problems" ? "problems" : "patterns")}
        tabs={[
          { id: "patterns", label: "Kinds of message learned", content: <Patterns /> },
          { id: "problems", label: "What keeps failing", content: <Problems /> },
        ]}
      />
    </div>
  );
}
