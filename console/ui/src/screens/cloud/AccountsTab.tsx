// The accounts kept here, the ones being read by discovery, and the form that keeps a new one.
import { relativeTime, pluralCount } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { CloudPanel } from "./CloudOverviewTab";
import { ConnectAccount } from "./ConnectAccount";
import { providerName } from "./cloudWords";
import type { CloudOverview } from "./types";

export function AccountsTab({ data, onKept }: { data: CloudOverview; onKept: () => void }) {
  return (
    <div className="cloud-accounts">
      <CloudPanel title="Accounts kept here" subtitle="Names and providers only: a credential is never shown again once saved.">
        {data.accounts.length === 0 ? (
          <div className="space-empty">
            <strong>No cloud account yet</strong>
            <p>Connect one to set things up in it and to see what is already there.</p>
          </div>
        ) : (
          <ul className="cloud-list">
            {data.accounts.map((a) => (
              <li key={a.name}>
                <strong className="mono">{a.name}</strong> <span className="cloud-muted mono">{a.variables.join(", ")}</span>{" "}
                <span>{providerName(a.provider)}</span>
              </li>
            ))}
          </ul>
        )}
      </CloudPanel>
      <CloudPanel title="Being read (discovery)" subtitle="Read-only: everything already in the account, and what no setup manages.">
        {data.inventories.length === 0 ? (
          <p className="space-empty">No account is being read yet.</p>
        ) : (
          <ul className="cloud-list">
            {data.inventories.map((i) => (
              <li key={i.source_id}>
                <strong className="mono">{i.name}</strong> {pluralCount(i.records, "record")}{" "}
                {i.last_at ? <Badge tone="ok">{`last ${relativeTime(i.last_at)}`}</Badge> : <Badge>not read yet</Badge>}
              </li>
            ))}
          </ul>
        )}
      </CloudPanel>
      <ConnectAccount onKept={onKept} />
    </div>
  );
}
