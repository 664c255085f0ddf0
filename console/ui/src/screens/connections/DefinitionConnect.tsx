// Connecting a tool through a definition: its address and token, then the first look.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { nameIsValid, normaliseName } from "./connectForm";
import { ReasonField, reasonOk } from "./ReasonField";
import { TrialReportView } from "./TrialReportView";
import type { Definition, TrialReport } from "./types";

export function DefinitionConnect({ definition, admin, onBack, onConnected }: { definition: Definition; admin: boolean; onBack: () => void; onConnected: () => void }) {
  const [name, setName] = useState(definition.id);
  const [values, setValues] = useState({ base_url: "", token: "" });
  const [why, setWhy] = useState("");
  const [report, setReport] = useState<TrialReport | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const approved = definition.in_force !== null;
  const ok = admin && nameIsValid(name) && reasonOk(why);
  const connect = async () => {
    setFailure(null);
    try {
      const given = Object.fromEntries(Object.entries(values).filter(([, v]) => v.trim() !== ""));
      setReport(await api.connectTool<TrialReport>(definition.id, { name: normaliseName(name), values: given, version: definition.in_force ?? undefined, why }));
      onConnected();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <section aria-label={`Connect ${definition.name}`} className="connect-page">
      <button type="button" className="link-button" onClick={onBack}>Back</button>
      <h2>{definition.name}</h2>
      <p>{definition.about}</p>
      <form onSubmit={(event) => { event.preventDefault(); if (ok) void connect(); }}>
        <label className="field">
          <span>A name for it here</span>
          <input value={name} onChange={(e) => setName(e.target.value.toLowerCase())} />
        </label>
        <label className="field">
          <span>Its address (leave empty for the definition’s own)</span>
          <input value={values.base_url} onChange={(e) => setValues({ ...values, base_url: e.target.value })} />
        </label>
        <label className="field">
          <span>Token</span>
          <input type="password" autoComplete="off" value={values.token} onChange={(e) => setValues({ ...values, token: e.target.value })} />
        </label>
        <ReasonField value={why} onChange={setWhy} />
        <button type="submit" disabled={!ok}>{approved ? "Connect and take a first look" : "Try it against the tool"}</button>
      </form>
      {report && <TrialReportView report={report} />}
      {failure !== null && <ErrorNotice error={failure} />}
    </section>
  );
}
