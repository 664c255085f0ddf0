// A change to a cloud, a tool or anything that is not a router: what it asks, its resources,
// its undo, what it waits for and what it reaches, with the person's decision or undo.
import { useState } from "react";
import { api } from "../shared/api/client";
import { operatorName, setOperatorName } from "../shared/api/attribution";
import { useSession } from "../shared/session/useStores";
import { dateTime, humanise, pluralCount } from "../shared/text/format";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { HoldToConfirm } from "../shared/widgets/HoldToConfirm";
import { VerdictWidget } from "../incidents/Verdict";
import { changeHref } from "./links";
import { planSummary, resourceCounts, resourceMark } from "./plan";
import { Reach } from "./Reach";
import { SignalsRow } from "./SignalsRow";
import { StatusBadge } from "./StatusBadge";
import type { Change, ChangeResult, Step } from "./types";
import { useExperience } from "./useExperience";
import { isRisky, undoWords, WAITING } from "./words";

const EYEBROW: Record<string, string> = { cloud: "Cloud change", tool: "Change in another tool" };
const SYMBOL: Record<string, string> = { cloud: "☁", tool: "⚙", device: "⌁" };

function undoLine(step: Step, kind: string): string {
  if (step.pivot) return "Cannot be undone by the platform: it runs last.";
  if (step.undo) return `Undo: ${step.undo}`;
  if (kind === "cloud") return "Undo: the previous settings are applied again.";
  return "Undo: exact.";
}

function Resources({ step }: { step: Step }) {
  const changes = step.changes ?? [];
  const quiet = changes.filter((c) => resourceMark(c) === null).length;
  return (
    <div className="field-diff">
      {changes.map((c) => {
        const mark = resourceMark(c);
        return mark ? (
          <code key={c.address} className="field-line">
            {mark} {c.address}
          </code>
        ) : null;
      })}
      {quiet > 0 && <p className="frame-muted">{pluralCount(quiet, "resource")} unchanged, hidden</p>}
    </div>
  );
}

function useName() {
  const session = useSession();
  const [name, setName] = useState("");
  const ask = !session && !operatorName();
  return { ask, name, setName, ready: !ask || name.trim() !== "", keep: () => ask && setOperatorName(name) };
}

function Decision({ change, onChanged }: { change: Change; onChanged: () => void }) {
  const who = useName();
  const [why, setWhy] = useState("");
  const [failure, setFailure] = useState<unknown>(null);
  const run = async (action: () => Promise<unknown>) => {
    who.keep();
    setFailure(null);
    try {
      await action();
      onChanged();
    } catch (error) {
      setFailure(error);
    }
  };
  const approve = () => run(() => api.approveChange(change.change_id, { plan_hash: change.plan_hash, why: why.trim() }));
  return (
    <div className="generic-decision">
      {who.ask && (
        <label className="change-field">
          Your name
          <input value={who.name} onChange={(e) => who.setName(e.target.value)} />
        </label>
      )}
      <label className="change-field">
        Why (optional to approve, needed to decline)
        <textarea rows={2} value={why} onChange={(e) => setWhy(e.target.value)} />
      </label>
      <div className="change-dialog-actions">
        <button type="button" className="danger" disabled={!who.ready || !why.trim()} onClick={() => run(() => api.rejectChange(change.change_id, { why: why.trim() }))}>
          Decline
        </button>
        {isRisky(change, { pivots: true }) ? (
          <HoldToConfirm onConfirm={approve} disabled={!who.ready}>
            Hold to approve
          </HoldToConfirm>
        ) : (
          <button type="button" className="primary" disabled={!who.ready} onClick={approve}>
            Approve
          </button>
        )}
      </div>
      {failure !== null && <ErrorNotice error={failure} />}
    </div>
  );
}

function Undo({ change, onChanged }: { change: Change; onChanged: () => void }) {
  const who = useName();
  const [open, setOpen] = useState(false);
  const [why, setWhy] = useState("");
  const [done, setDone] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  if (done) return <p className="toned tone-ok">Undone: a new change put it back. It is in Changes, with what the tool showed when it was read back.</p>;
  if (!open)
    return (
      <button type="button" onClick={() => setOpen(true)}>
        Undo this change
      </button>
    );
  const undo = async () => {
    who.keep();
    setFailure(null);
    try {
      await api.revertChange(change.change_id, { why: why.trim() });
      setDone(true);
      onChanged();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <div className="generic-decision">
      <p>It is undone as a new change with the tool’s own undo, and read back. If the tool no longer shows what this change set, it is refused rather than undone blindly.</p>
      {who.ask && (
        <label className="change-field">
          Your name
          <input value={who.name} onChange={(e) => who.setName(e.target.value)} />
        </label>
      )}
      <label className="change-field">
        Why undo it (required)
        <textarea rows={2} value={why} onChange={(e) => setWhy(e.target.value)} />
      </label>
      <div className="change-dialog-actions">
        <button type="button" onClick={() => setOpen(false)}>
          Not now
        </button>
        <button type="button" className="danger" disabled={!who.ready || !why.trim()} onClick={undo}>
          Undo it
        </button>
      </div>
      {failure !== null && <ErrorNotice error={failure} />}
    </div>
  );
}

export function GenericChange({ change, onChanged }: { change: Change; onChanged: () => void }) {
  const simple = useExperience() === "simple";
  const kind = change.target.kind;
  const result = (typeof change.result === "object" ? change.result : null) as ChangeResult | null;
  const title = simple && change.request?.said ? change.request.said : change.says.join("; ");
  const subtitle = change.request
    ? simple || !change.request.said
      ? `Asked for by ${change.request.by}`
      : `Asked for by ${change.request.by}: “${change.request.said}”`
    : change.diagnosis;
  const undo = undoWords(change.reversibility);
  const undoable = kind === "tool" && change.status === "committed" && !result?.drafted && change.steps.every((s) => s.inverse) && !change.legacy;
  return (
    <div className="generic-change">
      <header className="frame-screen-head">
        <p className="frame-eyebrow">{EYEBROW[kind] ?? "Change"}</p>
        <h1>{title}</h1>
        {subtitle && <p className="frame-muted">{subtitle}</p>}
      </header>
      {!change.request && <VerdictWidget what="the AI’s plan" target="change" id={change.change_id} />}
      <section className="panel">
        <header className="panel-head">
          <h2>
            <span aria-hidden="true">{SYMBOL[kind] ?? "•"}</span> {change.device?.name ?? humanise(kind)}
          </h2>
          <StatusBadge status={change.status} caseId={change.case_id} />
        </header>
        <div className="panel-body">
          <SignalsRow change={change} />
          {simple && undo.sentence && <p>It is {undo.sentence}.</p>}
          {!simple && <p className="router-plan">{planSummary(resourceCounts(change.steps))}</p>}
          <ol className="router-steps">
            {change.steps.map((step, n) => (
              <li key={n}>
                <p>{step.says}</p>
                {!simple && <Resources step={step} />}
                <p className="router-undo">{undoLine(step, kind)}</p>
              </li>
            ))}
          </ol>
          {change.waits_for.length > 0 && (
            <div>
              <h3>Comes after</h3>
              <ul>
                {change.waits_for.map((w) => (
                  <li key={w.change_id}>
                    <a href={changeHref(w.change_id)}>{w.says.join("; ") || "another change"}</a> ·{" "}
                    {w.status === "committed" ? "done" : humanise(w.status)}
                  </li>
                ))}
              </ul>
              <p>It is applied only once each of these is done, and not at all if one of them fails.</p>
            </div>
          )}
          {change.blast && <Reach blast={change.blast} />}
          {(change.precedent?.actions.length ?? 0) > 0 && (
            <div>
              <h3>What happened the last times</h3>
              <ul>
                {change.precedent!.actions.map((a, n) => (
                  <li key={n}>{a.says}</li>
                ))}
              </ul>
            </div>
          )}
          {(change.blast?.unknown.length ?? 0) > 0 && (
            <div>
              <h3>What the platform does not know about it</h3>
              <ul>
                {change.blast!.unknown.map((u) => (
                  <li key={u}>{u}</li>
                ))}
              </ul>
              <p>So a person decides it: no standing order or earned record approves it.</p>
            </div>
          )}
          {kind === "tool" && change.status === "committed" && result && (
            <p>
              {result.drafted ? (
                "draft: recorded, not sent"
              ) : result.verified ? (
                <span className="toned tone-ok">read back from the tool</span>
              ) : (
                <span className="toned tone-minor">
                  not verified{result.not_read_back.length > 0 && ` Not read back: ${result.not_read_back.join(", ")}`}
                </span>
              )}
            </p>
          )}
          <ul>
            {change.risk.reasons.map((r) => (
              <li key={r}>{r}</li>
            ))}
          </ul>
          <p>Needs {change.authority.approvals > 1 ? `${change.authority.approvals} different approvers` : "one approver"}.</p>
          <p>Planned {dateTime(change.planned_at)}.</p>
          {result?.reasoning && <p>{result.reasoning}</p>}
          {!change.legacy && WAITING.has(change.status) && <Decision change={change} onChanged={onChanged} />}
          {undoable && <Undo change={change} onChanged={onChanged} />}
        </div>
      </section>
    </div>
  );
}
