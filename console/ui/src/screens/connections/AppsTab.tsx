// Apps (MCP): the connected apps, an app's tools, and connecting one with its sign-in.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { oauthCallbackAddress } from "../../shared/api/shownAddresses";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { AppTools } from "./AppTools";
import { nameIsValid, normaliseName } from "./connectForm";
import { ReasonField, reasonOk } from "./ReasonField";
import type { Source } from "./types";

export function AppsTab({ apps, admin, returned, onConnected }: {
  apps: Source[]; admin: boolean; returned: { connected?: string; problem?: string }; onConnected: () => void;
}) {
  const [chosen, setChosen] = useState<string | null>(returned.connected ?? null);
  const [connecting, setConnecting] = useState(false);
  const app = apps.find((a) => a.id === chosen);
  return (
    <section aria-label="Apps (MCP)">
      {returned.connected && <p role="status">{`Signed in to ${returned.connected}`}</p>}
      {returned.problem && <p role="alert">{returned.problem}</p>}
      <h2>Connected apps</h2>
      {admin && <button type="button" onClick={() => setConnecting(true)}>Connect an app</button>}
      {connecting && <ConnectApp onDone={() => { setConnecting(false); onConnected(); }} />}
      {apps.length === 0 ? (
        <div>
          <p>No app is connected yet.</p>
          <p>An app reached through its own MCP server, as Claude reaches Gmail or a service desk. What each of its tools may do is decided by a person here; writes always run as changes a person approves, with their undo.</p>
        </div>
      ) : (
        <ul className="app-list">
          {apps.map((a) => (
            <li key={a.id}>
              <button type="button" aria-pressed={a.id === chosen} onClick={() => setChosen(a.id)}>{a.name}</button>
            </li>
          ))}
        </ul>
      )}
      {app ? <AppTools app={app.id} admin={admin} writeMode={app.config.write_mode} /> : apps.length > 0 && <p>Choose an app to see its tools.</p>}
    </section>
  );
}

function ConnectApp({ onDone }: { onDone: () => void }) {
  const [form, setForm] = useState({ name: "", url: "", token: "", client_id: "", client_secret: "", why: "" });
  const [failure, setFailure] = useState<unknown>(null);
  const set = (key: keyof typeof form) => (event: { target: { value: string } }) => setForm({ ...form, [key]: event.target.value });
  const ok = nameIsValid(form.name) && form.url.trim() !== "" && reasonOk(form.why);
  const connect = async () => {
    setFailure(null);
    try {
      const answer = await api.connectMcp<{ id: string; sign_in?: string }>({ ...form, name: normaliseName(form.name) });
      if (answer.sign_in) window.location.assign(answer.sign_in);
      else onDone();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <form aria-label="Connect an app" onSubmit={(event) => { event.preventDefault(); if (ok) void connect(); }}>
      <p>Its MCP server’s address. If it asks you to sign in, you are sent there and brought back.</p>
      <label className="field">
        <span>A name for it here</span>
        <input value={form.name} onChange={set("name")} aria-describedby="app-name-hint" />
        <small id="app-name-hint">Lower-case letters, digits and dashes, for example servicedesk</small>
      </label>
      <label className="field">
        <span>Its MCP server’s address</span>
        <input value={form.url} onChange={set("url")} aria-describedby="app-url-hint" />
        <small id="app-url-hint">Given by the app, usually ending in /mcp</small>
      </label>
      <label className="field">
        <span>A token (only if the app gave you one instead of a sign-in)</span>
        <input type="password" autoComplete="off" value={form.token} onChange={set("token")} />
      </label>
      <details>
        <summary>The app asks for your own app ID (most large apps do)</summary>
        <label className="field">
          <span>Client ID</span>
          <input value={form.client_id} onChange={set("client_id")} />
        </label>
        <label className="field">
          <span>Client secret (if it gave you one)</span>
          <input type="password" autoComplete="off" value={form.client_secret} onChange={set("client_secret")} />
        </label>
        <p>
          {"Make an OAuth client in the app’s developer console and allow this console’s return address: "}
          <span className="mono">{oauthCallbackAddress()}</span>
        </p>
      </details>
      <ReasonField value={form.why} onChange={(why) => setForm({ ...form, why })} />
      <button type="submit" disabled={!ok}>Connect</button>
      {failure !== null && <ErrorNotice error={failure} />}
    </form>
  );
}
