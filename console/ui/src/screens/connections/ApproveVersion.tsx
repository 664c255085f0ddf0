// Approving or declining a proposed version: administrators decide, with a reason;
// the version's hash goes with the decision, so a changed version is refused.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { ReasonField, reasonOk } from "./ReasonField";

export function ApproveVersion({ adapter, version, hash, problems, admin, onDecided }: {
  adapter: string; version: number; hash: string; problems: boolean; admin: boolean; onDecided: () => void;
}) {
  const [why, setWhy] = useState("");
  const [said, setSaid] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [busy, setBusy] = useState(false);
  if (!admin) return <p>An administrator approves or declines this version.</p>;
  if (said) return <p role="status">{said}</p>;
  const decide = async (decision: "approve" | "reject") => {
    setBusy(true);
    setFailure(null);
    try {
      await api.decideDefinition(adapter, version, decision, { why, hash });
      setSaid(decision === "approve" ? "Approved: it reads through this version from the next sync." : "Declined: nothing reads through it.");
      onDecided();
    } catch (error) {
      setFailure(error);
    } finally {
      setBusy(false);
    }
  };
  return (
    <div aria-label={`Approve version ${version}?`} role="group" className="approve-version">
      <p>{`Approve version ${version}?`}</p>
      <p>
        {(problems
          ? "The trial found problems. You can still approve it, but it is better revised first."
          : "Approving lets the platform keep what it reads through this definition.") +
          " It can be put back to an earlier version at any time."}
      </p>
      <ReasonField value={why} onChange={setWhy} label="Why" />
      <button type="button" disabled={busy || !reasonOk(why)} onClick={() => decide("approve")}>Approve</button>
      <button type="button" disabled={busy || !reasonOk(why)} onClick={() => decide("reject")}>Decline</button>
      {failure !== null && <ErrorNotice error={failure} />}
    </div>
  );
}
