// "Describe your tool": the assistant drafts a definition from the tool's API
// documentation; the draft is a proposed version that reads nothing yet.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { askAssistant } from "../knowledge/ThingPage";
import type { Drafted } from "./types";

const SPACES = [
  { value: "network", label: "Network" },
  { value: "security", label: "Security" },
  { value: "cloud", label: "Cloud" },
  { value: "other", label: "Other tools" },
];

const EMPTY = { name: "", wants: "", space: "network", docs: "", sample: "" };

export function DescribeTool({ onBack, onTry, onDrafted }: {
  onBack: () => void; onTry: (adapter: string, version: number) => void; onDrafted: () => void;
}) {
  const [form, setForm] = useState(EMPTY);
  const [drafted, setDrafted] = useState<Drafted | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [busy, setBusy] = useState(false);
  const set = (key: keyof typeof EMPTY) => (event: { target: { value: string } }) => setForm({ ...form, [key]: event.target.value });
  const ok = form.name.trim().length >= 2 && !busy;

  const draft = async () => {
    setBusy(true);
    setFailure(null);
    try {
      const samples = form.sample.trim() ? [{ what: "a sample answer", body: form.sample }] : [];
      setDrafted(await api.draftDefinition<Drafted>({ name: form.name.trim(), wants: form.wants, space: form.space, docs: form.docs, samples }));
      onDrafted();
    } catch (error) {
      setFailure(error);
    } finally {
      setBusy(false);
    }
  };

  if (drafted) {
    return (
      <section aria-label="The drafted definition" className="connect-page">
        <p>{drafted.notes || "Here is the definition."}</p>
        {drafted.unsure.length > 0 && (
          <>
            <p>Could not be confirmed from what you gave. The trial will show whether each holds:</p>
            <ul>{drafted.unsure.map((point) => <li key={point}>{point}</li>)}</ul>
          </>
        )}
        <p>{`It is version ${drafted.version} of ${drafted.id}, proposed. It reads nothing yet. Next, try it against your tool.`}</p>
        <button type="button" onClick={() => onTry(drafted.id, drafted.version)}>Try it against the tool</button>{" "}
        <button type="button" onClick={() => setDrafted(null)}>Describe it again</button>
      </section>
    );
  }
  return (
    <section aria-label="Describe your tool" className="connect-page">
      <button type="button" className="link-button" onClick={onBack}>Back</button>
      <h2>Describe your tool</h2>
      <p>The assistant writes a definition: which read requests to send, where the records are, and what each one is. It is data, checked by code; no program is installed.</p>
      <form onSubmit={(event) => { event.preventDefault(); if (ok) void draft(); }}>
        <label className="field">
          <span>The tool’s name</span>
          <input value={form.name} onChange={set("name")} placeholder="LibreNMS, Wazuh, Freshservice…" minLength={2} required />
        </label>
        <label className="field">
          <span>What you want read from it</span>
          <textarea value={form.wants} onChange={set("wants")} placeholder="In your own words" />
        </label>
        <label className="field">
          <span>It belongs with</span>
          <select value={form.space} onChange={set("space")}>
            {SPACES.map((s) => <option key={s.value} value={s.value}>{s.label}</option>)}
          </select>
        </label>
        <label className="field">
          <span>Its API documentation</span>
          <textarea value={form.docs} onChange={set("docs")} placeholder="Paste the relevant pages. The more exact, the less is guessed." aria-describedby="describe-docs-hints" />
        </label>
        <ul id="describe-docs-hints" className="field-hints">
          <li>The API page for listing what you want read (devices, alerts, tickets).</li>
          <li>How it authenticates (a token in a header, a key in the address).</li>
        </ul>
        <label className="field">
          <span>A sample of what it returns (optional)</span>
          <textarea value={form.sample} onChange={set("sample")} aria-describedby="describe-sample-hint" />
        </label>
        <p id="describe-sample-hint" className="field-hints">A real answer from the tool, copied from its API explorer or a browser. Names and addresses in it are masked before any model sees them.</p>
        <button type="submit" disabled={!ok}>Draft the definition</button>{" "}
        <button type="button" className="link-button" onClick={() => askAssistant("I want to connect a tool that is not in the catalogue. Ask me what you need.")}>
          or talk it through with the assistant
        </button>
      </form>
      {failure !== null && <ErrorNotice error={failure} />}
    </section>
  );
}
