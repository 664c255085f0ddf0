// The cloud space: the setups the platform runs in the organisation's cloud accounts, what
// those accounts hold, the templates a new setup is planned from, and the accounts.
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { FirstLoad } from "../spaces/shell/FirstLoad";
import { spaceHref } from "../spaces/shell/links";
import { SpaceShell, type SpaceRoute } from "../spaces/shell/SpaceShell";
import type { SpaceTab } from "../spaces/shell/SpaceHeader";
import { useWording } from "../spaces/shell/useWording";
import { AccountsTab } from "./AccountsTab";
import { cloudHeadline, cloudHealth } from "./cloudWords";
import { CloudOverviewTab } from "./CloudOverviewTab";
import { NewSetupTab } from "./NewSetupTab";
import { ResourcesTab } from "./ResourcesTab";
import { SetupsTab } from "./SetupsTab";
import type { CloudOverview } from "./types";
import "./cloud.css";

export const CLOUD_POLL_MS = 8000;

export default function CloudSpace({ route = {} }: { route?: SpaceRoute }) {
  const { simple, say } = useWording();
  const cloud = usePolling((signal) => api.cloudOverview<CloudOverview>(signal), [], CLOUD_POLL_MS);
  const counts = cloud.data?.counts;
  const tabs: SpaceTab[] = [
    { id: "overview", label: "Overview" },
    { id: "setups", label: say("What we run for you", "Setups"), count: counts?.setups, tone: counts?.drifted ? "major" : undefined },
    { id: "resources", label: say("Everything in your cloud", "Resources"), count: counts?.resources },
    { id: "new", label: say("Set something up", "New setup") },
    ...(simple ? [] : [{ id: "accounts", label: "Accounts", count: counts?.accounts }]),
  ];
  const tab = tabs.some((t) => t.id === route.tab) ? route.tab! : "overview";
  const action =
    tab === "new" ? undefined : (
      <a className="space-action" href={spaceHref("cloud", "new")}>
        {say("Set something up", "New setup")}
      </a>
    );
  return (
    <SpaceShell domain="cloud" headline={cloudHeadline(cloud.data)} health={cloud.data ? cloudHealth(cloud.data) : undefined}
      tabs={tabs} tab={tab} action={action}>
      <FirstLoad polled={cloud}>
        {(data) => {
          if (tab === "setups") return <SetupsTab data={data} selected={route.id} />;
          if (tab === "resources") return <ResourcesTab />;
          if (tab === "new") return <NewSetupTab data={data} chosen={route.id} />;
          if (tab === "accounts") return <AccountsTab data={data} onKept={cloud.refresh} />;
          return <CloudOverviewTab data={data} />;
        }}
      </FirstLoad>
    </SpaceShell>
  );
}
