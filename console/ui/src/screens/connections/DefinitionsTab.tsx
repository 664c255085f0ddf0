// Definitions: each with its versions, newest first; a waiting one is approved or declined.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { pluralCount } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { ReasonField, reasonOk } from "./ReasonField";
import type { Definition, DefinitionVersion } from "./types";

const TONES = { proposed: "minor", approved: "ok", rejected: "neutral" } as const;

export function DefinitionsTab({ definitions, admin, onChanged }: { definitions: Definition[]; admin: boolean; onChanged: () => void }) {
  if (definitions.length === 0) return <p>No definitions yet</p>;
  return (
    <ul className="definition-list" aria-label="Definitions">
      {definitions.map((d) => (
        <li key={d.id}>
          <details>
            <summary>
              <strong>{d.name}</strong> <span className="mono">{d.id}</span>{" "}
              {d.waiting > 0 && <Badge tone="minor">{`${pluralCount(d.waiting, "version")} waiting`}</Badge>}{" "}
              {d.in_force !== null ? `version ${d.in_force} in force` : "none in force"}
              {d.built_in && " · ships with the platform"}
            </summary>
            <ul>
              {d.versions.map((v) => (
                <VersionRow key={v.version} definition={d} version={v} admin={admin} onChanged={onChanged} />
              ))}
            </ul>
          </details>
        </li>
      ))}
    </ul>
  );
}

function VersionRow({ definition, version, admin, onChanged }: { definition: Definition; version: DefinitionVersion; admin: boolean; onChanged: () => void }) {
  const [why, setWhy] = useState("");
  const [said, setSaid] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const decide = async (decision: "approve" | "reject") => {
    setFailure(null);
    try {
      await api.decideDefinition(definition.id, version.version, decision, { why, hash: version.hash });
      setSaid(decision === "approve" ? "Approved: it reads through this version from the next sync." : "Declined: nothing reads through it.");
      onChanged();
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <li>
      <Badge tone={TONES[version.status]}>{version.status}</Badge> {`Version ${version.version}`} {version.note}
      {said && <p role="status">{said}</p>}
      {version.status === "proposed" && !said && (admin ? (
        <div aria-label={`Approve version ${version.version}?`} role="group">
          <p>{`Approve version ${version.version}?`}</p>
          <p>
            {(version.problems.length
              ? "The trial found problems. You can still approve it, but it is better revised first."
              : "Approving lets the platform keep what it reads through this definition.") +
              " It can be put back to an earlier version at any time."}
          </p>
          <ReasonField value={why} onChange={setWhy} label="Why" />
          <button type="button" disabled={!reasonOk(why)} onClick={() => decide("approve")}>Approve</button>
          <button type="button" disabled={!reasonOk(why)} onClick={() => decide("reject")}>Decline</button>
        </div>
      ) : (
        <p>An administrator approves or declines this version.</p>
      ))}
      {failure !== null && <ErrorNotice error={failure} />}
    </li>
  );
}
