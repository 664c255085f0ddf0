// "Connect a cloud account": the cloud, a name, its credentials (password fields, never
// autocompleted, cleared when the cloud changes and after success), discovery and why.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { useActor } from "../spaces/shell/useActor";
import { CloudPanel } from "./CloudOverviewTab";
import { CREDENTIALS, splitList, typedName } from "./cloudWords";

type Cloud = "aws" | "azure";

export function ConnectAccount({ onKept }: { onKept: () => void }) {
  const admin = useActor("change_policy");
  const [cloud, setCloud] = useState<Cloud>("aws");
  const [name, setName] = useState("");
  const [secrets, setSecrets] = useState<Record<string, string>>({});
  const [discover, setDiscover] = useState(true);
  const [regions, setRegions] = useState("af-south-1");
  const [why, setWhy] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>();
  const [kept, setKept] = useState("");
  const fields = CREDENTIALS[cloud];
  const ready = Boolean(name) && why.trim().length >= 3 && fields.every((f) => (secrets[f.name] ?? "").trim()) && !busy;

  const chooseCloud = (next: Cloud) => {
    setCloud(next);
    setSecrets({});
  };
  const send = () => {
    setBusy(true);
    setFailure(undefined);
    setKept("");
    const variables = Object.fromEntries(fields.map((f) => [f.name, secrets[f.name] ?? ""]));
    api
      .addCloudAccount({ name, provider: cloud, variables, why: why.trim(), discover, regions: cloud === "aws" && discover ? splitList(regions) : [] })
      .then(() => {
        setKept(`${name} is kept${discover ? "; what is already in it will be listed on the next sync" : ""}.`);
        setName("");
        setSecrets({});
        setWhy("");
        setRegions("af-south-1");
        onKept();
      })
      .catch(setFailure)
      .finally(() => setBusy(false));
  };
  return (
    <CloudPanel title="Connect a cloud account"
      subtitle="Use credentials made for this, with only the rights the work needs. They are sealed as they are saved, given only to OpenTofu and the read-only inventory, and never sent to a model.">
      {!admin.allowed ? (
        <p>Only an administrator connects an account.</p>
      ) : (
        <form className="cloud-form" aria-label="Connect a cloud account" autoComplete="off"
          onSubmit={(e) => { e.preventDefault(); if (ready) send(); }}>
          <fieldset className="cloud-choice">
            <legend>Cloud</legend>
            {(["aws", "azure"] as const).map((c) => (
              <label key={c}>
                <input type="radio" name="cloud-provider" checked={cloud === c} onChange={() => chooseCloud(c)} /> {c === "aws" ? "AWS" : "Azure"}
              </label>
            ))}
          </fieldset>
          <div className="cloud-field">
            <label htmlFor="cloud-account-name">A name for it here</label>
            <input id="cloud-account-name" className="mono" value={name} aria-describedby="cloud-account-name-hint" autoComplete="off"
              onChange={(e) => setName(typedName(e.target.value))} />
            <p id="cloud-account-name-hint" className="cloud-muted">Lower-case letters, digits and dashes, for example shop-aws</p>
          </div>
          {fields.map((f) => (
            <div key={`${cloud}-${f.name}`} className="cloud-field">
              <label htmlFor={`cloud-credential-${f.name}`}>{f.label}</label>
              <input id={`cloud-credential-${f.name}`} type={f.secret ? "password" : "text"} className="mono" autoComplete="off"
                aria-describedby={`cloud-credential-${f.name}-hint`} value={secrets[f.name] ?? ""}
                onChange={(e) => setSecrets({ ...secrets, [f.name]: e.target.value })} />
              <p id={`cloud-credential-${f.name}-hint`} className="cloud-muted mono">{f.name}</p>
            </div>
          ))}
          <label className="cloud-check">
            <input type="checkbox" checked={discover} onChange={(e) => setDiscover(e.target.checked)} aria-describedby="cloud-discover-hint" />
            Also list what is already in it
          </label>
          <p id="cloud-discover-hint" className="cloud-muted">Read-only, through the cloud’s own inventory. Nothing is changed.</p>
          {cloud === "aws" && discover && (
            <div className="cloud-field">
              <label htmlFor="cloud-regions">Regions to look in</label>
              <input id="cloud-regions" className="mono" value={regions} onChange={(e) => setRegions(e.target.value)} />
            </div>
          )}
          <div className="cloud-field">
            <label htmlFor="cloud-account-why">Why (recorded with your name)</label>
            <input id="cloud-account-why" value={why} onChange={(e) => setWhy(e.target.value)} />
          </div>
          <button type="submit" disabled={!ready}>Keep this account</button>
          {kept && <p role="status">{kept}</p>}
          {failure !== undefined && <ErrorNotice error={failure} />}
        </form>
      )}
    </CloudPanel>
  );
}
