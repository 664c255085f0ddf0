// "Keys and secrets": the keys the platform holds (never their values), where each may be
// sent, every use, and the forms that seal a new one or a whole .env file.
import { useRef, useState } from "react";
import { secretsApi } from "../../shared/api/secretsClient";
import { usePolling } from "../../shared/api/usePolling";
import { dayAndMonth, relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { endsIn, keyName, splitHosts } from "./organisationRules";
import "./organisation.css";

interface Key {
  name: string;
  hosts: string[];
  hint: string | null;
  last_used_at: string | null;
  replace_by: string | null;
  due: boolean;
  version: number;
}

interface Secrets {
  organisation: Key[];
  mine: Key[];
  elsewhere: { what: string; where: string }[];
  recent_uses: { allowed: boolean; purpose: string; host: string; actor: string; at: string }[];
}

function KeyTable({ title, keys, mine, mayRemove, engineer, onRemoved }: {
  title: string; keys: Key[]; mine: boolean; mayRemove: boolean; engineer: boolean; onRemoved: () => void;
}) {
  const [failure, setFailure] = useState<unknown>(null);
  const remove = async (name: string) => {
    setFailure(null);
    try {
      await secretsApi.remove(name, mine);
      onRemoved();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <Panel title={title}>
      {failure != null && <ErrorNotice error={failure} />}
      {keys.length === 0 ? (
        <p>{mine && engineer ? "None yet. A key of your own is used only for work you start." : "None yet."}</p>
      ) : (
        <table className="org-table" aria-label={title}>
          <thead>
            <tr>
              <th>Name</th>
              <th>Sent only to</th>
              <th>Ends in</th>
              <th>Last used</th>
              <th>Replace by</th>
              {engineer && <th>Version</th>}
              {mayRemove && <th><span className="visually-hidden">Remove</span></th>}
            </tr>
          </thead>
          <tbody>
            {keys.map((k) => (
              <tr key={k.name}>
                <td className="mono">{k.name}</td>
                <td>{k.hosts.join(", ")}</td>
                <td className="mono">{endsIn(k.hint)}</td>
                <td>{relativeTime(k.last_used_at)}</td>
                <td>{k.replace_by ? k.due ? <Badge tone="major">{dayAndMonth(k.replace_by)}</Badge> : dayAndMonth(k.replace_by) : "–"}</td>
                {engineer && <td className="mono">{k.version}</td>}
                {mayRemove && (
                  <td>
                    <button type="button" onClick={() => void remove(k.name)} aria-label={`Remove ${k.name}`}>
                      Remove
                    </button>
                  </td>
                )}
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </Panel>
  );
}

function AddKey({ onKept }: { onKept: () => void }) {
  const [value, setValue] = useState("");
  const [name, setName] = useState("");
  const [hosts, setHosts] = useState("");
  const [about, setAbout] = useState("");
  const [mine, setMine] = useState(false);
  const [kind, setKind] = useState<string | null>(null);
  const [said, setSaid] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [sending, setSending] = useState(false);
  // The recognition's answer fills only fields still empty when it arrives.
  const current = useRef({ name, hosts });
  current.current = { name, hosts };

  const recognise = async () => {
    if (value.trim().length < 6) return;
    try {
      const found = await secretsApi.detect<{ kind: string; label: string; name: string; hosts: string[] }>({ value });
      setKind(found.kind === "generic" ? null : found.label);
      if (found.kind === "generic") return;
      if (!current.current.name && found.name) setName(found.name);
      if (!current.current.hosts && found.hosts.length) setHosts(found.hosts.join(", "));
    } catch {
      setKind(null); // recognising is a help only: the person still names it
    }
  };

  const keep = async () => {
    setSending(true);
    setFailure(null);
    setSaid(null);
    try {
      const kept = await secretsApi.keep<{ what: string; name: string; hosts: string[] }>({
        value, name, hosts: splitHosts(hosts), about, mine,
      });
      setSaid(`${kept.what === "replaced" ? "Replaced" : "Kept"} as ${kept.name}, for ${kept.hosts.join(", ")}. It will not be shown again.`);
      setValue("");
      setName("");
      setHosts("");
      setAbout("");
      setKind(null);
      onKept();
    } catch (error) {
      setFailure(error);
    } finally {
      setSending(false);
    }
  };

  return (
    <Panel title="Add a key">
      <p className="frame-muted">Paste it here, never into a conversation. The platform recognises common kinds and says where they go.</p>
      <form className="org-form" onSubmit={(e) => { e.preventDefault(); void keep(); }}>
        <label>
          The key
          <input type="password" autoComplete="off" spellCheck={false} value={value} onChange={(e) => setValue(e.target.value)}
            onBlur={() => void recognise()} placeholder="sk-ant-…, ghp_… or a password" />
        </label>
        {kind && <p><Badge tone="info">{kind}</Badge></p>}
        <label>
          Its name
          <input className="mono" value={name} onChange={(e) => setName(keyName(e.target.value))} placeholder="ACME_API_KEY" aria-describedby="key-name-hint" spellCheck={false} />
          <small id="key-name-hint">Named as an environment variable: capital letters, digits and underscores.</small>
        </label>
        <label>
          Where it may be sent
          <input value={hosts} onChange={(e) => setHosts(e.target.value)} placeholder="api.acme.example, *.acme.example" spellCheck={false} />
        </label>
        <label>
          What it is for (optional)
          <input value={about} onChange={(e) => setAbout(e.target.value)} />
        </label>
        <label className="org-check">
          <input type="checkbox" checked={mine} onChange={(e) => setMine(e.target.checked)} /> Only for my own work
        </label>
        <button type="submit" className="primary" disabled={sending}>Keep it sealed</button>
        {said && <p role="status">{said}</p>}
        {failure != null && <p className="org-failure" role="alert">{failure instanceof Error ? failure.message : String(failure)}</p>}
      </form>
    </Panel>
  );
}

function ImportEnv({ onKept }: { onKept: () => void }) {
  const [text, setText] = useState("");
  const [said, setSaid] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const seal = async () => {
    setFailure(null);
    setSaid(null);
    try {
      const r = await secretsApi.importEnv<{ kept: string[]; skipped: { name: string; why: string }[] }>({ text });
      const skipped = r.skipped.map((s) => `${s.name} (${s.why})`).join(", ");
      setSaid(`Kept ${r.kept.length}${skipped ? `; skipped ${skipped}` : ""}.`);
      setText("");
      onKept();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <Panel title="Paste an .env file">
      <p className="frame-muted">Each NAME=value line becomes a sealed key; recognised kinds are bound to their hosts. The text itself is not kept.</p>
      <label className="org-form">
        .env
        <textarea value={text} onChange={(e) => setText(e.target.value)} spellCheck={false} autoComplete="off" rows={5} className="mono" />
      </label>
      <button type="button" onClick={() => void seal()} disabled={!text.trim()}>Seal them</button>
      {said && <p role="status">{said}</p>}
      {failure != null && <ErrorNotice error={failure} />}
    </Panel>
  );
}

export function KeysScreen({ mayChange, engineer }: { mayChange: boolean; engineer: boolean }) {
  const view = usePolling((s) => secretsApi.view<Secrets>(s), [], 30_000);
  const data = view.data;
  return (
    <div className="org">
      <header>
        <p className="frame-eyebrow">Organisation</p>
        <h1>Keys and secrets</h1>
        <p className="frame-muted">
          API keys, tokens and passwords the platform uses. Each is sealed under its own key, sent only to the places you bind
          it to, and never shown again, to anyone. Every use is recorded.
        </p>
      </header>
      {view.loading && <LoadingLine />}
      {view.error && <ErrorNotice error={view.error} onRetry={view.refresh} />}
      {data && (
        <>
          <KeyTable title="The organisation's keys" keys={data.organisation} mine={false} mayRemove={mayChange} engineer={engineer} onRemoved={view.refresh} />
          <KeyTable title="Your own keys" keys={data.mine} mine mayRemove engineer={engineer} onRemoved={view.refresh} />
          <Panel title="Kept where they are used">
            <p className="frame-muted">Sealed before this screen existed, in their own place: listed so you see every key the platform holds.</p>
            <ul>{data.elsewhere.map((e) => <li key={e.what}>{e.what} · {e.where}</li>)}</ul>
          </Panel>
          <Panel title="Recent uses">
            <p className="frame-muted">Who used which key, for what, sent where. A use refused (the wrong place, someone else's key) is shown too.</p>
            <ul aria-label="Recent uses">
              {data.recent_uses.map((u, n) => (
                <li key={n}>
                  <Badge tone={u.allowed ? "ok" : "critical"}>{u.allowed ? "used" : "refused"}</Badge> {u.purpose} → {u.host} ·{" "}
                  {u.actor.replace(/^human:/, "")} {relativeTime(u.at)}
                </li>
              ))}
            </ul>
          </Panel>
        </>
      )}
      <AddKey onKept={view.refresh} />
      <ImportEnv onKept={view.refresh} />
    </div>
  );
}
