// One change waiting for a person: what it does, where, its undo, and "Approve" or "Not this".
// A change the risky rule names is approved only by holding the button.
import { useEffect, useRef, useState } from "react";
import { changeHref } from "../../../changes/links";
import { undoWords } from "../../../changes/words";
import { api } from "../../../shared/api/client";
import { useClock } from "../../../shared/api/useClock";
import { relativeTime } from "../../../shared/text/format";
import { HoldToConfirm } from "../../../shared/widgets/HoldToConfirm";
import { Avatar } from "./Avatar";
import type { NeedsYou } from "./estate";
import { useActor } from "./useActor";
import { useWording } from "./useWording";
import { canApprove, canDecline, cardWords, domainLabel, needsHold } from "./words";

export const APPROVED_WHY = "approved from the decision inbox";

export function DecisionCard({ item, onDecided }: { item: NeedsYou; onDecided: () => void }) {
  const { simple } = useWording();
  const actor = useActor("approve_change");
  const now = useClock(30_000);
  const [declining, setDeclining] = useState(false);
  const [reason, setReason] = useState("");
  const [busy, setBusy] = useState<"approve" | "decline" | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const live = useRef(true);
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );

  const state = { ...actor, busy: busy !== null, declining, reason };
  const words = cardWords(item, simple);
  const undo = undoWords(item.reversibility);

  const send = async (kind: "approve" | "decline") => {
    if (kind === "approve" ? !canApprove(state) : !canDecline(state)) return;
    setBusy(kind);
    setFailure(null);
    try {
      if (kind === "approve") await api.approveChange(item.change_id, { plan_hash: item.plan_hash, why: APPROVED_WHY });
      else await api.rejectChange(item.change_id, { why: reason.trim() });
      if (live.current) onDecided();
    } catch (error) {
      if (live.current) setFailure(error instanceof Error ? error.message : String(error));
    } finally {
      if (live.current) setBusy(null);
    }
  };

  return (
    <article className="space-card" aria-label={words.head}>
      <div className="space-card-who">
        <Avatar name={item.asked_by} />
        <span>
          {item.asked_by ? `${item.asked_by} asks` : "An agent proposes"}
          {" · "}
          {domainLabel(item.domain)}
        </span>
        <span className="space-card-when">{relativeTime(item.planned_at, now)}</span>
      </div>
      <p className="space-card-says">{words.head}</p>
      {words.detail && <p className="space-card-detail">{words.detail}</p>}
      {item.where && <p className="space-card-where">{item.where}</p>}
      <p className="space-card-undo">
        <span className={`space-text-${undo.tone}`}>{undo.label}</span>
        {!simple && item.risk && ` · ${item.risk} risk`}
        {" · "}
        <a href={changeHref(item.change_id)}>Details</a>
      </p>
      {declining && (
        <label className="space-card-reason">
          Why not? (the agents learn from it)
          <textarea rows={2} value={reason} onChange={(e) => setReason(e.target.value)} />
        </label>
      )}
      {!actor.named && <p className="space-card-note">Say who you are first (your name).</p>}
      {failure && (
        <p className="space-card-failure space-text-critical" role="alert">
          {failure}
        </p>
      )}
      <div className="space-card-buttons">
        {declining ? (
          <button type="button" className="danger" disabled={!canDecline(state)} onClick={() => send("decline")}>
            Decline
          </button>
        ) : (
          <button type="button" disabled={!actor.named || !actor.allowed || busy !== null} onClick={() => setDeclining(true)}>
            Not this
          </button>
        )}
        {needsHold(item) ? (
          <HoldToConfirm onConfirm={() => send("approve")} disabled={!canApprove(state)}>
            {busy === "approve" ? "Approving…" : "Hold to approve"}
          </HoldToConfirm>
        ) : (
          <button type="button" className="primary" disabled={!canApprove(state)} onClick={() => send("approve")}>
            {busy === "approve" ? "Approving…" : "Approve"}
          </button>
        )}
      </div>
    </article>
  );
}
