// The security space: cases and findings from the security tools, each router's weak spots,
// the containments proposed, and where containment is applied.
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { FirstLoad } from "../spaces/shell/FirstLoad";
import { SpaceShell, type SpaceRoute } from "../spaces/shell/SpaceShell";
import type { SpaceTab } from "../spaces/shell/SpaceHeader";
import { useWording } from "../spaces/shell/useWording";
import { CasesTab } from "./CasesTab";
import { ContainmentTab } from "./ContainmentTab";
import { FindingsTab } from "./FindingsTab";
import { PostureTab } from "./PostureTab";
import { securityHeadline, securityHealth } from "./securityWords";
import { SecurityOverviewTab } from "./SecurityOverviewTab";
import { SettingsTab } from "./SettingsTab";
import type { SecurityOverview } from "./types";
import "./securitySpace.css";

export const SECURITY_POLL_MS = 8000;

export default function SecuritySpace({ route = {} }: { route?: SpaceRoute }) {
  const { simple, say } = useWording();
  const security = usePolling((signal) => api.securityOverview<SecurityOverview>(signal), [], SECURITY_POLL_MS);
  const c = security.data?.counts;
  const tabs: SpaceTab[] = [
    { id: "overview", label: "Overview" },
    { id: "cases", label: say("Being dealt with", "Cases"), count: c?.open_cases, tone: "major" },
    { id: "findings", label: say("What the tools found", "Findings"), count: c?.open_findings },
    { id: "posture", label: say("Weak spots", "Posture"), count: c?.weak_spots, tone: c?.weak_spots_high ? "major" : undefined },
    { id: "containment", label: say("Blocks", "Containment"), count: c ? c.in_force + c.waiting : undefined,
      tone: c?.waiting ? "major" : undefined },
    ...(simple ? [] : [{ id: "settings", label: "Settings" }]),
  ];
  const tab = tabs.some((t) => t.id === route.tab) ? route.tab! : "overview";
  return (
    <SpaceShell domain="security" headline={securityHeadline(security.data)}
      health={security.data ? securityHealth(security.data) : undefined} tabs={tabs} tab={tab}>
      <FirstLoad polled={security}>
        {(data) => {
          const changed = security.refresh;
          if (tab === "cases") return <CasesTab data={data} selected={route.id} onChanged={changed} />;
          if (tab === "findings") return <FindingsTab data={data} selected={route.id} onChanged={changed} />;
          if (tab === "posture") return <PostureTab data={data} />;
          if (tab === "containment") return <ContainmentTab data={data} onChanged={changed} />;
          if (tab === "settings") return <SettingsTab data={data} onSaved={changed} />;
          return <SecurityOverviewTab data={data} onChanged={changed} />;
        }}
      </FirstLoad>
    </SpaceShell>
  );
}
