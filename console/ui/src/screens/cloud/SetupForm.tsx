// A template's form: the setup's name, its account, one field per setting and why; "See the
// plan" sends the request and opens the change it made.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { changeHref } from "../knowledge/links";
import { openHref, spaceHref } from "../spaces/shell/links";
import { useWording } from "../spaces/shell/useWording";
import { canSendSetup, choiceLabel, formValues, initialForm, providerName, same, typedName } from "./cloudWords";
import type { CloudField, CloudOverview, CloudSetup, CloudTemplate } from "./types";

function Field({ field, value, onChange, mono }: { field: CloudField; value: string; onChange: (v: string) => void; mono: boolean }) {
  const id = `cloud-field-${field.name}`;
  const hint = field.help ? `${id}-hint` : undefined;
  let input;
  if (field.type === "choice") {
    input = (
      <select id={id} value={value} aria-describedby={hint} onChange={(e) => onChange(e.target.value)}>
        {(field.values ?? []).map((v) => (
          <option key={v} value={v}>{choiceLabel(v)}</option>
        ))}
      </select>
    );
  } else if (field.type === "number") {
    input = (
      <input id={id} type="number" value={value} aria-describedby={hint} min={field.min ?? undefined} max={field.max ?? undefined}
        onChange={(e) => onChange(e.target.value)} />
    );
  } else {
    input = <input id={id} className={mono ? "mono" : undefined} value={value} aria-describedby={hint} onChange={(e) => onChange(e.target.value)} />;
  }
  return (
    <div className="cloud-field">
      <label htmlFor={id}>
        {field.label}
        {field.type === "number" && (field.min != null || field.max != null) ? ` (${field.min ?? "…"} to ${field.max ?? "…"})` : ""}
        {field.optional ? " (optional)" : ""}
      </label>
      {input}
      {field.help && <p id={hint} className="cloud-muted">{field.help}</p>}
    </div>
  );
}

export function SetupForm({ data, template, existing }: { data: CloudOverview; template: CloudTemplate; existing?: CloudSetup }) {
  const { simple } = useWording();
  const accounts = data.accounts.filter((a) => same(a.provider, template.provider));
  const [name, setName] = useState(existing?.workspace ?? "");
  const [account, setAccount] = useState(existing?.account ?? accounts[0]?.name ?? "");
  const [typed, setTyped] = useState(() => initialForm(template, existing?.form));
  const [why, setWhy] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>();
  const ready = canSendSetup({ name, template, account: template.provider ? account : "", typed }) && !busy;
  const send = () => {
    setBusy(true);
    setFailure(undefined);
    api
      .requestCloudChange<{ change_id: string }>({
        said: why.trim() || `${template.label}: ${name}`, workspace: name, template: template.template,
        form: formValues(template.fields, typed), account: template.provider ? account : "",
      })
      .then((answer) => openHref(changeHref(answer.change_id)))
      .catch(setFailure)
      .finally(() => setBusy(false));
  };
  const provider = providerName(template.provider);
  return (
    <div className="cloud-form-page">
      <form className="cloud-form" aria-label={template.label}
        onSubmit={(e) => { e.preventDefault(); if (ready) send(); }}>
        <a href={spaceHref("cloud", "new")}>← Everything that can be set up</a>
        <h2>{existing ? `Change ${existing.workspace}` : template.label}</h2>
        <div className="cloud-field">
          <label htmlFor="cloud-setup-name">A name for this setup</label>
          <input id="cloud-setup-name" className="mono" value={name} readOnly={Boolean(existing)} aria-describedby="cloud-setup-name-hint"
            onChange={(e) => setName(typedName(e.target.value))} />
          <p id="cloud-setup-name-hint" className="cloud-muted">
            Lower-case letters, digits and dashes, for example shop-backup. It names the setup here; it is not sent to the cloud.
          </p>
        </div>
        {template.provider && (accounts.length === 0 ? (
          <p>No {provider} account is kept yet. <a href={spaceHref("cloud", "accounts")}>Connect one first.</a></p>
        ) : (
          <div className="cloud-field">
            <label htmlFor="cloud-setup-account">{provider} account</label>
            <select id="cloud-setup-account" value={account} disabled={Boolean(existing?.account)} aria-describedby="cloud-setup-account-hint"
              onChange={(e) => setAccount(e.target.value)}>
              {accounts.map((a) => <option key={a.name} value={a.name}>{a.name}</option>)}
            </select>
            <p id="cloud-setup-account-hint" className="cloud-muted">Its credentials are sealed and given only to OpenTofu.</p>
          </div>
        ))}
        {template.fields.map((f) => (
          <Field key={f.name} field={f} value={typed[f.name] ?? ""} mono={!simple} onChange={(v) => setTyped({ ...typed, [f.name]: v })} />
        ))}
        <div className="cloud-field">
          <label htmlFor="cloud-setup-why">Why (kept with the change)</label>
          <textarea id="cloud-setup-why" rows={2} value={why} aria-describedby="cloud-setup-why-hint" onChange={(e) => setWhy(e.target.value)} />
          <p id="cloud-setup-why-hint" className="cloud-muted">In your own words; the approver reads it.</p>
        </div>
        <button type="submit" disabled={!ready}>See the plan</button>
        <p className="cloud-muted">Nothing is made yet: the next page shows what would be.</p>
        {failure !== undefined && <ErrorNotice error={failure} />}
      </form>
      <aside className="cloud-aside">
        <h3>What happens next</h3>
        <ol>
          <li>The platform works out the plan with OpenTofu and shows every resource it would make or change.</li>
          <li>A person who may approve changes approves that exact plan.</li>
          <li>It is applied as approved, then read back to check it holds.</li>
        </ol>
        <h3>Undo</h3>
        <p>Making and changing can be undone by applying the previous settings. A plan that would replace or remove something says so and always needs a person.</p>
      </aside>
    </div>
  );
}
