// Each connected router's weak spots against its maker's hardening guide; "Fix this" plans
// the fix the check names as a change and opens it.
import { useState } from "react";
import { operatorName } from "../../shared/api/attribution";
import { api } from "../../shared/api/client";
import { useSession } from "../../shared/session/useStores";
import { relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { changeHref } from "../knowledge/links";
import { openHref } from "../spaces/shell/links";
import { useActor } from "../spaces/shell/useActor";
import { useWording } from "../spaces/shell/useWording";
import { SecurityPanel } from "./SecurityPanel";
import type { PostureDevice, SecurityOverview } from "./types";

type Weak = PostureDevice["findings"][number];

function FixThis({ device, finding }: { device: PostureDevice; finding: Weak }) {
  const session = useSession();
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>();
  const send = () => {
    setBusy(true);
    setFailure(undefined);
    api
      .requestChange<{ change_id: string }>({
        by: session?.person ?? operatorName() ?? "console", said: `Fix: ${finding.says}`, operation: finding.fix,
        device: device.device_id, item: finding.item,
      })
      .then((answer) => openHref(changeHref(answer.change_id)))
      .catch(setFailure)
      .finally(() => setBusy(false));
  };
  return (
    <>
      <button type="button" disabled={busy} onClick={send} aria-label={`Fix this: ${finding.says}`}>Fix this</button>
      {failure !== undefined && <ErrorNotice error={failure} />}
    </>
  );
}

export function PostureTab({ data }: { data: SecurityOverview }) {
  const { simple } = useWording();
  const requester = useActor("request_change");
  return (
    <div className="security-posture">
      <p>
        Each connected router is read and checked against its maker’s hardening guide on every reconciliation pass. A weak spot with a fix
        is one change away: it is planned, approved and undone like any other.
      </p>
      {data.posture.length === 0 && (
        <div className="space-empty">
          <strong>No device has been checked yet</strong>
          <p>Connect a router the platform can read (Connections), and its set-up is checked on the next pass.</p>
        </div>
      )}
      {data.posture.map((d) => {
        const shown = simple ? d.findings.filter((f) => f.severity === "high" || f.fix) : d.findings;
        const tone = d.high ? "major" : d.findings.length ? "minor" : "ok";
        return (
          <SecurityPanel key={d.device_id} title={simple || !d.address ? d.device : `${d.device} ${d.address}`}
            actions={<><Badge tone={tone}>{d.says}</Badge> <span className="security-muted">checked {relativeTime(d.checked_at)}</span></>}>
            {d.findings.length === 0 ? (
              <p>Nothing found against the guide{simple ? "" : ` (${d.read} menus read)`}.</p>
            ) : (
              <ul className="security-list">
                {shown.map((f) => (
                  <li key={`${f.rule}:${f.item}`}>
                    <Badge tone={f.severity === "high" ? "major" : "minor"}>{f.severity}</Badge> {f.says}
                    {!simple && <span className="security-muted mono"> {f.rule}</span>}{" "}
                    {f.fix ? requester.allowed && <FixThis device={d} finding={f} /> : <span className="security-muted">for a person</span>}
                  </li>
                ))}
              </ul>
            )}
          </SecurityPanel>
        );
      })}
    </div>
  );
}
