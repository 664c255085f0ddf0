// The bell and its panel: questions the platform asks, what the agents noticed, the standing watches.
import { useState } from "react";
import { api } from "../../../shared/api/client";
import { relativeTime } from "../../../shared/text/format";
import type { Question, Watches } from "../types";

type Props = { watches?: Watches; questions?: Question[]; onChanged: () => void };

const QUESTIONS_SHOWN = 10;
const NOTES_SHOWN = 30;

function QuestionRow({ question, onAnswered }: { question: Question; onAnswered: () => void }) {
  const [saying, setSaying] = useState<"" | "no">("");
  const [value, setValue] = useState("");
  const answer = (verdict: "yes" | "no") => {
    const body: Record<string, unknown> = { verdict };
    if (verdict === "no" && value.trim()) body.value = value.trim();
    api.answerQuestion(question.id, body).then(onAnswered, () => undefined);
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
          <button type="button" onClick={() => answer("no")}>Send “no”</button>
        </div>
      ) : (
        <div className="frame-question-actions">
          <button type="button" onClick={() => answer("yes")}>Yes, that is right</button>
          <button type="button" onClick={() => (record ? setSaying("no") : answer("no"))}>No</button>
        </div>
      )}
    </li>
  );
}

export function NotificationsPanel({ watches, questions, onChanged }: Props) {
  const [open, setOpen] = useState(false);
  const notes = watches?.notifications ?? [];
  const unread = watches?.unread ?? notes.filter((n) => !n.read).length;
  const asking = questions ?? [];
  const count = unread + asking.length;

  const close = () => {
    setOpen(false);
    if (unread > 0) api.readNotifications({ ids: [] }).then(onChanged, () => undefined);
  };

  return (
    <div className="frame-bell">
      <button type="button" aria-label={count > 0 ? `Notifications, ${count} new` : "Notifications"} aria-expanded={open} onClick={() => (open ? close() : setOpen(true))}>
        <svg width="14" height="14" viewBox="0 0 16 16" aria-hidden="true">
          <path d="M8 1.5a4 4 0 0 0-4 4v3L2.5 11h11L12 8.5v-3a4 4 0 0 0-4-4zM6.5 13a1.5 1.5 0 0 0 3 0" fill="none" stroke="currentColor" strokeWidth="1.4" />
        </svg>
        {count > 0 && <span className="frame-badge">{count}</span>}
      </button>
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
                    <li key={w.id} className="frame-watch">
                      <span>{w.says}</span>
                      <button type="button" onClick={() => api.stopWatch(w.id).then(onChanged, () => undefined)}>Stop</button>
                    </li>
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
