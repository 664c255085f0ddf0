// "Your tools": the business systems the platform reads and writes, the changes waiting in them,
// where it may write, and what agents and people did there.
import { api } from "../../shared/api/client";
import { useClock } from "../../shared/api/useClock";
import { usePolling } from "../../shared/api/usePolling";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { Panel } from "../../shared/widgets/Panel";
import { ActivityList } from "./shell/ActivityList";
import { DecisionCards } from "./shell/DecisionCards";
import { domainOf, useEstate } from "./shell/estate";
import { Figures, type Figure } from "./shell/Figures";
import { FirstLoad } from "./shell/FirstLoad";
import { SpaceShell, type SpaceRoute } from "./shell/SpaceShell";
import { useWording } from "./shell/useWording";
import "./spaces.css";
import { kindWords, lastSign, writeBadge, type Source } from "./business/sources";

const CONNECTIONS = "#/connections";

export default function OtherSpaces(_: { route?: SpaceRoute }) {
  const { simple, say } = useWording();
  const now = useClock(30_000);
  const estate = useEstate();
  const sources = usePolling((signal) => api.sources<Source[]>(signal), [], 15_000);
  const portals = usePolling((signal) => api.portals<unknown[]>(signal), [], 30_000);
  const business = domainOf(estate.data, "business");
  const headline = business?.headline ?? (estate.data ? "No other tool is connected yet" : "Your tools");
  const named = new Set(business?.tools.map((t) => t.name));
  const tools = (sources.data ?? []).filter((s) => named.has(s.name));
  const portalCount = Array.isArray(portals.data) ? portals.data.length : 0;
  const live = business?.tools.filter((t) => t.mode === "live").length ?? 0;
  const figures: Figure[] = [
    { label: "Tools connected", value: business?.counts.tools ?? 0, sub: "read through their own interfaces", href: CONNECTIONS },
    { label: "Where the platform may write", value: live, tone: live ? "accent" : undefined, sub: "the rest are read-only or drafts" },
    { label: "Actions done", value: business?.counts.actions_done ?? 0, sub: "each asked for and approved", href: "#/changes" },
  ];
  if (portalCount > 0) figures.push({ label: "Supplier portals", value: portalCount, sub: "worked for you by an agent", href: "#/portals" });
  return (
    <SpaceShell
      domain="business"
      headline={headline}
      health={business?.status === "action" ? { label: "Needs you", tone: "major" } : { label: "All good", tone: "ok" }}
      action={<a className="button" href={CONNECTIONS}>Connect a tool</a>}
      tabs={[{ id: "overview", label: "Overview" }]}
    >
      <FirstLoad polled={estate}>
        {(data) => (
          <>
            <Figures figures={figures} />
            <DecisionCards items={data.needs_you.filter((n) => n.domain === "business")} onDecided={estate.refresh} />
            <Panel title="Your tools and suppliers" actions={<a href={CONNECTIONS}>All connections</a>}>
              {tools.length === 0 ? (
                <EmptyState title="No other tool is connected yet">
                  Your service desk, your billing, your suppliers’ mailbox and portals: read where they are, written to only where the work lives.
                </EmptyState>
              ) : (
                <ul className="space-tools">
                  {tools.map((source) => {
                    const badge = writeBadge(source.config?.write_mode);
                    return (
                      <li key={source.id}>
                        <strong>{source.name}</strong>
                        <span>{kindWords(source.kind)}</span>
                        <Badge tone={badge.tone}>{badge.label}</Badge>
                        <span className="space-tool-when">{lastSign(source, now)}</span>
                      </li>
                    );
                  })}
                </ul>
              )}
            </Panel>
            {!simple && portalCount > 0 && (
              <Panel title="Supplier portals" actions={<a href="#/portals">Open</a>}>
                <p>
                  Where a supplier takes faults only through its own web portal, an agent works it for you by a recipe; a repair to a
                  recipe waits for a person.
                </p>
              </Panel>
            )}
            <Panel title={say("What has been happening", "Actions · agents and people")}>
              <ActivityList items={data.activity.filter((a) => a.domain === "business")} empty="Nothing has been done in another tool yet." />
            </Panel>
          </>
        )}
      </FirstLoad>
    </SpaceShell>
  );
}
