// One connection's drawer: how it stands, its address and credentials, its
// webhook address, a new look through its definition, detaching and attaching.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { sourceWebhookAddress } from "../../shared/api/shownAddresses";
import { dateTime } from "../../shared/text/format";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { SideDrawer } from "../../shared/widgets/SideDrawer";
import { AppTools } from "./AppTools";
import { ReasonField, reasonOk } from "./ReasonField";
import { TrialReportView } from "./TrialReportView";
import type { Source, TrialReport } from "./types";
import { standingText, writesText } from "./words";

export function SourceDrawer({ source, admin, onClose, onChanged }: { source: Source; admin: boolean; onClose: () => void; onChanged: () => void }) {
  const [why, setWhy] = useState("");
  const [failure, setFailure] = useState<unknown>(null);
  const [report, setReport] = useState<TrialReport | null>(null);
  const [busy, setBusy] = useState(false);
  const detached = !source.config.enabled;
  const address = source.config.base_url ?? (source.config.url as string | undefined) ?? targetsText(source);

  const act = async (work: () => Promise<unknown>) => {
    setBusy(true);
    setFailure(null);
    try {
      await work();
      setWhy("");
      onChanged();
    } catch (error) {
      setFailure(error);
    } finally {
      setBusy(false);
    }
  };

  return (
    <SideDrawer open onOpenChange={(open) => !open && onClose()} title={source.name}>
      <dl className="drawer-rows">
        <dt>Stands</dt>
        <dd>{standingText(source)}</dd>
        <dt>Last read</dt>
        <dd>{source.health.last_success_at ? dateTime(source.health.last_success_at) : "not yet"}</dd>
        {source.health.last_error && (
          <>
            <dt>Last problem</dt>
            <dd className="tone-text-critical">{source.health.last_error}</dd>
          </>
        )}
        {address && (
          <>
            <dt>Address</dt>
            <dd className="mono">{address}</dd>
          </>
        )}
        <dt>Credentials</dt>
        <dd>sealed when saved; never shown again</dd>
        <dt>Writes</dt>
        <dd>{writesText(source)}</dd>
        {source.config.definition && (
          <>
            <dt>Read through</dt>
            <dd>{`the ${source.config.definition.name} definition, version ${source.config.definition_version}`}</dd>
          </>
        )}
      </dl>
      {(source.kind === "ocsf" || source.kind === "webhook") && (
        <section aria-label="Webhook address">
          <p>Point your tool at this address</p>
          <p className="mono">{sourceWebhookAddress(source.id)}</p>
          <p>It sends JSON with the bearer token shown when this was connected.</p>
        </section>
      )}
      {source.kind === "mcp" && <AppTools app={source.id} admin={admin} />}
      {source.config.definition && (
        <section aria-label="Look again">
          <ReasonField value={why} onChange={setWhy} />
          <button type="button" disabled={busy || !reasonOk(why)}
            onClick={() => act(async () => setReport(await api.trialSource<TrialReport>(source.id, { why })))}>
            Look again now
          </button>
          {report && <TrialReportView report={report} />}
        </section>
      )}
      {admin && (
        <section aria-label={detached ? "Attach it again" : "Detach it"}>
          <p>{detached ? "The platform may reach it again." : "The platform stops reaching it at once. What it already said stays; it can be attached again."}</p>
          {!source.config.definition && <ReasonField value={why} onChange={setWhy} />}
          <button type="button" disabled={busy || !reasonOk(why)} onClick={() => act(() => api.detachSource(source.id, why, detached))}>
            {detached ? "Attach it again" : "Detach it"}
          </button>
        </section>
      )}
      {failure !== null && <ErrorNotice error={failure} />}
    </SideDrawer>
  );
}

function targetsText(source: Source): string | undefined {
  const targets = source.config.targets as { address: string }[] | undefined;
  return targets?.map((t) => t.address).join(", ");
}
