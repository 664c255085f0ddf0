// The containment box of a case or finding: why nothing can be contained, or the block or
// cut-off to plan for a number of hours, sent as a change that is then opened.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { changeHref } from "../knowledge/links";
import { openHref, spaceHref } from "../spaces/shell/links";
import { useActor } from "../spaces/shell/useActor";
import { containHours } from "./securityWords";
import type { SecurityOverview } from "./types";

export function ContainBox({ findingId, address, inside, data }: {
  findingId: string; address: string | null; inside: boolean; data: SecurityOverview;
}) {
  const requester = useActor("request_change");
  const [hours, setHours] = useState(String(data.rules.hours));
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>();
  if (!requester.allowed) return null;
  if (!address) {
    return (
      <div className="security-contain">
        <p>The finding names no source address, so there is nothing to contain at the network. Contain it in the tool that found it.</p>
      </div>
    );
  }
  const edge = data.settings.edge;
  if (!edge) {
    return (
      <div className="security-contain">
        <p>
          No edge router is named yet, so containment cannot be planned. <a href={spaceHref("security", "settings")}>Name one in Settings.</a>
        </p>
      </div>
    );
  }
  const send = () => {
    setBusy(true);
    setFailure(undefined);
    api
      .containFinding<{ change_id: string }>(findingId, { hours: containHours(hours, data.rules.hours) })
      .then((answer) => openHref(changeHref(answer.change_id)))
      .catch(setFailure)
      .finally(() => setBusy(false));
  };
  return (
    <form className="security-contain" aria-label="Containment" onSubmit={(e) => { e.preventDefault(); if (!busy) send(); }}>
      <strong>{inside ? "Cut this host off from the internet" : "Block this address at the edge"}</strong>
      <p>
        {inside
          ? "It is one of your own hosts: the local network still reaches it, so it can be cleaned."
          : "Traffic from it is dropped at the edge router."}
        {" It is planned as a change, waits for an approver, and ends by itself."}
      </p>
      <label htmlFor={`contain-hours-${findingId}`}>For (hours)</label>
      <input id={`contain-hours-${findingId}`} inputMode="numeric" value={hours} onChange={(e) => setHours(e.target.value)} />
      <button type="submit" disabled={busy}>{inside ? "Plan the cut-off" : "Plan the block"}</button>
      <p className="security-muted">{`Undo ready: the entry is removed, and it lifts by itself at ${edge}.`}</p>
      {failure !== undefined && <ErrorNotice error={failure} />}
    </form>
  );
}
