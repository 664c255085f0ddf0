// Where the person is signed in (AI connections are listed under "Your AI").
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { relativeTime } from "../../shared/text/format";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { deviceName } from "./deviceName";
import { useAct } from "./useAct";

export interface SessionEntry {
  id: string;
  surface: string;
  user_agent?: string | null;
  address?: string | null;
  created_at: string;
  last_seen_at: string;
  this: boolean;
}

export function SessionsBlock() {
  const polled = usePolling((signal) => api.mySessions<SessionEntry[]>(signal), [], 30_000);
  const { busy, failure, act } = useAct();
  const shown = (polled.data ?? []).filter((s) => s.surface !== "mcp");
  return (
    <Panel title="Where you are signed in">
      <p className="frame-muted">Sign out anywhere you do not recognise, then change your password.</p>
      {polled.loading && <p className="loading-line">Loading…</p>}
      {polled.error && !polled.data && <ErrorNotice error={polled.error} onRetry={polled.refresh} />}
      <ul className="security-list" aria-label="Sessions">
        {shown.map((s) => (
          <li key={s.id} data-session={s.this ? "current" : "other"}>
            <span>
              <strong>{deviceName(s.user_agent)}</strong>{" "}
              <span className="frame-muted">
                {s.address || "unknown address"} · signed in {relativeTime(s.created_at)} · last used {relativeTime(s.last_seen_at)}
              </span>
            </span>
            {s.this ? (
              <span>This window</span>
            ) : (
              <button type="button" disabled={busy} onClick={() => void act(async () => { await api.endSession(s.id); polled.refresh(); })}>
                Sign out
              </button>
            )}
          </li>
        ))}
      </ul>
      {failure !== null && <ErrorNotice error={failure} />}
    </Panel>
  );
}
