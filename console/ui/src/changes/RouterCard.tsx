// The Vivad's router change as a card: what it would do, what comes back and what is behind it,
// its policy, its progress and a person's decisions.
import { useState } from "react";
import { dateTime, humanise, pluralCount, principal } from "../shared/text/format";
import { ChangeDialog, type DialogMode } from "./ChangeDialog";
import { planSummary, routerCounts } from "./plan";
import { FieldDiff } from "./FieldDiff";
import { finalMark, PROGRESS } from "./progress";
import { Reach } from "./Reach";
import { SignalsRow } from "./SignalsRow";
import { StatusBadge } from "./StatusBadge";
import type { Change, ChangeResult } from "./types";
import { cleanPrincipals, WAITING } from "./words";

function needs(change: Change): string {
  if (change.authority.approvals > 1) return "two different approvers, in the change window";
  if (change.authority.approvers_only) return "an Vivad approver";
  return "one person";
}

function Facts({ change }: { change: Change }) {
  const p = change.preview!;
  const comesBack =
    p.restores.devices || p.restores.customers
      ? `${pluralCount(p.restores.devices, "device")}, ${pluralCount(p.restores.customers, "customer")}`
      : "Nothing goes down or up: a setting";
  const classes = p.blast_radius.service_classes.length ? ` (${p.blast_radius.service_classes.join(", ")})` : "";
  return (
    <dl className="router-facts">
      <div className="toned tone-ok">
        <dt>Comes back</dt>
        <dd>{comesBack}</dd>
      </div>
      <div className={p.blast_radius.customers > 20 ? "toned tone-major" : undefined}>
        <dt>Behind it</dt>
        <dd>
          {pluralCount(p.blast_radius.customers, "customer")} could be affected if it goes wrong{classes}
        </dd>
      </div>
      <div>
        <dt>Managed via</dt>
        <dd>
          {p.management_path.join(" → ")}{" "}
          <span className={p.management_path_ok ? "toned tone-ok" : "toned tone-critical"}>{p.management_path_ok ? "· not touched" : "· would be cut"}</span>
        </dd>
      </div>
    </dl>
  );
}

function Progress({ trail }: { trail: NonNullable<Change["trail"]> }) {
  const ending = finalMark(trail.map((t) => t.kind));
  return (
    <ol className="router-progress" aria-label="Progress">
      {PROGRESS.map(([kind, label]) => {
        const reached = trail.find((t) => t.kind === kind);
        return (
          <li key={kind} className={reached ? "reached" : undefined} title={reached ? principal(reached.actor) : undefined}>
            <span aria-hidden="true">{reached ? "✓" : "○"}</span> {label}
            {reached && <span className="router-progress-at"> {dateTime(reached.at)}</span>}
          </li>
        );
      })}
      {ending && <li className="toned tone-minor router-progress-end">{ending}</li>}
    </ol>
  );
}

export function RouterCard({ change, onChanged }: { change: Change; onChanged: () => void }) {
  const [mode, setMode] = useState<DialogMode | null>(null);
  const result = (typeof change.result === "object" ? change.result : null) as ChangeResult | null;
  const diagnosis = cleanPrincipals(change.diagnosis);
  const confidence = Math.round((change.confidence ?? 0) * 100);
  return (
    <section className="panel router-card" aria-label="Vivad: a change to fix this">
      <header className="panel-head">
        <div>
          <h2> Vivad: a change to fix this</h2>
          <p className="frame-muted">
            On {change.device?.name ?? "the router"}. Code proposed it from the configuration; the model judged it ({confidence}%).
          </p>
        </div>
        <StatusBadge status={change.status} caseId={change.case_id} />
      </header>
      <div className="panel-body">
        {diagnosis && <p className="change-diagnosis">{diagnosis}</p>}
        <SignalsRow change={change} />
        <p className="router-plan">{planSummary(routerCounts(change.steps))}</p>
        <ol className="router-steps">
          {change.steps.map((step, n) => (
            <li key={n}>
              <p>{step.says}</p>
              <FieldDiff step={step} />
              {step.command && <code className="router-command">{step.command}</code>}
              {step.inverse_command && <p className="router-undo">Undo, exact: <code>{step.inverse_command}</code></p>}
            </li>
          ))}
        </ol>
        {change.chosen?.why && change.chosen.why !== change.diagnosis && <p>{change.chosen.why}</p>}
        {change.preview && <Facts change={change} />}
        {change.blast && <Reach blast={change.blast} />}
        <div className="router-policy">
          <p>
            {humanise(change.risk.class)} risk: needs {needs(change)}
          </p>
          <ul>
            {change.risk.reasons.map((reason) => (
              <li key={reason}>{reason}</li>
            ))}
            {change.preview?.conflicts.map((conflict) => (
              <li key={conflict}>Also depends on it: {conflict}</li>
            ))}
          </ul>
          {change.write_mode !== "live" && (
            <p className="toned tone-tracked">This router is draft-only: an approved change is recorded with the exact calls, and nothing is sent.</p>
          )}
        </div>
        {change.trail && <Progress trail={change.trail} />}
        {result?.reasoning && <p className="router-reasoning">{result.reasoning}</p>}
        {!change.legacy && (
          <div className="router-actions">
            {change.status === "needs_human" && (
              <>
                <p>The platform could not prove what the router holds. Check it, then say what you found.</p>
                <button type="button" onClick={() => setMode("close")}>
                  I have checked the router
                </button>
              </>
            )}
            {change.status === "committed" && (
              <button type="button" onClick={() => setMode("revert")}>
                Revert this change
              </button>
            )}
            {WAITING.has(change.status) && (
              <>
                <button type="button" className="danger" onClick={() => setMode("reject")}>
                  Reject
                </button>
                <button type="button" className="primary" onClick={() => setMode("approve")}>
                  Approve this change
                </button>
              </>
            )}
          </div>
        )}
      </div>
      <ChangeDialog
        key={mode ?? "none"}
        mode={mode}
        change={change}
        onClose={() => setMode(null)}
        onDone={() => {
          setMode(null);
          onChanged();
        }}
      />
    </section>
  );
}
