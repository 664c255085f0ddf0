// "Your AI": the AIs acting for the person, and a token for an editor or a script.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { dayAndMonth, relativeTime } from "../../shared/text/format";
import type { AuthConfig } from "../../shared/types/session";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { aiName } from "./deviceName";
import { useAct } from "./useAct";

interface Connection {
  id: string;
  user_agent?: string | null;
  created_at: string;
  last_seen_at: string;
  expires_at: string;
}

interface NewToken {
  label: string;
  url: string;
  token: string;
}

function Copyable({ label, value }: { label: string; value: string }) {
  const [copied, setCopied] = useState(false);
  return (
    <div className="security-copy">
      <span>{label}</span>
      <code className="mono">{value}</code>
      <button type="button" onClick={() => void navigator.clipboard.writeText(value).then(() => setCopied(true), () => undefined)}>
        {copied ? "Copied" : "Copy"}
      </button>
    </div>
  );
}

export function AiBlock({ config }: { config: AuthConfig | null }) {
  const polled = usePolling((signal) => api.aiConnections<Connection[]>(signal), [], 30_000);
  const { busy, failure, act } = useAct();
  const [label, setLabel] = useState("");
  const [made, setMade] = useState<NewToken | null>(null);
  const aiUrl = typeof config?.ai_url === "string" && config.ai_url ? config.ai_url : null;
  return (
    <Panel title="Your AI">
      <p className="frame-muted">
        Connect Claude, ChatGPT or your editor to Vostrelane. It sees what your role sees and asks for changes as you; it can approve
        nothing, and what it asks for waits here for a person.
      </p>
      {aiUrl ? (
        <>
          <p>From Claude or ChatGPT: add this address as a connector, then press Sign in</p>
          <Copyable label="" value={aiUrl} />
          <p>A page of Vostrelane opens for you to allow it. Nothing is copied by hand.</p>
        </>
      ) : (
        <p>Connecting an AI is not switched on for this server. Whoever runs it can switch it on.</p>
      )}
      {polled.error && !polled.data && <ErrorNotice error={polled.error} onRetry={polled.refresh} />}
      <ul className="security-list" aria-label="AI connections">
        {(polled.data ?? []).map((c) => (
          <li key={c.id}>
            <span>
              <strong>{aiName(c.user_agent)}</strong>{" "}
              <span className="frame-muted">
                connected {relativeTime(c.created_at)} · last used {relativeTime(c.last_seen_at)} · ends {dayAndMonth(c.expires_at)}
              </span>
            </span>
            <button type="button" disabled={busy} onClick={() => void act(async () => { await api.endSession(c.id); polled.refresh(); })}>
              End
            </button>
          </li>
        ))}
      </ul>
      {made ? (
        <div className="security-made">
          <p>“{made.label}” is ready. Copy these now: the token is not shown again.</p>
          <Copyable label="Server (MCP, streamable HTTP)" value={made.url} />
          <Copyable label="Token (sent as Authorization: Bearer)" value={made.token} />
          <button type="button" onClick={() => setMade(null)}>I have copied them</button>
        </div>
      ) : (
        <div className="security-row">
          {aiUrl && <p>Or make a token, for an editor or a command-line tool:</p>}
          <label>
            Which AI is it?
            <input type="text" maxLength={80} placeholder="e.g. Claude on my laptop" value={label} onChange={(e) => setLabel(e.target.value)} />
          </label>
          <button type="button" disabled={busy || label.trim().length < 2}
            onClick={() => void act(async () => { setMade(await api.connectAi<NewToken>({ label: label.trim(), days: 90 })); setLabel(""); polled.refresh(); })}>
            Connect
          </button>
        </div>
      )}
      {failure !== null && <ErrorNotice error={failure} />}
    </Panel>
  );
}
