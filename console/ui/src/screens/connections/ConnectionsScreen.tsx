// Connections: everything the platform reads, connecting something new, apps'
// tools, the programs it runs and, for engineers, definitions.
import { useEffect, useMemo, useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { TabsWithCounts } from "../../shared/widgets/TabsWithCounts";
import { useNarrowWindow } from "../../shared/widgets/useNarrowWindow";
import { AppsTab } from "./AppsTab";
import { ConnectedTab } from "./ConnectedTab";
import { ConnectSomething } from "./ConnectSomething";
import { DefinitionsTab } from "./DefinitionsTab";
import { ProgramsTab } from "./ProgramsTab";
import { knownReturn, readReturn, withoutReturn, type Returned } from "./returned";
import type { Definition, Source } from "./types";
import "./connections.css";

const CHOSEN_KEY = "vostrelane.connect";

/** The connector chosen elsewhere, read once and removed: "adapter:kind" or "definition:id". */
function takeChosen(): string | null {
  const chosen = sessionStorage.getItem(CHOSEN_KEY);
  sessionStorage.removeItem(CHOSEN_KEY);
  if (!chosen) return null;
  const [way, id] = chosen.split(":", 2);
  if (way === "adapter" && id === "cloud_inventory") return "cloud_account";
  return way === "adapter" ? id : chosen;
}

/** `opened` and `onOpen` tie the open connection's drawer to the address ("#/connections/{id}"); without them it is the screen's own. */
export function ConnectionsScreen({ admin, engineer, embedded = false, opened, onOpen }: {
  admin: boolean; engineer: boolean; embedded?: boolean; opened?: string; onOpen?: (id: string | null) => void;
}) {
  const [start] = useState(() => {
    const returned = readReturn(window.location.hash);
    const chosen = takeChosen();
    if (returned.connected || returned.problem) {
      history.replaceState(history.state, "", withoutReturn(window.location.hash) || "#/connections");
    }
    return { returned, chosen, tab: chosen ? "connect" : returned.connected || returned.problem ? "apps" : "connected" };
  });
  const [tab, setTab] = useState(start.tab);
  const [chosen, setChosen] = useState<string | null>(start.chosen);
  const narrow = useNarrowWindow();
  const [ownOpen, setOwnOpen] = useState<string | null>(null);
  const open = onOpen ? opened ?? null : ownOpen;
  const setOpen = onOpen ?? setOwnOpen;
  useEffect(() => {
    if (opened) setTab("connected");
  }, [opened]);
  const sources = usePolling((signal) => api.sources<Source[]>(signal), [], 15_000);
  const definitions = usePolling((signal) => api.definitions<Definition[]>(signal), [], 15_000);
  const apps = useMemo(() => (sources.data ?? []).filter((s) => s.kind === "mcp"), [sources.data]);
  const returned: Returned = useMemo(() => knownReturn(start.returned, apps.map((a) => a.id)), [start.returned, apps]);
  useEffect(() => {
    if (!engineer && tab === "definitions") setTab("connected");
  }, [engineer, tab]);

  const refresh = () => {
    sources.refresh();
    definitions.refresh();
  };
  const waiting = (definitions.data ?? []).reduce((n, d) => n + d.waiting, 0);
  const head = (
    <header className="frame-screen-head connections-head">
      <div>
        <p className="frame-eyebrow">Tools</p>
        <h1>Connections</h1>
        <p>Everything the platform reads. It reads through each tool’s own interface, replaces none of them, and writes only where the work lives, when a person approves.</p>
      </div>
      <button type="button" onClick={() => { setChosen(null); setTab("connect"); }}>Connect something</button>
    </header>
  );
  if (sources.loading) return <>{!embedded && head}<LoadingLine /></>;
  if (sources.error && !sources.data) return <>{!embedded && head}<ErrorNotice error={sources.error} onRetry={sources.refresh} /></>;
  const tabs = [
    { id: "connected", label: "Connected", count: sources.data?.length ?? 0,
      content: <ConnectedTab sources={sources.data ?? []} admin={admin} engineer={engineer} open={open} onOpen={setOpen}
        onConnect={() => setTab("connect")} onChanged={refresh} /> },
    { id: "connect", label: "Connect something",
      content: <ConnectSomething definitions={definitions.data ?? []} admin={admin} chosen={chosen} onChoose={setChosen} onConnected={refresh} /> },
    { id: "apps", label: "Apps (MCP)", content: <AppsTab apps={apps} admin={admin} returned={returned} onConnected={refresh} /> },
    { id: "tools", label: "Tools", content: <ProgramsTab /> },
    ...(engineer
      ? [{ id: "definitions", label: "Definitions", count: waiting,
          content: <DefinitionsTab definitions={definitions.data ?? []} admin={admin} onChanged={refresh}
            onOpen={(id, version) => { setChosen(`definition:${id}@${version}`); setTab("connect"); }}
            onDescribe={() => { setChosen("declared"); setTab("connect"); }} /> }]
      : []),
  ];
  return (
    <div className="connections">
      {!embedded && head}
      {!admin && <p className="connections-note">Connecting is an administrator’s act: you can see everything here, and an administrator connects.</p>}
      {narrow ? (
        <>
          <SegmentedChoice label="Connections" value={tab} onChange={setTab}
            options={tabs.map((t) => ({ value: t.id, label: t.count === undefined ? t.label : `${t.label} ${t.count}` }))} />
          <div className="tabs-content">{tabs.find((t) => t.id === tab)?.content}</div>
        </>
      ) : (
        <TabsWithCounts label="Connections" tabs={tabs} value={tab} onChange={setTab} />
      )}
    </div>
  );
}
