// The Store: what can be added, who asked for what, and the workspace's storage.
import { useEffect, useState } from "react";
import { api } from "../../shared/api/client";
import { storeApi } from "../../shared/api/storeClient";
import { usePolling } from "../../shared/api/usePolling";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { TabsWithCounts } from "../../shared/widgets/TabsWithCounts";
import { ConnectionsScreen } from "../connections/ConnectionsScreen";
import { DiscoverTab } from "./DiscoverTab";
import { RequestsTab } from "./RequestsTab";
import { StorageTab } from "./StorageTab";
import type { StoreView } from "./types";
import "../connections/connections.css";

const TABS = ["discover", "installed", "requests", "storage"];

export function StoreScreen({ tab, engineer, onTab }: { tab?: string; engineer: boolean; onTab: (tab: string) => void }) {
  const view = usePolling((signal) => storeApi.view<StoreView>(signal), [], 30_000);
  const [chosen, setChosen] = useState<string[]>([]);
  useEffect(() => {
    // Read once: the organisation's starting set orders Discover; without it the platform's order holds.
    const controller = new AbortController();
    api.start<{ state?: { chosen?: string[] } }>(controller.signal).then(
      (answer) => !controller.signal.aborted && setChosen(answer.state?.chosen ?? []),
      () => undefined,
    );
    return () => controller.abort();
  }, []);
  const shown = TABS.includes(tab ?? "") ? tab! : "discover";
  const head = (
    <header className="frame-screen-head">
      <p className="frame-eyebrow">Tools</p>
      <h1>Store</h1>
      <p>Everything the AI can use: connectors to your other systems, tools it runs for its work, and the models it thinks with. Your organisation decides what may be added; the AI can find out how to connect anything with an API.</p>
    </header>
  );
  if (view.loading) return <>{head}<LoadingLine /></>;
  if (!view.data) return <>{head}<ErrorNotice error={view.error} onRetry={view.refresh} /></>;
  const data = view.data;
  const admin = data.may.change_policy;
  const waiting = data.requests.filter((r) => r.status === "waiting").length + data.storage.requests.filter((r) => r.status === "waiting").length;
  return (
    <div className="connections store">
      {head}
      <TabsWithCounts label="Store" value={shown} onChange={onTab} tabs={[
        { id: "discover", label: "Discover", content: <DiscoverTab items={data.items} chosen={chosen} admin={admin} engineer={engineer}
          researched={data.research.length > 0} onChanged={view.refresh} onOpenInstalled={() => onTab("installed")} /> },
        { id: "installed", label: "Installed", count: data.items.filter((i) => i.installed).length,
          content: <ConnectionsScreen admin={admin} engineer={engineer} embedded /> },
        { id: "requests", label: "Requests", count: waiting,
          content: <RequestsTab items={data.requests} storage={data.storage.requests} admin={admin} onChanged={view.refresh} /> },
        { id: "storage", label: "Storage", content: <StorageTab storage={data.storage} admin={admin} engineer={engineer} onChanged={view.refresh} /> },
      ]} />
    </div>
  );
}
