// A work item: what it is, the conversation with the worker, the steps across the tools and what was kept.
import { useState } from "react";
import { catalogueApi } from "../shared/api/catalogueClient";
import { useClock } from "../shared/api/useClock";
import { usePolling } from "../shared/api/usePolling";
import { dateTime, relativeTime } from "../shared/text/format";
import { Badge } from "../shared/widgets/Badge";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import { Panel } from "../shared/widgets/Panel";
import { changeHref } from "../changes/links";
import { statusWords } from "../changes/words";
import { opener } from "./words";
import "./cases.css";

interface WorkItem {
  title: string;
  status: string;
  opened_at: string;
  opened_by: string | null;
  about: { id: string; name: string; kind: string } | null;
  understanding: string;
  asked: string;
  ask: boolean;
  thread: ({ asked: string } | { answered: string; by: string | null })[];
  may_answer: boolean;
  steps: { says: string | null; action: string; why: string; status: string; change_id: string | null }[];
  lessons: { subject_name: string; text: string }[];
  episode: { done: number; declined: number; minutes: number | null } | null;
  refused: { action: string; why: string }[];
}

/** A step's headline without its trailing bracketed detail, and that detail. */
export function stepHeadline(text: string): { headline: string; detail: string | null } {
  const match = /^(.*?)\s*\(([^()]*)\)\s*$/.exec(text);
  return match ? { headline: match[1], detail: match[2] } : { headline: text, detail: null };
}

export function keptText(episode: NonNullable<WorkItem["episode"]>): string {
  let text = `${episode.done} ${episode.done === 1 ? "step" : "steps"} done`;
  if (episode.declined) text += `, ${episode.declined} declined`;
  if (episode.minutes != null) text += `, in ${episode.minutes} minutes`;
  return `${text}.`;
}

function Conversation({ id, item, onChanged }: { id: string; item: WorkItem; onChanged: () => void }) {
  const [text, setText] = useState("");
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const open = item.status !== "resolved";
  const waiting = item.ask && open;
  const title = waiting ? "Only you can decide" : item.thread.length ? "What was asked and answered" : "Tell the AI";
  const send = async () => {
    setSending(true);
    setFailure(null);
    try {
      await catalogueApi.answerWorkItem(id, { text: text.trim() });
      setText("");
      onChanged();
    } catch (error) {
      setFailure(error);
    } finally {
      setSending(false);
    }
  };
  return (
    <Panel title={title}>
      <ul className="work-thread">
        {item.thread.map((entry, n) =>
          "asked" in entry ? (
            <li key={n}>
              <strong>The AI asked:</strong> {entry.asked}
            </li>
          ) : (
            <li key={n}>
              <strong>{entry.by || "You"}:</strong> {entry.answered}
            </li>
          ),
        )}
      </ul>
      {open && item.may_answer && (
        <div className="work-answer">
          <label>
            {waiting ? "Your answer, in your words" : "Anything the AI should know or do differently: a step you declined, a detail it missed"}
            <textarea rows={2} value={text} onChange={(e) => setText(e.target.value)} />
          </label>
          <button type="button" className="primary" disabled={!text.trim() || sending} onClick={send}>
            {waiting ? "Answer and plan again" : "Tell it and plan again"}
          </button>
          {sending && <p className="frame-muted">The AI is planning again…</p>}
          <p className="frame-muted">Steps still waiting are replaced by the new plan; what already ran is kept.</p>
          {failure !== null && <ErrorNotice error={failure} />}
        </div>
      )}
    </Panel>
  );
}

export function WorkItemPage({ id }: { id: string }) {
  const polled = usePolling((signal) => catalogueApi.workItem<WorkItem>(id, signal), [id], 10_000);
  const now = useClock();
  const [failure, setFailure] = useState<unknown>(null);
  const item = polled.data;
  if (polled.loading) return <LoadingLine />;
  if (!item) return polled.error ? <ErrorNotice error={polled.error} onRetry={polled.refresh} /> : null;
  const done = item.status === "resolved";
  const markDone = async () => {
    setFailure(null);
    try {
      await catalogueApi.closeWorkItem(id);
      polled.refresh();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <div className="work-item">
      <nav aria-label="Breadcrumbs" className="frame-muted">
        <a href="#/cases">Cases</a> › {item.title}
      </nav>
      <header className="frame-screen-head">
        <h1>{item.title}</h1>
        <p>
          <span className={`case-dot tone-${done ? "ok" : "minor"}`} aria-hidden="true" /> {done ? "Done" : "Open"} · Opened{" "}
          {relativeTime(item.opened_at, now)} by {opener(item.opened_by)}
          {item.about && (
            <>
              {" "}
              about <a href={`#/thing/${encodeURIComponent(item.about.id)}`}>{item.about.name}</a>
            </>
          )}
        </p>
        {!done && (
          <button type="button" onClick={markDone}>
            Mark done
          </button>
        )}
        {failure !== null && <ErrorNotice error={failure} />}
      </header>
      <Panel title="What it is">
        <p>{item.understanding || "–"}</p>
        <p>Asked: “{item.asked}”</p>
      </Panel>
      {(item.thread.length > 0 || item.ask || !done) && <Conversation id={id} item={item} onChanged={polled.refresh} />}
      <Panel title="The work, across your tools">
        {item.steps.length === 0 ? (
          <p>Nothing to do: {item.understanding}</p>
        ) : (
          <ol className="work-steps">
            {item.steps.map((step, n) => {
              const { headline, detail } = stepHeadline(step.says || step.action);
              const words = statusWords(step.status, "a case");
              return (
                <li key={n}>
                  <strong>{headline}</strong> <Badge tone={words.tone}>{step.status === "committed" ? "Done" : words.label}</Badge>
                  {step.why && <p>{step.why}</p>}
                  {detail && <p className="frame-muted">{detail}</p>}
                  {step.change_id && <a href={changeHref(step.change_id)}>Review</a>}
                </li>
              );
            })}
          </ol>
        )}
      </Panel>
      {done && (item.lessons.length > 0 || item.episode) && (
        <Panel title="Kept for next time">
          {item.episode && <p>{keptText(item.episode)}</p>}
          <ul>
            {item.lessons.map((l, n) => (
              <li key={n}>
                {l.subject_name}: {l.text}
              </li>
            ))}
          </ul>
        </Panel>
      )}
      {item.refused.length > 0 && (
        <Panel title="Not proposed">
          <ul>
            {item.refused.map((r, n) => (
              <li key={n}>
                {r.action}: {r.why}
              </li>
            ))}
          </ul>
        </Panel>
      )}
      <p className="frame-muted">
        Opened {dateTime(item.opened_at)}. Each step waits for approval in the Commit Deck, runs with its undo, and is read back; what was
        understood here is kept, so the next piece of work about the same people starts from it.
      </p>
    </div>
  );
}
