// Storage: the figures, how it is used, setting the allocation or asking for more, and its changes.
import { useState } from "react";
import { storeApi } from "../../shared/api/storeClient";
import { relativeTime } from "../../shared/text/format";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { StatCard } from "../../shared/widgets/StatCard";
import { size } from "../../shared/text/format";
import { digitsOnly } from "./storeWords";
import type { Storage } from "./types";

export function StorageTab({ storage, admin, engineer, onChanged }: { storage: Storage; admin: boolean; engineer: boolean; onChanged: () => void }) {
  const [mb, setMb] = useState(String(Math.max(storage.recommended_mb, storage.allocated_mb)));
  const [why, setWhy] = useState("");
  const [grow, setGrow] = useState(storage.auto_grow);
  const [failure, setFailure] = useState<unknown>(null);
  const [said, setSaid] = useState<string | null>(null);
  const percent = storage.allocated_mb ? Math.round((storage.used_mb / storage.allocated_mb) * 100) : 0;
  const submit = async () => {
    setFailure(null);
    setSaid(null);
    try {
      if (admin) await storeApi.allocate({ mb: Number(mb), auto_grow: grow, why });
      else await storeApi.askStorage({ mb: Number(mb), why });
      setSaid(admin ? "Set." : "Asked. It is in Requests.");
      setWhy("");
      onChanged();
    } catch (error) {
      setFailure(error);
    }
  };
  const tables = Object.entries(storage.measured.tables_mb).sort((a, b) => b[1] - a[1]);
  return (
    <section aria-label="Storage" className="storage">
      <div className="stat-row">
        <StatCard label="Used" value={size(storage.used_mb)} tone={storage.over ? "major" : "neutral"}
          hint={storage.over ? "over the allocation: new installs and uploads wait" : `${percent}% of it`} />
        <StatCard label="Allocated" value={size(storage.allocated_mb)}
          hint={storage.auto_grow ? "grows by itself to fit an install" : "changed only by an administrator"} />
        <StatCard label="Recommended" value={size(storage.recommended_mb)} hint="what is used, what is installed, and 90 days of growth" />
        <StatCard label="The server can give" value={size(storage.ceiling_mb)} hint="at most, to any workspace" />
      </div>
      <h2>How it is used</h2>
      <p>{`Measured ${relativeTime(storage.measured.at)}. Growing about ${size(storage.measured.growth_mb_per_week)} a week. Your own sources' records are never refused: monitoring data is not lost.`}</p>
      <meter className={storage.over ? "storage-bar over" : "storage-bar"} aria-label="Used of the allocation"
        min={0} max={Math.max(storage.allocated_mb, storage.used_mb)} value={storage.used_mb} />
      {engineer && (
        <ul aria-label="Tables">
          {tables.map(([table, mbUsed]) => <li key={table}><span className="mono">{table}</span> {size(mbUsed)}</li>)}
          <li>{`tool images ${size(storage.measured.images_mb)}`}</li>
        </ul>
      )}
      <form aria-label={admin ? "Set the allocation" : "Ask for more"} onSubmit={(e) => { e.preventDefault(); void submit(); }}>
        <h2>{admin ? "Set the allocation" : "Ask for more"}</h2>
        <p>{admin ? "Up to what the server can give. Recorded with your reason." : "An administrator decides; you are told in Requests."}</p>
        <label className="field">
          <span>Size (MB)</span>
          <input inputMode="numeric" value={mb} onChange={(e) => setMb(digitsOnly(e.target.value))} />
        </label>
        <label className="field">
          <span>Why</span>
          <input placeholder="a year of logs from 40 routers" value={why} onChange={(e) => setWhy(e.target.value)} />
        </label>
        {admin && (
          <label>
            <input type="checkbox" checked={grow} onChange={(e) => setGrow(e.target.checked)} />
            {" Grow by itself to fit an install (the simple experience)"}
          </label>
        )}
        <button type="submit" disabled={!mb || why.trim().length < 3}>{admin ? "Set it" : "Ask"}</button>
        {said && <p role="status">{said}</p>}
        {failure !== null && <ErrorNotice error={failure} />}
      </form>
      <h2>Changes</h2>
      <ul aria-label="Changes">
        {storage.history.map((h, n) => (
          <li key={n}>{`${size(h.from_mb)} → ${size(h.to_mb)} ${h.automatic ? "by itself" : h.by ?? "someone"}: ${h.why}`}</li>
        ))}
      </ul>
    </section>
  );
}
