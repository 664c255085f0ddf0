// Connect something: cards by space for the built-ins and the definitions in
// force, and the connect page of the one chosen.
import { useEffect, useState } from "react";
import { api } from "../../shared/api/client";
import { sourceWebhookAddress } from "../../shared/api/shownAddresses";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { BUILT_INS, RECEIVING_BUILT_INS, type BuiltIn } from "./builtIns";
import { nameIsValid, normaliseName } from "./connectForm";
import { DefinitionPage } from "./DefinitionPage";
import { DescribeTool } from "./DescribeTool";
import { ReasonField, reasonOk } from "./ReasonField";
import type { Definition } from "./types";

const SPACES = ["network", "security", "cloud", "business"] as const;

/** A chosen definition, "definition:{id}" or "definition:{id}@{version}"; the version in force, else the newest, when none is named. */
function chosenDefinition(chosen: string | null, definitions: Definition[]): { id: string; version: number } | null {
  const match = /^definition:([^@]+)(?:@(\d+))?$/.exec(chosen ?? "");
  if (!match) return null;
  const listed = definitions.find((d) => d.id === match[1]);
  const version = match[2] ? Number(match[2]) : listed?.in_force ?? listed?.versions[0]?.version;
  return version === undefined ? null : { id: match[1], version };
}

export function ConnectSomething({ definitions, admin, chosen, onChoose, onConnected }: {
  definitions: Definition[]; admin: boolean; chosen: string | null; onChoose: (id: string | null) => void; onConnected: () => void;
}) {
  const [find, setFind] = useState("");
  const builtIn = BUILT_INS.find((b) => b.id === chosen || b.kind === chosen);
  useEffect(() => {
    if (builtIn?.opens) window.location.hash = builtIn.opens;
  }, [builtIn]);
  const back = () => onChoose(null);
  if (chosen === "declared") {
    return <DescribeTool onBack={back} onDrafted={onConnected} onTry={(id, version) => onChoose(`definition:${id}@${version}`)} />;
  }
  if (builtIn && !builtIn.opens) return <ConnectPage builtIn={builtIn} admin={admin} onBack={back} onConnected={onConnected} />;
  const definition = chosenDefinition(chosen, definitions);
  if (definition) {
    return <DefinitionPage adapter={definition.id} version={definition.version} listed={definitions.find((d) => d.id === definition.id)}
      admin={admin} onBack={back} onChanged={onConnected} />;
  }
  const text = find.trim().toLowerCase();
  const cards = [
    ...definitions.filter((d) => d.in_force !== null).map((d) => ({
      id: `definition:${d.id}`, name: d.name, space: d.space === "other" ? "business" : d.space, badge: d.built_in ? "Definition" : "Your definition",
    })),
    ...BUILT_INS.map((b) => ({ id: b.id, name: b.name, space: b.space, badge: b.kind === "mcp" ? "MCP" : "Built in" })),
  ].filter((card) => !text || card.name.toLowerCase().includes(text));
  return (
    <section aria-label="Connect something">
      <input type="search" aria-label="Find a tool" placeholder="Find a tool: Zabbix, PRTG, MikroTik, a SIEM…" value={find} onChange={(e) => setFind(e.target.value)} />
      {SPACES.map((space) => {
        const here = cards.filter((card) => card.space === space);
        if (!here.length) return null;
        return (
          <section key={space} aria-label={space} className="card-group">
            <h2>{space[0].toUpperCase() + space.slice(1)}</h2>
            <ul className="cards">
              {here.map((card) => (
                <li key={card.id}>
                  <button type="button" className="card" onClick={() => onChoose(card.id)}>
                    <strong>{card.name}</strong> <span className="badge tone-neutral">{card.badge}</span>
                  </button>
                </li>
              ))}
            </ul>
          </section>
        );
      })}
    </section>
  );
}

function ConnectPage({ builtIn, admin, onBack, onConnected }: { builtIn: BuiltIn; admin: boolean; onBack: () => void; onConnected: () => void }) {
  const [name, setName] = useState(builtIn.id);
  const [why, setWhy] = useState("");
  const [values, setValues] = useState<Record<string, string>>({});
  const [failure, setFailure] = useState<unknown>(null);
  const [busy, setBusy] = useState(false);
  // The token lives in this component's memory only, shown once.
  const [done, setDone] = useState<{ id: string; token?: string } | null>(null);
  const receiving = RECEIVING_BUILT_INS.has(builtIn.kind);

  if (done) {
    return (
      <section aria-label="Connected">
        <p>{`${done.id} is connected. ` + (builtIn.kind === "file" ? "Import its first file under Rules." : "It is read on the next sync.")}</p>
        {receiving && (
          <>
            <p>Point your tool at this address</p>
            <p className="mono" aria-label="Webhook address">{sourceWebhookAddress(done.id)}</p>
            <p>with this as its bearer token (shown this once; it is sealed here):</p>
            <p className="mono" aria-label="Bearer token">{done.token}</p>
          </>
        )}
        <button type="button" onClick={() => { setDone(null); onBack(); }}>Done</button>
      </section>
    );
  }
  const canConnect = admin && nameIsValid(name) && reasonOk(why) && !busy;
  const connect = async () => {
    setBusy(true);
    setFailure(null);
    const { config, secrets } = builtIn.send(values);
    try {
      const answer = await api.attachSource<{ id: string }>({ name: normaliseName(name), kind: builtIn.kind, config, secrets, why });
      setDone({ id: answer.id, token: secrets.webhook_secret });
      onConnected();
    } catch (error) {
      setFailure(error);
    } finally {
      setBusy(false);
    }
  };
  return (
    <section aria-label={`Connect ${builtIn.name}`} className="connect-page">
      <button type="button" className="link-button" onClick={onBack}>Back</button>
      <h2>{builtIn.name}</h2>
      <p>{builtIn.about}</p>
      {builtIn.setup?.map((line) => <p key={line} className="mono">{line}</p>)}
      <form onSubmit={(event) => { event.preventDefault(); if (canConnect) void connect(); }}>
        <label className="field">
          <span>A name for it here</span>
          <input value={name} onChange={(e) => setName(e.target.value.toLowerCase())} />
        </label>
        {receiving && <p>Nothing to fill in: connecting gives you an address and a token to put in your tool.</p>}
        {builtIn.fields.map((field) => (
          <label key={field.key} className="field">
            <span>{field.label}</span>
            {field.lines ? (
              <textarea value={values[field.key] ?? ""} onChange={(e) => setValues({ ...values, [field.key]: e.target.value })} />
            ) : (
              <input type={field.secret ? "password" : "text"} placeholder={field.placeholder} autoComplete="off"
                value={values[field.key] ?? ""} onChange={(e) => setValues({ ...values, [field.key]: e.target.value })} />
            )}
          </label>
        ))}
        <ReasonField value={why} onChange={setWhy} />
        <aside aria-label="What connecting means">
          <p>The platform may reach this address, and nothing else new.</p>
          <p>The credential is sealed as it is saved, never shown again and never sent to a model.</p>
          <p>A read-only credential is all it needs. Give it no more than that.</p>
        </aside>
        <button type="submit" disabled={!canConnect}>Connect</button>
      </form>
      {failure !== null && <ErrorNotice error={failure} />}
    </section>
  );
}
