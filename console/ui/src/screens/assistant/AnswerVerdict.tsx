// The verdict under the last answer: thumbs up says it was right at once; thumbs down asks what
// was wrong first. Thanks replace it as with every verdict.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { type FeedbackAnswer, NOTE_MIN, verdictThanks } from "../../incidents/verdict";

export function AnswerVerdict({ answer }: { answer: string }) {
  const [asking, setAsking] = useState(false);
  const [note, setNote] = useState("");
  const [sending, setSending] = useState(false);
  const [thanks, setThanks] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const send = async (verdict: "right" | "wrong", text: string) => {
    setFailure(null);
    setSending(true);
    try {
      setThanks(verdictThanks(await api.feedback<FeedbackAnswer>({ target: "answer", id: answer, verdict, note: text.trim() })));
    } catch (error) {
      setFailure(error instanceof Error ? error.message : String(error));
    } finally {
      setSending(false);
    }
  };
  if (thanks) return <p className="verdict-thanks">{thanks}</p>;
  return (
    <div className="assistant-verdict" role="group" aria-label="Was this answer right?">
      <button type="button" aria-label="Right" title="Right" disabled={sending} onClick={() => void send("right", "")}>
        👍
      </button>
      <button type="button" aria-label="Not right" title="Not right" aria-pressed={asking} disabled={sending} onClick={() => setAsking(!asking)}>
        👎
      </button>
      {asking && (
        <span className="verdict-note">
          <label>
            What was wrong?
            <input value={note} onChange={(e) => setNote(e.target.value)} />
          </label>
          <button type="button" disabled={sending || note.trim().length < NOTE_MIN} onClick={() => void send("wrong", note)}>
            Tell it
          </button>
        </span>
      )}
      {failure && (
        <p className="toned tone-critical verdict-failure" role="alert">
          {failure}
        </p>
      )}
    </div>
  );
}
