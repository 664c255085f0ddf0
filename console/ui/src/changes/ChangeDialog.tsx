// The one dialog of a router change's decisions: approve, close, revert or reject.
import { useState } from "react";
import { api } from "../shared/api/client";
import { operatorName, setOperatorName } from "../shared/api/attribution";
import { useSession } from "../shared/session/useStores";
import { HoldToConfirm } from "../shared/widgets/HoldToConfirm";
import { Modal } from "../shared/widgets/Modal";
import type { Change } from "./types";
import { isRisky } from "./words";

export type DialogMode = "approve" | "close" | "revert" | "reject";

const MODES: Record<DialogMode, { heading: string; text: string; reason: string; button: string }> = {
  approve: {
    heading: "Approve this network change",
    text: "Approved under your name, for exactly the plan shown. The Vivad arms a revert on the router, applies it, reads it back and verifies; if it does not fix the incident it is undone.",
    reason: "Why (optional)",
    button: "Approve",
  },
  close: {
    heading: "Close this change",
    text: "Say what the router holds now and what you did. It is kept on the incident, and the router is free for the next change.",
    reason: "What you found and did (required)",
    button: "Close",
  },
  revert: {
    heading: "Revert this change",
    text: "The Vivad plans a new change that sets the previous values back. It is previewed and classed like any change and waits for approval; if the router was changed since, it is refused.",
    reason: "Why undo it (required)",
    button: "Plan the revert",
  },
  reject: {
    heading: "Reject this network change",
    text: "Your reason is kept and shown to the Vivad with every future plan: it is how it learns what this network needs.",
    reason: "Why not (required)",
    button: "Reject",
  },
};

/** Sends one decision; the operator's name travels with it when nobody is signed in. */
export function sendDecision(mode: DialogMode, change: Change, why: string, unsafe: boolean) {
  const id = change.change_id;
  if (mode === "approve") return api.approveChange(id, { plan_hash: change.plan_hash, why });
  if (mode === "reject") return api.rejectChange(id, { why, unsafe });
  if (mode === "close") return api.closeChange(id, { why });
  return api.revertChange(id, { why });
}

export function ChangeDialog({ mode, change, onClose, onDone }: { mode: DialogMode | null; change: Change; onClose: () => void; onDone: () => void }) {
  const session = useSession();
  const [name, setName] = useState("");
  const [why, setWhy] = useState("");
  const [unsafe, setUnsafe] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  if (!mode) return null;
  const words = MODES[mode];
  const askName = !session && !operatorName();
  const ready = (!askName || name.trim() !== "") && (mode === "approve" || why.trim() !== "") && !busy;
  const act = async () => {
    if (!ready) return;
    if (askName) setOperatorName(name);
    setBusy(true);
    setFailure(null);
    try {
      await sendDecision(mode, change, why.trim(), unsafe);
      onDone();
    } catch (error) {
      setFailure(error instanceof Error ? error.message : String(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal open onClose={onClose} title={words.heading} description={words.text}>
      <div className="change-dialog">
        <hr />
        <ul className="change-dialog-steps">
          {change.steps.map((step, n) => (
            <li key={n}>{step.says}</li>
          ))}
        </ul>
        <hr />
        {askName && (
          <label className="change-field">
            Your name
            <input value={name} onChange={(e) => setName(e.target.value)} autoComplete="name" />
          </label>
        )}
        <label className="change-field">
          {words.reason}
          {/* Enter here only writes a new line: nothing is approved or sent from the keyboard in a field. */}
          <textarea rows={3} value={why} onChange={(e) => setWhy(e.target.value)} />
        </label>
        {mode === "reject" && (
          <label className="change-check">
            <input type="checkbox" checked={unsafe} onChange={(e) => setUnsafe(e.target.checked)} />
            It would have been unsafe (the Vivad will not act by itself on this kind of change until people decide)
          </label>
        )}
        {failure && (
          <p className="change-failure" role="alert">
            {failure}
          </p>
        )}
        <div className="change-dialog-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          {mode === "approve" && isRisky(change) ? (
            <HoldToConfirm onConfirm={act} disabled={!ready}>
              Hold to approve
            </HoldToConfirm>
          ) : (
            <button type="button" className={mode === "reject" ? "danger" : "primary"} disabled={!ready} onClick={act}>
              {words.button}
            </button>
          )}
        </div>
      </div>
    </Modal>
  );
}
