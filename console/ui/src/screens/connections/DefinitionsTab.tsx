// Definitions: each with its versions, newest first. A version shows its JSON,
// opens its page, is approved or declined, put back, or edited as a new one.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { pluralCount } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { JsonViewer } from "../../shared/widgets/JsonViewer";
import { ApproveVersion } from "./ApproveVersion";
import { parseDefinition } from "./definitionWords";
import { ReasonField, reasonOk } from "./ReasonField";
import type { Definition, DefinitionVersion, VersionContent } from "./types";

const TONES = { proposed: "minor", approved: "ok", rejected: "neutral" } as const;

export function DefinitionsTab({ definitions, admin, onChanged, onOpen, onDescribe }: {
  definitions: Definition[]; admin: boolean; onChanged: () => void;
  onOpen: (adapter: string, version: number) => void; onDescribe: () => void;
}) {
  return (
    <section aria-label="Definitions">
      <p>A definition says how a tool is read. It is never edited: a change is a new version, with the one before as its parent. A version reads nothing until an administrator approves it, and an earlier approved version can be put back at any time. Who drafted, who approved and why are kept.</p>
      <button type="button" onClick={onDescribe}>Describe your tool</button>
      {definitions.length === 0 ? <p>No definitions yet</p> : (
        <ul className="definition-list">
          {definitions.map((d) => (
            <li key={d.id}>
              <details>
                <summary>
                  <strong>{d.name}</strong> <span className="mono">{d.id}</span>{" "}
                  {d.waiting > 0 && <Badge tone="minor">{`${pluralCount(d.waiting, "version")} waiting`}</Badge>}{" "}
                  {d.in_force !== null ? `version ${d.in_force} in force` : "none in force"}
                  {d.built_in && " · ships with the platform"}
                </summary>
                <ul aria-label={`Versions of ${d.name}`}>
                  {d.versions.map((v) => (
                    <VersionRow key={v.version} definition={d} version={v} admin={admin} onChanged={onChanged} onOpen={onOpen} />
                  ))}
                </ul>
              </details>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

type Open = "json" | "edit" | "revert" | null;

function VersionRow({ definition, version, admin, onChanged, onOpen }: {
  definition: Definition; version: DefinitionVersion; admin: boolean; onChanged: () => void; onOpen: (adapter: string, version: number) => void;
}) {
  const [open, setOpen] = useState<Open>(null);
  const [content, setContent] = useState<VersionContent | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  // Kept after the decision, so that its answer stays in view.
  const [decided, setDecided] = useState(false);
  const revertible = admin && version.status === "approved" && definition.in_force !== version.version;
  const label = `Version ${version.version}`;

  const show = async (next: Open) => {
    setFailure(null);
    if (open === next) return setOpen(null);
    if (next !== "revert" && !content) {
      try {
        setContent(await api.definitionVersion<VersionContent>(definition.id, version.version));
      } catch (error) {
        return setFailure(error);
      }
    }
    setOpen(next);
  };

  return (
    <li className="version-row" aria-label={label}>
      <Badge tone={TONES[version.status]}>{version.status}</Badge> {label} {version.note}
      {version.decided_by && <span className="version-who">{` · ${version.status} by ${version.decided_by}${version.why ? `: ${version.why}` : ""}`}</span>}
      <div className="row-actions">
        <button type="button" aria-expanded={open === "json"} onClick={() => show("json")}>Its JSON</button>
        <button type="button" onClick={() => onOpen(definition.id, version.version)}>Open its page</button>
        {revertible && <button type="button" aria-expanded={open === "revert"} onClick={() => show("revert")}>Put this version back</button>}
        {version.status === "proposed" && <button type="button" aria-expanded={open === "edit"} onClick={() => show("edit")}>Edit as JSON</button>}
      </div>
      {open === "json" && content && <JsonViewer value={content.definition} />}
      {open === "revert" && <Revert definition={definition} version={version} onDone={onChanged} />}
      {open === "edit" && content && <EditAsJson content={content} onDone={onChanged} />}
      {(version.status === "proposed" || decided) && (
        <ApproveVersion adapter={definition.id} version={version.version} hash={version.hash} problems={version.problems.length > 0}
          admin={admin} onDecided={() => { setDecided(true); onChanged(); }} />
      )}
      {failure !== null && <ErrorNotice error={failure} />}
    </li>
  );
}

function Revert({ definition, version, onDone }: { definition: Definition; version: DefinitionVersion; onDone: () => void }) {
  const [why, setWhy] = useState("");
  const [said, setSaid] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  if (said) return <p role="status">{said}</p>;
  const revert = async () => {
    setFailure(null);
    try {
      await api.decideDefinition(definition.id, version.version, "revert", { why, hash: version.hash });
      setSaid(`Put back: version ${version.version} is in force again.`);
      onDone();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <div role="group" aria-label={`Put version ${version.version} back`}>
      <ReasonField value={why} onChange={setWhy} />
      <button type="button" disabled={!reasonOk(why)} onClick={revert}>Put it back</button>
      {failure !== null && <ErrorNotice error={failure} />}
    </div>
  );
}

function EditAsJson({ content, onDone }: { content: VersionContent; onDone: () => void }) {
  const [text, setText] = useState(() => JSON.stringify(content.definition, null, 2));
  const [note, setNote] = useState("");
  const [problem, setProblem] = useState<string | null>(null);
  const [said, setSaid] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  if (said) return <p role="status">{said}</p>;
  const propose = async () => {
    setFailure(null);
    const definition = parseDefinition(text);
    if (definition === null) return setProblem("That is not JSON.");
    setProblem(null);
    try {
      const answer = await api.proposeDefinition<{ id: string; version: number }>({ definition, note: note.trim() || `edited from version ${content.version}` });
      setSaid(`Proposed as version ${answer.version} of ${answer.id}.`);
      onDone();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <div role="group" aria-label={`Edit version ${content.version} as JSON`}>
      <label className="field">
        <span>The definition as JSON</span>
        <textarea className="mono json-edit" rows={16} value={text} onChange={(e) => setText(e.target.value)} spellCheck={false} />
      </label>
      {problem && <p className="tone-text-critical" role="alert">{problem}</p>}
      <label className="field">
        <span>What changed (optional)</span>
        <input value={note} onChange={(e) => setNote(e.target.value)} />
      </label>
      <button type="button" onClick={propose}>Propose as a new version</button>
      {failure !== null && <ErrorNotice error={failure} />}
    </div>
  );
}
