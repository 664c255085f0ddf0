// "Where Vostrelane runs": this computer or a chosen server, and the server's health.
import { useState } from "react";
import { api } from "../../../shared/api/client";
import { usePolling } from "../../../shared/api/usePolling";
import { chosenServer, isLocal, surface } from "../../../shared/session/server";
import { ServerDialog } from "../../gate/ServerDialog";

function host(address: string): string {
  try {
    return new URL(address).host;
  } catch {
    return address;
  }
}

export function WhereBlock() {
  const [choosing, setChoosing] = useState(false);
  const health = usePolling((s) => api.health(s), [], 10_000);
  const desktop = surface() === "desktop";
  const local = isLocal();
  const chosen = chosenServer();
  const subtitle = desktop
    ? local
      ? "On this computer: its own database and keys, yours alone."
      : "An organisation’s or a remote Vostrelane, chosen on this device."
    : "In the browser the console uses the server it was opened from.";
  const h = health.data as Record<string, unknown> | undefined;
  const rows: [string, unknown, boolean][] = [
    ["Status", h?.status, h?.status === "ok"],
    ["Database", h?.database, false],
    ["Schema", h?.migration, false],
    ["Version", h?.version, false],
  ];
  return (
    <section className="frame-block" aria-label="Where Vostrelane runs">
      <h2>Where Vostrelane runs</h2>
      <p className="frame-muted">{subtitle}</p>
      <p>{local || !chosen ? (desktop ? "This computer" : window.location.host) : host(chosen)}</p>
      {desktop && (
        <>
          <button type="button" onClick={() => setChoosing(true)}>
            {local ? "Connect to an organisation or remote server" : "Change"}
          </button>
          {/* After a new server is chosen the page starts again against it. */}
          <ServerDialog open={choosing} onClose={() => setChoosing(false)} onDone={() => window.location.reload()} />
        </>
      )}
      <dl className="frame-rows">
        {rows.map(([label, value, good]) => (
          <div key={label} className={good ? "is-good" : undefined}>
            <dt>{label}</dt>
            <dd>{value == null ? "–" : String(value)}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}
