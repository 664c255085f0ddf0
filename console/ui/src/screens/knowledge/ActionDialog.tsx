// An action on a thing, or a create action on a kind: the form, the preview, then done.
import { useRef, useState } from "react";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Modal } from "../../shared/widgets/Modal";
import { Dot } from "./CellValue";
import { changeHref, commitDeckHref } from "./links";
import { actionArgs, argsWords, missingFields, riskTone } from "./listRules";
import type { ActResult, KindAction, Preview } from "./types";

type Target = { thing: string } | { kind: string };

const startValues = (action: KindAction) =>
  Object.fromEntries(action.form.map((f) => [f.name, f.default == null ? "" : String(f.default)]));

export function ActionDialog({ action, target, onClose }: { action: KindAction; target: Target; onClose: () => void }) {
  const [values, setValues] = useState<Record<string, string>>(() => startValues(action));
  const [why, setWhy] = useState("");
  const [preview, setPreview] = useState<Preview | null>(null);
  const [result, setResult] = useState<ActResult | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const missing = missingFields(action.form, values);

  const run = async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setFailure(null);
    try {
      await work();
    } catch (error) {
      setFailure(error);
    } finally {
      running.current = false;
      setBusy(false);
    }
  };
  const review = () =>
    run(async () => setPreview(await catalogueApi.preview<Preview>({ action: action.action, ...target, args: actionArgs(action.form, values) })));
  const confirm = () =>
    run(async () => {
      if (!preview) return;
      const body = { action: action.action, ...target, args: actionArgs(action.form, values), confirmed_hash: preview.hash, why: why.trim() };
      setResult(await catalogueApi.act<ActResult>(body));
    });

  return (
    <Modal open onClose={onClose} title={action.label} description={action.says}>
      {result ? (
        <div className="knowledge-form">
          {result.made === "change" ? (
            <>
              <p>
                Planned as a change; it waits for approval in the <a href={commitDeckHref}>Commit Deck</a>.
              </p>
              <a className="knowledge-button-link" href={changeHref(result.change_id)}>
                Open in the Commit Deck
              </a>
            </>
          ) : (
            <p>Done in the tool: {result.summary ?? result.outcome}.</p>
          )}
          <div className="knowledge-buttons">
            <button type="button" onClick={onClose}>
              Close
            </button>
          </div>
        </div>
      ) : preview ? (
        <div className="knowledge-form">
          <dl className="knowledge-review">
            <dt>What</dt>
            <dd>{preview.summary}</dd>
            <dt>Risk</dt>
            <dd>
              <Dot tone={riskTone(preview.risk)} /> {preview.risk}
            </dd>
            <dt>Undo</dt>
            <dd>{preview.undo || "cannot be undone"}</dd>
            <dt>With</dt>
            <dd>{argsWords(preview.args) || "–"}</dd>
            <dt>Reaches</dt>
            <dd>
              {preview.reach?.says || "–"}
              {preview.reach?.draft && <p>The tool is in draft mode: this is written as a draft for its people.</p>}
              {preview.reach && preview.reach.not_known.length > 0 && (
                <p className="tone-major knowledge-toned">Not known: {preview.reach.not_known.join("; ")}</p>
              )}
            </dd>
            {!preview.confirm_here && preview.next && (
              <>
                <dt>Then</dt>
                <dd>{preview.next}</dd>
              </>
            )}
          </dl>
          {failure !== null && <ErrorNotice error={failure} />}
          <div className="knowledge-buttons">
            <button type="button" onClick={() => setPreview(null)} disabled={busy}>
              Back
            </button>
            <button type="button" className="primary" onClick={() => void confirm()} disabled={busy}>
              {preview.confirm_here ? "Confirm and run" : "Plan it for approval"}
            </button>
          </div>
        </div>
      ) : (
        <div className="knowledge-form">
          {action.form.map((f) => {
            const label = f.required ? f.label : `${f.label} (optional)`;
            const set = (value: string) => setValues({ ...values, [f.name]: value });
            const helpId = f.help ? `help-${f.name}` : undefined;
            return (
              <label key={f.name}>
                {label}
                {f.type === "choice" ? (
                  <select value={values[f.name] ?? ""} onChange={(e) => set(e.target.value)} aria-describedby={helpId}>
                    <option value="">Choose</option>
                    {(f.choices ?? []).map((c) => (
                      <option key={c} value={c}>
                        {c.replace(/_/g, " ")}
                      </option>
                    ))}
                  </select>
                ) : (
                  <input
                    value={values[f.name] ?? ""}
                    inputMode={f.type === "number" ? "decimal" : undefined}
                    placeholder={f.hint ? f.hint.replace(/_/g, " ") : undefined}
                    aria-describedby={helpId}
                    onChange={(e) => set(e.target.value)}
                  />
                )}
                {f.help && (
                  <small id={helpId} className="knowledge-muted">
                    {f.help}
                  </small>
                )}
              </label>
            );
          })}
          <label>
            Why (optional, kept with the change)
            <input value={why} onChange={(e) => setWhy(e.target.value)} />
          </label>
          {failure !== null && <ErrorNotice error={failure} />}
          <div className="knowledge-buttons">
            <button
              type="button"
              className="primary"
              disabled={missing.length > 0 || busy}
              title={missing.length ? `Still needed: ${missing.join(", ")}` : undefined}
              onClick={() => void review()}
            >
              Review
            </button>
          </div>
        </div>
      )}
    </Modal>
  );
}
