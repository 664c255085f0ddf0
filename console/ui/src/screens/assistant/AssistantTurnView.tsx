// One answer: the tool calls, the reply, what it rests on, documents, screens opened,
// proposals and questions; copy, "Save as Word", the verdict on the last one and "Ask again".
import { memo, useState } from "react";
import { api } from "../../shared/api/client";
import { clockTime } from "../../shared/text/format";
import { duration, wordTitle } from "./conversation";
import { AnswerVerdict } from "./AnswerVerdict";
import { Markdown } from "./Markdown";
import type { AssistantTurn, Proposal, ToolCall } from "./types";

const STATE_WORDS: Record<string, string> = {
  running: "working", done: "done", failed: "could not", refused: "not yours to do", proposed: "waits for you",
};
const STATE_ICON: Record<string, string> = { running: "…", done: "✓", failed: "✕", refused: "⊘", proposed: "◇" };

export function CallLine({ call }: { call: ToolCall }) {
  const args = Object.entries(call.args ?? {}).filter(([, v]) => v !== null && v !== undefined && v !== "");
  return (
    <details className="assistant-call" data-state={call.state}>
      <summary>
        <span aria-hidden="true">{STATE_ICON[call.state] ?? "·"}</span> {call.label}
        {call.summary && <span className="assistant-muted"> · {call.summary}</span>}
        {call.ms ? <span className="assistant-muted mono"> {duration(call.ms)}</span> : null}
      </summary>
      <p>
        Tool <span className="mono">{call.tool}</span> · {STATE_WORDS[call.state] ?? call.state}
      </p>
      <p>Asked with {args.length ? args.map(([k, v]) => `${k}: ${typeof v === "object" ? JSON.stringify(v) : String(v)}`).join(", ") : "nothing: it read everything it may"}</p>
      {call.summary && <p>What came back: {call.summary}</p>}
    </details>
  );
}

function BasisLine({ turn }: { turn: AssistantTurn }) {
  const basis = turn.basis;
  if (!basis) return null;
  const gaps = basis.not_known.length;
  const tone = !basis.grounded ? "faint" : gaps ? "minor" : "ok";
  return (
    <details className="assistant-basis">
      <summary>
        <span className={`dot tone-${tone === "faint" ? "neutral" : tone}`} aria-hidden="true" />{" "}
        {gaps > 0 && `${gaps === 1 ? "1 thing" : `${gaps} things`} not known · `}
        {basis.grounded ? `From your systems: ${basis.looked_at.map((l) => l.says).join(", ") || "nothing named"}` : "Not looked up in your systems"}
        {basis.as_of && <span className="assistant-muted"> {clockTime(basis.as_of)}</span>}
      </summary>
      {!basis.grounded && (
        <p>This answer is from what I know of the product, not from anything read in your systems just now. Ask me to look, and I will.</p>
      )}
      {gaps > 0 && (
        <>
          <p>What could not be known</p>
          <ul>{basis.not_known.map((n) => <li key={n}>{n}</li>)}</ul>
        </>
      )}
      {basis.refused.length > 0 && (
        <>
          <p>Not yours to do here</p>
          <ul>{basis.refused.map((n) => <li key={n}>{n}</li>)}</ul>
        </>
      )}
      {basis.grounded && gaps === 0 && basis.refused.length === 0 && <p>Everything this answer needed was read, and its sources are answering.</p>}
    </details>
  );
}

function ProposalCard({ proposal, by, onConfirm, onDismiss }: { proposal: Proposal; by: string; onConfirm: () => void; onDismiss: () => void }) {
  const impact = proposal.impact ?? {};
  const heading = proposal.state === "done" ? "Done" : proposal.state === "dismissed" ? "Dismissed" : "Proposed: waits for you";
  return (
    <section className="assistant-proposal" data-state={proposal.state} aria-label={proposal.summary}>
      <strong>{heading}</strong>
      <p>{proposal.summary}</p>
      {proposal.why && <p className="voice">{proposal.why}</p>}
      {impact.says && <p>{impact.says}</p>}
      {(impact.precedent ?? []).map((p) => <p key={p}>{p}</p>)}
      {(impact.not_known ?? []).map((n) => <p key={n}>Not known: {n}</p>)}
      <p>{impact.can_undo ? `Can be undone: ${impact.undo || "by its own undo"}.` : "Cannot be undone by the platform."}</p>
      {impact.draft && <p>This tool is in draft mode: it will be recorded, not sent.</p>}
      {impact.read_back === true && <p>It is read back from the tool before it counts as done.</p>}
      {impact.read_back === false && !impact.draft && <p>The tool offers no way to read it back: it will be recorded as not verified.</p>}
      {proposal.result && <p role="status">{proposal.result}</p>}
      {(proposal.state === "open" || proposal.state === "busy") && (
        <div className="assistant-buttons">
          <button type="button" className="primary" disabled={proposal.state === "busy"} onClick={onConfirm}>
            Confirm
          </button>
          <span className="assistant-muted"> as {by}</span>
          <button type="button" disabled={proposal.state === "busy"} onClick={onDismiss}>
            Not now
          </button>
        </div>
      )}
    </section>
  );
}

/** What a turn can ask of the conversation; one object for every turn, so finished turns are not drawn again. */
export type TurnHandlers = {
  retry: (index: number) => void;
  confirm: (turnId: string, p: Proposal) => void;
  dismiss: (turnId: string, p: Proposal) => void;
  openFile: (source: string, name: string) => void;
};

export const AssistantTurnView = memo(function AssistantTurnView({
  turn, index, last, judgeable, by, handlers,
}: { turn: AssistantTurn; index: number; last: boolean; judgeable: boolean; by: string; handlers: TurnHandlers }) {
  const [wordFailed, setWordFailed] = useState(false);
  if (turn.failed) {
    return (
      <article className="assistant-turn is-failed" aria-label="An answer that failed">
        <p role="alert">
          <strong>That did not go through.</strong> {turn.text}
        </p>
        {last && (
          <button type="button" onClick={() => handlers.retry(index)}>
            Try again
          </button>
        )}
      </article>
    );
  }
  const title = wordTitle(turn.text);
  return (
    <article className="assistant-turn is-assistant" aria-label="Answer">
      {turn.calls.length > 0 && (
        <details className="assistant-calls">
          <summary>Used {turn.calls.length === 1 ? "one tool" : `${turn.calls.length} tools`}</summary>
          {turn.calls.map((c) => <CallLine key={c.id} call={c} />)}
        </details>
      )}
      {turn.calls.length === 0 && !turn.basis && turn.steps.length > 0 && (
        <p className="assistant-muted">Looked at {turn.steps.length === 1 ? "one thing" : `${turn.steps.length} things`}</p>
      )}
      <Markdown text={turn.text} />
      <BasisLine turn={turn} />
      {turn.documents.length > 0 && (
        <ul className="assistant-documents" aria-label="Documents">
          {turn.documents.map((d) => (
            <li key={d.id}>
              <button type="button" className="link" onClick={() => handlers.openFile(d.id, d.name)}>
                {d.name}
              </button>
            </li>
          ))}
        </ul>
      )}
      {turn.moved.map((m, i) => <p key={i} className="assistant-muted">Opened {m}</p>)}
      {turn.proposals.map((p) => (
        <ProposalCard key={p.id} proposal={p} by={by} onConfirm={() => handlers.confirm(turn.id, p)} onDismiss={() => handlers.dismiss(turn.id, p)} />
      ))}
      <div className="assistant-buttons assistant-turn-tools">
        <button type="button" onClick={() => void navigator.clipboard?.writeText(turn.text).catch(() => undefined)}>
          Copy
        </button>
        <button
          type="button"
          title={wordFailed ? "Could not make the Word document (is Pandoc installed?)" : undefined}
          onClick={() => api.saveAsWord(title, turn.text).then(() => setWordFailed(false), () => setWordFailed(true))}
        >
          Save as Word
        </button>
        {judgeable && <AnswerVerdict key={turn.id} answer={turn.id} />}
        <button type="button" onClick={() => handlers.retry(index)}>
          Ask again
        </button>
      </div>
    </article>
  );
});
