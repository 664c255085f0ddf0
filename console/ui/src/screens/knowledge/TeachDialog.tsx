// "What does this line mean?": a person's reading of one log pattern, believed over the model's.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Modal } from "../../shared/widgets/Modal";
import { humanise } from "../../shared/text/format";
import { teachStart, type Reading } from "./knowledgeRules";
import type { Pattern } from "./LearnedScreen";

const EVENT_TYPES = ["communications", "quality_of_service", "environmental", "equipment", "processing_error", "trouble_report", "security", "unknown"];
const SEVERITIES = ["critical", "major", "minor", "warning", "indeterminate"];
const IMPACTS = ["unavailable", "at_risk", "degraded", "none", "unknown"];
const SCOPES = ["device", "port", "adjacency", "site"];

function Choice({ label, value, options, onChange }: { label: string; value: string; options: [string, string][]; onChange: (v: string) => void }) {
  return (
    <label className="teach-field">
      {label}
      <select value={value} onChange={(e) => onChange(e.target.value)}>
        {options.map(([v, text]) => (
          <option key={v} value={v}>
            {text}
          </option>
        ))}
      </select>
    </label>
  );
}

const humaneOptions = (values: string[]): [string, string][] => values.map((v) => [v, humanise(v)]);

export function TeachDialog({ pattern, onClose, onTaught }: { pattern: Pattern; onClose: () => void; onTaught: () => void }) {
  const [reading, setReading] = useState<Reading>(() => teachStart(pattern.applied, pattern.model_suggested));
  const [by, setBy] = useState("");
  const [note, setNote] = useState("");
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const set = (member: keyof Reading) => (value: string) => setReading((r) => ({ ...r, [member]: value }));

  const teach = async () => {
    setSending(true);
    setFailure(null);
    try {
      await api.teachPattern(pattern.shape_key, { ...reading, by: by.trim() || undefined, note });
      onTaught();
    } catch (error) {
      setFailure(error);
      setSending(false);
    }
  };

  return (
    <Modal open onClose={onClose} title="What does this line mean?" description={<code className="mono">{pattern.shape}</code>}>
      <form
        className="teach-form"
        onSubmit={(e) => {
          e.preventDefault();
          void teach();
        }}
      >
        <Choice
          label="It"
          value={reading.state}
          onChange={set("state")}
          options={[["raise", "Raises a problem"], ["clear", "Clears a problem"], ["info", "Is not a problem"]]}
        />
        <Choice label="Event type (X.733)" value={reading.event_type} onChange={set("event_type")} options={humaneOptions(EVENT_TYPES)} />
        <label className="teach-field">
          Probable cause
          <input value={reading.probable_cause} onChange={(e) => set("probable_cause")(e.target.value)} aria-describedby="teach-cause-hint" />
          <small id="teach-cause-hint">snake_case, e.g. fan_failure</small>
        </label>
        <Choice label="Severity" value={reading.severity} onChange={set("severity")} options={humaneOptions(SEVERITIES)} />
        <Choice label="Impact on customers" value={reading.impact} onChange={set("impact")} options={humaneOptions(IMPACTS)} />
        <Choice label="About" value={reading.scope} onChange={set("scope")} options={humaneOptions(SCOPES)} />
        <label className="teach-field">
          Your name
          <input value={by} onChange={(e) => setBy(e.target.value)} placeholder="e.g. thandi" />
        </label>
        <label className="teach-field">
          Why
          <textarea value={note} onChange={(e) => setNote(e.target.value)} />
        </label>
        <p className="frame-muted">Applied from the next tick. The model's reading stays on record.</p>
        {failure != null && <ErrorNotice error={failure} />}
        <div className="teach-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="primary" disabled={sending}>
            Teach the Dedurar
          </button>
        </div>
      </form>
    </Modal>
  );
}
