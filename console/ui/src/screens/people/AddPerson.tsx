// Adding a person (a temporary password) or, where the server mails, inviting them.
import { useState, type FormEvent } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { useAct } from "../security/useAct";

export type Roles = Record<string, { label: string; says: string }>;

interface Invited {
  email: string;
  mailed: boolean;
  mail_problem?: string;
  link?: string;
  code?: string;
}

export function AddPerson({ mail, roles, onDone }: { mail: boolean; roles: Roles; onDone: () => void }) {
  const [person, setPerson] = useState("");
  const [email, setEmail] = useState("");
  const [role, setRole] = useState("noc_engineer");
  const [why, setWhy] = useState("");
  const [result, setResult] = useState<React.ReactNode>(null);
  const { busy, failure, act } = useAct();
  const ready = person.trim() !== "" && /^[^@\s]+@[^@\s]+\.[^@\s]{2,}$/.test(email) && why.trim().length >= 3;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!ready || busy) return;
    void act(async () => {
      setResult(null);
      if (mail) {
        const sent = await api.invitePerson<Invited>({ email, person: person.trim(), role, why: why.trim() });
        setResult(
          sent.mailed ? (
            <p role="status">Invitation sent to {sent.email}. It works once, for 7 days.</p>
          ) : (
            <div role="status">
              <p>
                The invitation to {sent.email} could not be mailed{sent.mail_problem ? ` (${sent.mail_problem})` : ""}. Give them this link, or
                the organisation and code, by a different way than email (a call, a message):
              </p>
              <code className="mono">{sent.link}</code> <code className="mono">{sent.code}</code>
            </div>
          ),
        );
      } else {
        const made = await api.addAccount<{ username: string; temporary_password: string }>({
          username: email, person: person.trim(), role, why: why.trim(),
        });
        setResult(
          <div role="status">
            <p>
              Made. They sign in with {made.username}. Give them this temporary password by a different way than their email (a call, a
              message):
            </p>
            <code className="mono" data-field="temporary-password">{made.temporary_password}</code>
          </div>,
        );
      }
      setPerson("");
      setEmail("");
      setWhy("");
      onDone();
    });
  };

  return (
    <Panel title={mail ? "Invite a person" : "Add a person"}>
      <p className="frame-muted">
        {mail
          ? "They get an email with a link and a code, and choose how to sign in themselves: a passkey or a password."
          : "They get a temporary password, shown once, and choose their own at their first sign-in."}
      </p>
      <form className="security-form" onSubmit={submit} noValidate>
        <label>
          Their name (as every record will show it)
          <input type="text" placeholder="Nomsa Dlamini" value={person} onChange={(e) => setPerson(e.target.value)} />
        </label>
        <label>
          {mail ? "Their email (the invitation goes here)" : "Their email (they sign in with it)"}
          <input type="email" value={email} onChange={(e) => setEmail(e.target.value.toLowerCase())} />
        </label>
        <label>
          Role
          <select aria-label="Role" value={role} onChange={(e) => setRole(e.target.value)} aria-describedby="add-person-role-says">
            {Object.entries(roles).map(([name, entry]) => (
              <option key={name} value={name}>{entry.label}</option>
            ))}
          </select>
          <small id="add-person-role-says">{roles[role]?.says}</small>
        </label>
        <label>
          Why
          <input type="text" placeholder="Joined the NOC" value={why} onChange={(e) => setWhy(e.target.value)} />
        </label>
        <button type="submit" disabled={busy || !ready}>{mail ? "Send the invitation" : "Add"}</button>
      </form>
      {result}
      {failure !== null && <ErrorNotice error={failure} />}
    </Panel>
  );
}
