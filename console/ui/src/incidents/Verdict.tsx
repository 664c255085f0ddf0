// "Was {what} right about this?": right at once, or partly / not right with what it really was.
import { useState } from "react";
import { api } from "../shared/api/client";
import { type FeedbackAnswer, NOTE_MIN, verdictThanks } from "./verdict";

type Verdict = "right" | "partly" | "wrong";

export function VerdictWidget({ what, target, id }: { what: string; target: "case" | "change"; id: string }) {
  const [open, setOpen] = useState<Verdict | null>(null);
  const [note, setNote] = useState("");
  const [thanks, setThanks] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const send = async (verdict: Verdict, text: string) => {
    setFailure(null);
    try {
      const answer = await api.feedback<FeedbackAnswer>({ target, id, verdict, note: text.trim() });
      setThanks(verdictThanks(answer));
    } catch (error) {
      setFailure(error instanceof Error ? error.message : String(error));
    }
  };
  if (thanks) return <p className="verdict-thanks">{thanks}</p>;
  return (
    <div className="verdict" role="group" aria-label={`Was ${what} right about this?`}>
      <p>Was {what} right about this?</p>
      <button type="button" onClick={() => send("right", "")}>
        Right
      </button>
      <button type="button" onClick={() => setOpen("partly")} aria-pressed={open === "partly"}>
        Partly
      </button>
      <button type="button" onClick={() => setOpen("wrong")} aria-pressed={open === "wrong"}>
        Not right
      </button>
      {open && (
        <div className="verdict-note">
          <label>
            What was it really? The AI learns from this
            <input value={note} onChange={(e) => setNote(e.target.value)} />
          </label>
          <button type="button" disabled={note.trim().length < NOTE_MIN} onClick={() => send(open, note)}>
            Tell it
          </button>
        </div>
      )}
      {failure && (
        <p className="toned tone-critical verdict-failure" role="alert">
          {failure}
        </p>
      )}
    </div>
  );
}
