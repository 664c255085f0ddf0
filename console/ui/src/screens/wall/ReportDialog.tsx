// "Report what's happening near the network": a person's report, kept like a public warning.
import { useEffect, useRef, useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { Modal } from "../../shared/widgets/Modal";
import { CATEGORIES, canReport, reportBody } from "./figures";
import type { NetworkSnapshot } from "./types";

const SEVERITIES = ["Minor", "Moderate", "Severe", "Extreme"];

/** Mounted only while open, so each opening starts from a fresh form. */
export function ReportDialog({ name, onName, onClose, onReported }: {
  name: string | null; onName: (name: string) => void; onClose: () => void; onReported: () => void;
}) {
  const sites = usePolling((signal) => api.network<NetworkSnapshot>(signal), [], 60_000);
  const [category, setCategory] = useState(0);
  const [what, setWhat] = useState("");
  const [siteId, setSiteId] = useState("");
  const [severity, setSeverity] = useState("Moderate");
  const [hours, setHours] = useState("6");
  const [by, setBy] = useState(name ?? "");
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const alive = useRef(true);
  useEffect(() => () => void (alive.current = false), []);

  const form = { by: name ?? by, category, what, severity, siteId, hours };
  const send = async () => {
    setSending(true);
    setFailure(null);
    if (!name) onName(form.by.trim()); // the typed name becomes the operator's name
    try {
      await api.reportExternal(reportBody(form));
      if (!alive.current) return;
      onReported();
    } catch (error) {
      if (alive.current) setFailure(error instanceof Error ? error.message : String(error));
    } finally {
      if (alive.current) setSending(false);
    }
  };

  return (
    <Modal
      open
      onClose={onClose}
      title="Report what's happening near the network"
      description="Kept like a public warning: the Dedurar checks which sites and routes it is near, warns about what is at risk, and links it to any incident there. It is context, never taken as the cause by itself."
    >
      <div className="wall-categories" role="group" aria-label="What kind of thing">
        {CATEGORIES.map(([label], n) => (
          <button key={label} type="button" aria-pressed={category === n} onClick={() => setCategory(n)}>
            {label}
          </button>
        ))}
      </div>
      <label className="wall-field">
        <span className="visually-hidden">What is happening</span>
        <textarea rows={2} placeholder="What is happening, e.g. trenching next to our duct on Witkoppen Road" value={what} onChange={(e) => setWhat(e.target.value)} />
      </label>
      <div className="wall-report-row">
        <select aria-label="Near which site?" value={siteId} onChange={(e) => setSiteId(e.target.value)}>
          <option value="">Near which site?</option>
          {(sites.data?.sites ?? []).filter((s) => s.id).map((s) => (
            <option key={s.id} value={s.id ?? ""}>
              {s.name}
            </option>
          ))}
        </select>
        <select aria-label="Severity" value={severity} onChange={(e) => setSeverity(e.target.value)}>
          {SEVERITIES.map((s) => (
            <option key={s}>{s}</option>
          ))}
        </select>
        <input aria-label="For how many hours" placeholder="For how many hours" value={hours} onChange={(e) => setHours(e.target.value)} inputMode="decimal" />
        {!name && <input aria-label="Your name" placeholder="Your name" value={by} onChange={(e) => setBy(e.target.value)} />}
      </div>
      {failure && (
        <p className="wall-report-failure" role="alert">
          {failure}
        </p>
      )}
      <div className="wall-dialog-actions">
        <button type="button" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="primary" disabled={sending || !canReport(form)} onClick={send}>
          Report it
        </button>
      </div>
    </Modal>
  );
}
