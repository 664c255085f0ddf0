// Connecting a tool through a definition (or trying a version not yet approved):
// its name here, address and token, then the first look.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { nameIsValid, normaliseName } from "./connectForm";
import { ReasonField, reasonOk } from "./ReasonField";
import { TrialReportView } from "./TrialReportView";
import type { TrialReport } from "./types";

export function DefinitionConnect({ adapter, version, approved, admin, onReport, onConnected }: {
  adapter: string; version: number; approved: boolean; admin: boolean; onReport: (report: TrialReport) => void; onConnected: () => void;
}) {
  const [name, setName] = useState(adapter);
  const [values, setValues] = useState({ base_url: "", token: "" });
  const [why, setWhy] = useState("");
  const [report, setReport] = useState<TrialReport | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [busy, setBusy] = useState(false);
  const ok = admin && nameIsValid(name) && reasonOk(why) && !busy;
  const connect = async () => {
    setBusy(true);
    setFailure(null);
    try {
      const given = Object.fromEntries(Object.entries(values).filter(([, v]) => v.trim() !== ""));
      const answer = await api.connectTool<TrialReport>(adapter, { name: normaliseName(name), values: given, version, why });
      setReport(answer);
      onReport(answer);
      onConnected();
    } catch (error) {
      setFailure(error);
    } finally {
      setBusy(false);
    }
  };
  return (
    <section aria-label={approved ? "Connect through it" : "Try it"} className="connect-page">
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
