// "Connect something new": the AI finds out how to read a tool; and, for
// administrators in engineer mode, adding a program as a tool.
import { useState } from "react";
import { storeApi } from "../../shared/api/storeClient";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";

interface Found {
  address: string | null;
  check: string[];
  dropped: string[];
}

function takeDescribed(): string {
  const name = sessionStorage.getItem("vostrelane.describe") ?? "";
  sessionStorage.removeItem("vostrelane.describe");
  return name;
}

export function ConnectNew({ startOpen, onOpenInstalled }: { startOpen: boolean; onOpenInstalled: () => void }) {
  const [form, setForm] = useState(() => ({ name: takeDescribed(), homepage: "", wants: "", docs: "" }));
  const [open, setOpen] = useState(startOpen || form.name !== "");
  const [found, setFound] = useState<Found | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const set = (key: keyof typeof form) => (e: { target: { value: string } }) => setForm({ ...form, [key]: e.target.value });
  if (!open) return <button type="button" onClick={() => setOpen(true)}>Connect something new</button>;
  const find = async () => {
    setFailure(null);
    try {
      setFound(await storeApi.research<Found>(form));
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <form aria-label="Connect something new" onSubmit={(e) => { e.preventDefault(); void find(); }}>
      <h2>Connect something new</h2>
      <p>Name the tool and give its API documentation. (Reading the web for it is off: an administrator can turn it on in Rules, Store.)</p>
      <label className="field"><span>What do you want to connect?</span>
        <input placeholder="Snipe-IT, LibreNMS, our ticketing tool…" value={form.name} onChange={set("name")} /></label>
      <label className="field"><span>Its website (optional)</span><input value={form.homepage} onChange={set("homepage")} /></label>
      <label className="field"><span>What should it give you?</span><input value={form.wants} onChange={set("wants")} /></label>
      <label className="field"><span>Its API documentation</span>
        <textarea value={form.docs} onChange={set("docs")} aria-describedby="docs-hint" />
        <small id="docs-hint">Paste the part that lists what you want and how it signs in. Never paste a password or a token here.</small></label>
      <button type="submit" disabled={form.name.trim().length < 2}>Find out how</button>
      {found && (
        <div role="status">
          <button type="button" onClick={onOpenInstalled}>{found.address ? `Connect ${found.address}` : "See the draft"}</button>
          {found.check.length > 0 && <p>{"Check: " + found.check.join(", ")}</p>}
          {found.dropped.map((line) => <p key={line}>{"Dropped: " + line}</p>)}
        </div>
      )}
      {failure !== null && <ErrorNotice error={failure} />}
    </form>
  );
}

export function AddProgram({ onChanged }: { onChanged: () => void }) {
  const [form, setForm] = useState({ name: "", image: "", docs: "" });
  const [text, setText] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const set = (key: keyof typeof form) => (e: { target: { value: string } }) => setForm({ ...form, [key]: e.target.value });
  const draft = async () => {
    setFailure(null);
    try {
      setText((await storeApi.draftTool<{ text: string }>({ ...form, wants: "" })).text);
      onChanged();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <form aria-label="Add a program as a tool" onSubmit={(e) => { e.preventDefault(); void draft(); }}>
      <h2>Add a program as a tool</h2>
      <label className="field"><span>Program</span>
        <input placeholder="Pandoc with LaTeX, QPDF, Tesseract…" value={form.name} onChange={set("name")} /></label>
      <label className="field"><span>Its container image (optional)</span><input value={form.image} onChange={set("image")} /></label>
      <label className="field"><span>How it is used (its documentation)</span><textarea value={form.docs} onChange={set("docs")} /></label>
      <button type="submit" disabled={form.name.trim().length < 2}>Draft it</button>
      {text && <p role="status">{text}</p>}
      {failure !== null && <ErrorNotice error={failure} />}
    </form>
  );
}
