// One security case beside the table: where it stands, its rows, its containment change or
// the containment box, and what happened (GET /security/cases/{id} every 15 s while open).
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { dateTime } from "../../shared/text/format";
import { changeHref, thingHref } from "../knowledge/links";
import { SpaceDrawer } from "../spaces/shell/SpaceDrawer";
import { ContainBox } from "./ContainBox";
import { SeverityBadge } from "./SecurityPanel";
import { containmentFor } from "./securityWords";
import type { SecurityCase, SecurityOverview } from "./types";

const TRAIL_WORDS: Record<string, string> = {
  security_case: "Opened from the security tool’s finding",
  containment_proposed: "Containment proposed",
  containment_held: "Not contained",
  containment_expired: "The containment ended as approved",
  containment_outlived: "The containment outlived its time",
  security_case_resolved: "The security tool closed the finding",
};
export const trailWords = (kind: string) => TRAIL_WORDS[kind] ?? kind.replace(/_/g, " ");

export function fromRow(address: string | null, inside: boolean) {
  if (!address) return "no source address";
  return `${address} · ${inside ? "one of your own hosts" : "outside"}`;
}

export function CaseDrawer({ found, data, onClose }: { found: SecurityCase; data: SecurityOverview; onClose: () => void }) {
  const detail = usePolling((signal) => api.securityCase<SecurityCase & { trail: { kind: string; why: string; at: string }[] }>(found.case_id, signal),
    [found.case_id], 15_000);
  const open = found.status !== "resolved";
  const inside = found.source_is === "inside";
  const held = containmentFor(data.containment, found.source_address);
  return (
    <SpaceDrawer
      eyebrow={<><SeverityBadge severity={found.severity} /> Security case · {open ? "open" : "resolved"}</>}
      title={found.title}
      question={`Tell me about the security case "${found.title}": what is known, what was done and what I should do next.`}
      onClose={onClose}
    >
      <p>{found.says}</p>
      <dl className="security-rows">
        <dt>From</dt><dd>{fromRow(found.source_address, inside)}</dd>
        <dt>Against</dt><dd>{found.target_address ?? "–"}</dd>
        <dt>About</dt>
        <dd>{found.device ? <a href={thingHref(found.device.id)}>{found.device.name ?? "a device"}</a> : "–"}</dd>
        <dt>Reported by</dt><dd>{found.tool ?? "a security tool"}</dd>
        <dt>Opened</dt><dd>{dateTime(found.opened_at)}</dd>
        <dt>Resolved</dt><dd>{found.resolved_at ? dateTime(found.resolved_at) : "–"}</dd>
      </dl>
      {found.change_id && <a href={changeHref(found.change_id)}>Open the containment change</a>}
      {open && !found.contained && !held && (
        <ContainBox findingId={found.finding_id} address={found.source_address} inside={inside} data={data} />
      )}
      <h3>What happened</h3>
      <ol className="security-trail">
        {(detail.data?.trail ?? []).map((t, n) => (
          <li key={n}>
            <strong>{trailWords(t.kind)}</strong> <span>{t.why}</span> <span className="security-muted">{dateTime(t.at)}</span>
          </li>
        ))}
      </ol>
    </SpaceDrawer>
  );
}
