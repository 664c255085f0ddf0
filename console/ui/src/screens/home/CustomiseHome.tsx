// Customise Home: the person's own sections in order, moved, removed and added; saved whole.
import { useState } from "react";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { editorLabel, moved, type SavedView, type Section, sectionOffers } from "./homeWords";

export type Arrangement = { sections: Section[]; yours: boolean };

export function CustomiseHome({ arrangement, views, onDone, onCancel }: {
  arrangement: Arrangement; views: SavedView[]; onDone: (next: Arrangement) => void; onCancel: () => void;
}) {
  const [sections, setSections] = useState<Section[]>(arrangement.sections);
  const [adding, setAdding] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const offers = sectionOffers(sections, views);

  const run = async (work: () => Promise<Arrangement>) => {
    setBusy(true);
    setFailure(null);
    try {
      onDone(await work());
    } catch (error) {
      setFailure(error instanceof Error ? error.message : String(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="home-customise" aria-label="Customise Home">
      <h2>Customise Home</h2>
      <p className="frame-muted">Your Home only: what it shows and in what order. Any saved view can be a section; save a view from any list first.</p>
      <ol className="home-customise-list">
        {sections.map((s, i) => {
          const label = editorLabel(s, views);
          return (
            <li key={`${s.kind}:${s.view ?? ""}:${i}`}>
              <span>{label}</span>
              <button type="button" aria-label={`Move ${label} up`} disabled={i === 0} onClick={() => setSections(moved(sections, i, -1))}>↑</button>
              <button type="button" aria-label={`Move ${label} down`} disabled={i === sections.length - 1} onClick={() => setSections(moved(sections, i, 1))}>↓</button>
              <button type="button" aria-label={`Remove ${label}`} onClick={() => setSections(sections.filter((_, j) => j !== i))}>×</button>
            </li>
          );
        })}
      </ol>
      {offers.length > 0 && (
        <div className="home-customise-add">
          <label>
            Add a section
            <select value={adding} onChange={(e) => setAdding(e.target.value)}>
              <option value="">Choose…</option>
              {offers.map((o) => <option key={o.label} value={o.label}>{o.label}</option>)}
            </select>
          </label>
          <button type="button" disabled={!adding} onClick={() => {
            const offer = offers.find((o) => o.label === adding);
            if (offer) setSections([...sections, offer.section]);
            setAdding("");
          }}>
            Add
          </button>
        </div>
      )}
      {failure && <p role="alert" className="toned tone-critical">{failure}</p>}
      <div className="home-customise-buttons">
        <button type="button" className="primary" disabled={busy || sections.length === 0}
          onClick={() => void run(() => catalogueApi.setHome<Arrangement>({ sections }))}>
          Save
        </button>
        {arrangement.yours && (
          <button type="button" disabled={busy} onClick={() => void run(() => catalogueApi.resetHome<Arrangement>())}>
            Back to the workspace's arrangement
          </button>
        )}
        <button type="button" disabled={busy} onClick={onCancel}>Cancel</button>
      </div>
    </section>
  );
}
