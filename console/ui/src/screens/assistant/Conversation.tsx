// The conversation itself, shared by the panel and the #/ask page: turns, live progress,
// the questions of the last answer, and the composer.
import { memo, useEffect, useMemo, useRef, useState } from "react";
import { operatorName, setOperatorName } from "../../shared/api/attribution";
import { useSession } from "../../shared/session/useStores";
import { dayAndMonth } from "../../shared/text/format";
import { AssistantTurnView, CallLine, type TurnHandlers } from "./AssistantTurnView";
import { Composer } from "./Composer";
import { edited, upToLastPerson } from "./conversation";
import { confirmProposal, dismissProposal, resend, send, stop, useConversation } from "./conversationStore";
import { FileView } from "./FileView";
import { Questions } from "./Questions";
import type { PersonTurn } from "./types";

export type AskContext = Record<string, unknown>;

const PersonTurnView = memo(function PersonTurnView({
  turn, index, busy, onEdit, onOpenFile,
}: { turn: PersonTurn; index: number; busy: boolean; onEdit: (index: number, text: string) => void; onOpenFile: (id: string, name: string) => void }) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(turn.text);
  return (
    <article className="assistant-turn is-person" aria-label="You asked">
      {editing ? (
        <>
          <textarea aria-label="Edit your message" value={text} onChange={(e) => setText(e.target.value)} />
          <div className="assistant-buttons">
            <button type="button" className="primary" disabled={busy || (!text.trim() && turn.files.length === 0)} onClick={() => (setEditing(false), onEdit(index, text))}>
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
  // A verdict names a kept answer, so it waits while the conversation is being saved.
  const kept = conversation.save !== "saving" && conversation.save !== "failed";

  useEffect(() => {
    const box = scroller.current;
    if (box && following) box.scrollTop = box.scrollHeight;
  }, [turns.length, conversation.status, conversation.live.length, following]);

  // Handlers read the conversation as it is when they run, so they stay one object for every turn.
  const latest = useRef({ turns, by, context });
  latest.current = { turns, by, context };
  const handlers = useMemo<TurnHandlers & { edit: (index: number, text: string) => void }>(
    () => ({
      retry: (index) => {
        const now = latest.current;
        resend(now.by, upToLastPerson(now.turns.slice(0, index + 1)), now.context);
      },
      edit: (index, text) => {
        const now = latest.current;
        const turn = now.turns[index];
        if (turn?.role === "person") resend(now.by, edited(now.turns, index, text, turn.files), now.context);
      },
      confirm: (turnId, p) => void confirmProposal(latest.current.by, turnId, p, latest.current.context),
      dismiss: (turnId, p) => dismissProposal(turnId, p, latest.current.context),
      openFile: (source, name) => setViewing({ source, name }),
    }),
    [],
  );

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
                <PersonTurnView turn={turn} index={i} busy={busy} onEdit={handlers.edit} onOpenFile={handlers.openFile} />
              ) : (
                <AssistantTurnView turn={turn} index={i} last={i === turns.length - 1} judgeable={i === turns.length - 1 && kept} by={by} handlers={handlers} />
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
