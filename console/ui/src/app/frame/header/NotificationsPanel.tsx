// The bell and its panel: questions the platform asks, what the agents noticed, the standing watches.
import { useState } from "react";
import { api } from "../../../shared/api/client";
import { relativeTime } from "../../../shared/text/format";
import { ErrorNotice } from "../../../shared/widgets/ErrorNotice";
import type { Question, Watch, Watches } from "../types";

type Props = { watches?: Watches; questions?: Question[]; onChanged: () => void };

const QUESTIONS_SHOWN = 10;
const NOTES_SHOWN = 30;

/** A write from a row: refused, the row stays as it was and shows why beneath. */
function useRowAction(onDone: () => void) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const act = (send: () => Promise<unknown>) => {
    setBusy(true);
    setFailure(null);
    send().then(
      () => {
        setBusy(false);
        onDone();
      },
      (error) => {
        setBusy(false);
        setFailure(error);
      },
    );
  };
  const notice = failure ? <ErrorNotice error={failure} /> : null;
  return { busy, act, notice };
}

function QuestionRow({ question, onAnswered }: { question: Question; onAnswered: () => void }) {
  const [saying, setSaying] = useState<"" | "no">("");
  const [value, setValue] = useState("");
  const { busy, act, notice } = useRowAction(onAnswered);
  const answer = (verdict: "yes" | "no") => {
    const body: Record<string, unknown> = { verdict };
    if (verdict === "no" && value.trim()) body.value = value.trim();
    act(() => api.answerQuestion(question.id, body));
  };
  const record = question.kind === "record" && question.attribute;
  return (
    <li className="frame-question">
      <p>{question.says}</p>
      <p className="frame-muted">Asked because {question.why_asked}</p>
      {question.case_id && <a href={`#/case/${question.case_id}`}>the incident</a>}
      {saying === "no" && record ? (
        <div className="frame-question-no">
          <label>
            {"The right " + question.attribute!.replace(/_/g, " ") + " (optional)"}
            <input value={value} onChange={(e) => setValue(e.target.value)} />
          </label>
          <button type="button" disabled={busy} onClick={() => answer("no")}>Send “no”</button>
        </div>
      ) : (
        <div className="frame-question-actions">
          <button type="button" disabled={busy} onClick={() => answer("yes")}>Yes, that is right</button>
          <button type="button" disabled={busy} onClick={() => (record ? setSaying("no") : answer("no"))}>No</button>
        </div>
      )}
      {notice}
    </li>
  );
}

function WatchRow({ watch, onStopped }: { watch: Watch; onStopped: () => void }) {
  const { busy, act, notice } = useRowAction(onStopped);
  return (
    <li className="frame-watch">
      <div className="frame-watch-line">
        <span>{watch.says}</span>
        <button type="button" disabled={busy} onClick={() => act(() => api.stopWatch(watch.id))}>Stop</button>
      </div>
      {notice}
    </li>
  );
}

export function NotificationsPanel({ watches, questions, onChanged }: Props) {
  const [open, setOpen] = useState(false);
  // Marking read happens as the panel closes, so its refusal is shown beside the bell.
  const [readFailure, setReadFailure] = useState<unknown>(null);
  const notes = watches?.notifications ?? [];
  const unread = watches?.unread ?? notes.filter((n) => !n.read).length;
  const asking = questions ?? [];
  const count = unread + asking.length;

  const show = () => {
    setReadFailure(null);
    setOpen(true);
  };

  const close = () => {
    setOpen(false);
    if (unread > 0) api.readNotifications({ ids: [] }).then(onChanged, setReadFailure);
  };

  return (
    <div className="frame-bell">
      <button type="button" aria-label={count > 0 ? `Notifications, ${count} new` : "Notifications"} aria-expanded={open} onClick={() => (open ? close() : show())}>
        <svg width="14" height="14" viewBox="0 0 16 16" aria-hidden="true">
          <path d="M8 1.5a4 4 0 0 0-4 4v3L2.5 11h11L12 8.5v-3a4 4 0 0 0-4-4zM6.5 13a1.5 1.5 0 0 0 3 0" fill="none" stroke="currentColor" strokeWidth="1.4" />
        </svg>
        {count > 0 && <span className="frame-badge">{count}</span>}
      </button>
      {readFailure !== null && !open && (
        <div className="frame-bell-failure">
          <ErrorNotice error={readFailure} />
        </div>
      )}
      {open && (
        <>
          <div className="frame-scrim" onClick={close} />
          <div className="frame-panel" role="dialog" aria-label="Your agents">
            <h2>Your agents</h2>
            {asking.length > 0 && (
              <section>
                <h3>The platform asks you</h3>
                <ul>
                  {asking.slice(0, QUESTIONS_SHOWN).map((q) => (
                    <QuestionRow key={q.id} question={q} onAnswered={onChanged} />
                  ))}
                </ul>
              </section>
            )}
            <section>
              {notes.length === 0 ? (
                <p className="frame-muted">Nothing yet. Ask the assistant, e.g. “tell me when Kestrel gives an ETR on this one”.</p>
              ) : (
                <ul>
                  {notes.slice(0, NOTES_SHOWN).map((n) => (
                    <li key={n.id} className={n.read ? "frame-note" : "frame-note is-unread"}>
                      <strong>{n.says}</strong>
                      <p>{n.text}</p>
                      <span className="frame-muted">{relativeTime(n.at)}</span>
                      {n.case_id && <a href={`#/case/${n.case_id}`}>open</a>}
                    </li>
                  ))}
                </ul>
              )}
            </section>
            {(watches?.watches.length ?? 0) > 0 && (
              <section>
                <h3>Working for you</h3>
                <ul>
                  {watches!.watches.map((w) => (
                    <WatchRow key={w.id} watch={w} onStopped={onChanged} />
                  ))}
                </ul>
              </section>
            )}
          </div>
        </>
      )}
    </div>
  );
}
