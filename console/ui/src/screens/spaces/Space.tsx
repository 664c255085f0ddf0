// The network space: its health and headline, four figures, the changes that wait for a person,
// the open incidents, the network's sections and what agents and people changed.
import type { CaseSummary } from "../../incidents/types";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { Panel } from "../../shared/widgets/Panel";
import { ActivityList } from "./shell/ActivityList";
import { DecisionCards } from "./shell/DecisionCards";
import { domainOf, useEstate } from "./shell/estate";
import { Figures } from "./shell/Figures";
import { FirstLoad } from "./shell/FirstLoad";
import { SpaceShell, type SpaceRoute } from "./shell/SpaceShell";
import { useWording } from "./shell/useWording";
import "./spaces.css";
import { healthWords } from "./shell/words";
import { networkFigures, type NetworkOverview } from "./network/figures";
import { IncidentsPanel } from "./network/IncidentsPanel";

const SECTIONS: [string, string, string][] = [
  ["Incidents", "Each fault once: its cause, who owns it, who is affected", "#/incidents"],
  ["Operations wall", "Right now, for a shared screen", "#/overview"],
  ["Map", "The network in 3D, each click one level closer", "#/network"],
  ["Shift briefing", "Where every open incident stands", "#/handover"],
];

export default function Space(_: { route?: SpaceRoute }) {
  const { simple, say } = useWording();
  const estate = useEstate();
  const overview = usePolling((signal) => api.overview<NetworkOverview>(signal), [], 8000);
  const cases = usePolling((signal) => api.cases<CaseSummary[]>(signal), [], 10_000);
  const network = domainOf(estate.data, "network");
  const headline = network?.headline ?? (estate.data ? "No network is connected yet" : "Network");
  const refresh = () => {
    estate.refresh();
    overview.refresh();
  };
  return (
    <SpaceShell domain="network" headline={headline} health={network ? healthWords(network.status) : undefined} tabs={[{ id: "overview", label: "Overview" }]}>
      <FirstLoad polled={estate}>
        {(data) =>
          !network ? (
            <EmptyState title="No network is connected yet">
              <p>Connect a router, your SNMP devices or your monitoring tool, read-only.</p>
              <a href="#/connections">Open Connections</a>
            </EmptyState>
          ) : (
            <>
              <Figures figures={networkFigures(overview.data, network, simple)} />
              <DecisionCards items={data.needs_you.filter((n) => n.domain === "network")} onDecided={refresh} />
              <IncidentsPanel cases={cases.data ?? []} title={say("Faults being worked", "Open incidents")} />
              {!simple && (
                <Panel title="The network’s sections">
                  <ul className="space-sections">
                    {SECTIONS.map(([label, says, href]) => (
                      <li key={label}>
                        <a href={href}>
                          <strong>{label}</strong>
                          <span>{says}</span>
                        </a>
                      </li>
                    ))}
                  </ul>
                </Panel>
              )}
              <Panel title={say("What has been happening", "Changes · agents and people")}>
                <ActivityList
                  items={data.activity.filter((a) => a.domain === "network")}
                  empty="Nothing has been changed on the network yet."
                />
              </Panel>
            </>
          )
        }
      </FirstLoad>
    </SpaceShell>
  );
}
