// The conversation itself, shared by the panel and the #/ask page: turns, live progress,
// the questions of the last answer, and the composer.
import { memo, useEffect, useRef, useState } from "react";
import { operatorName, setOperatorName } from "../../shared/api/attribution";
import { useSession } from "../../shared/session/useStores";
import { dayAndMonth } from "../../shared/text/format";
import { AssistantTurnView, CallLine, type TurnActions } from "./AssistantTurnView";
import { Composer } from "./Composer";
import { edited, upToLastPerson } from "./conversation";
import { confirmProposal, dismissProposal, resend, send, stop, useConversation } from "./conversationStore";
import { FileView } from "./FileView";
import { Questions } from "./Questions";
import type { PersonTurn, Turn } from "./types";

export type AskContext = Record<string, unknown>;

const PersonTurnView = memo(function PersonTurnView({ turn, busy, onEdit, onOpenFile }: { turn: PersonTurn; busy: boolean; onEdit: (text: string) => void; onOpenFile: (id: string, name: string) => void }) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(turn.text);
  return (
    <article className="assistant-turn is-person" aria-label="You asked">
      {editing ? (
        <>
          <textarea aria-label="Edit your message" value={text} onChange={(e) => setText(e.target.value)} />
          <div className="assistant-buttons">
            <button type="button" className="primary" disabled={busy || (!text.trim() && turn.files.length === 0)} onClick={() => (setEditing(false), onEdit(text))}>
              Send again
            </button>
            <button type="button" onClick={() => setEditing(false)}>
              Cancel
            </button>
          </div>
        </>
      ) : (
        <>
          {turn.text && <p className="assistant-person-text">{turn.text}</p>}
          {turn.files.length > 0 && (
            <ul className="assistant-documents" aria-label="Files sent">
              {turn.files.map((f) => (
                <li key={f.id}>
                  <button type="button" className="link" onClick={() => onOpenFile(f.id, f.name)}>
                    {f.name}
                  </button>
                </li>
              ))}
            </ul>
          )}
          <button type="button" className="link assistant-edit" disabled={busy} onClick={() => (setText(turn.text), setEditing(true))}>
            Edit
          </button>
        </>
      )}
    </article>
  );
});

function WhoIsAsking() {
  const [name, setName] = useState("");
  const [, refresh] = useState(0);
  return (
    <section className="assistant-who" aria-label="Who is asking?">
      <h3>Who is asking?</h3>
      <p>Your name is recorded with anything you confirm. It stays on this computer.</p>
      <label>
        Your name
        <input value={name} onChange={(e) => setName(e.target.value)} />
      </label>
      <button type="button" className="primary" disabled={!name.trim()} onClick={() => (setOperatorName(name), refresh((n) => n + 1))}>
        Start
      </button>
    </section>
  );
}

export function Conversation({ context, empty }: { context: AskContext; empty: React.ReactNode }) {
  const conversation = useConversation();
  const session = useSession();
  const by = session?.person ?? operatorName() ?? "";
  const [draft, setDraft] = useState("");
  const [viewing, setViewing] = useState<{ source: string; name: string } | null>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const [following, setFollowing] = useState(true);
  const { turns, busy } = conversation;
  const lastAssistant = [...turns].reverse().find((t) => t.role === "assistant");

  useEffect(() => {
    const box = scroller.current;
    if (box && following) box.scrollTop = box.scrollHeight;
  }, [turns.length, conversation.status, conversation.live.length, following]);

  const resendFrom = (next: Turn[]) => resend(by, next, context);
  const actions = (turn: Turn, index: number): TurnActions => ({
    by,
    last: index === turns.length - 1,
    onRetry: () => resendFrom(upToLastPerson(turns.slice(0, index + 1))),
    onConfirm: (p) => void confirmProposal(by, turn.id, p, context),
    onDismiss: (p) => dismissProposal(turn.id, p, context),
    onOpenFile: (source, name) => setViewing({ source, name }),
  });

  return (
    <div className="assistant-conversation">
      <div
        ref={scroller}
        className="assistant-turns"
        onScroll={(e) => {
          const box = e.currentTarget;
          setFollowing(box.scrollHeight - box.scrollTop - box.clientHeight <= 80);
        }}
      >
        {turns.length === 0 && empty}
        {turns.map((turn, i) => {
          const day = dayAndMonth(turn.at);
          const divider = i === 0 || dayAndMonth(turns[i - 1].at) !== day;
          return (
            <div key={turn.id}>
              {divider && turn.at && <p className="assistant-day">{day}</p>}
              {turn.role === "person" ? (
                <PersonTurnView
                  turn={turn}
                  busy={busy}
                  onEdit={(text) => resendFrom(edited(turns, i, text, turn.files))}
                  onOpenFile={(source, name) => setViewing({ source, name })}
                />
              ) : (
                <AssistantTurnView turn={turn} actions={actions(turn, i)} />
              )}
            </div>
          );
        })}
        {busy && (
          <div className="assistant-live" aria-live="polite">
            {conversation.live.map((c) => <CallLine key={c.id} call={c} />)}
            <p className="assistant-status">{conversation.status ? `${conversation.status}…` : "Working on it…"}</p>
          </div>
        )}
        {!busy && lastAssistant?.role === "assistant" && <Questions asking={lastAssistant.asking} />}
      </div>
      {!following && (
        <button type="button" className="assistant-latest" onClick={() => setFollowing(true)}>
          Go to the latest message
        </button>
      )}
      {!by && <WhoIsAsking />}
      <Composer
        busy={busy}
        disabled={!by}
        draft={draft}
        setDraft={setDraft}
        onStop={stop}
        onSend={(text, files) => send(by, text, files, context)}
      />
      {viewing && <FileView source={viewing.source} name={viewing.name} onClose={() => setViewing(null)} />}
    </div>
  );
}
