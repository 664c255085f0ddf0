// The setups: find bar and table; a row (or the route's id) opens its drawer.
import { useMemo, useState } from "react";
import { relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { FindBar } from "../spaces/shell/FindBar";
import { openHref, spaceHref } from "../spaces/shell/links";
import { SpaceTable, type SpaceColumn } from "../spaces/shell/SpaceTable";
import { pluralCount } from "../../shared/text/format";
import { setupState } from "./cloudWords";
import { SetupDrawer } from "./SetupDrawer";
import type { CloudOverview, CloudSetup } from "./types";

const lastMoved = (s: CloudSetup) => s.last?.moved_at ?? s.last?.planned_at ?? "";

const COLUMNS: SpaceColumn<CloudSetup>[] = [
  { key: "setup", label: "Setup", value: (s) => s.workspace, render: (s) => <span className="mono">{s.workspace}</span> },
  { key: "what", label: "What it is", value: (s) => s.label },
  { key: "stands", label: "Stands", value: (s) => setupState(s.state).label,
    render: (s) => <Badge tone={setupState(s.state).tone}>{setupState(s.state).label}</Badge> },
  { key: "account", label: "Account", value: (s) => s.account ?? "–", engineer: true },
  { key: "resources", label: "Resources", value: (s) => s.resources.length, engineer: true },
  { key: "last", label: "Last change", value: lastMoved, render: (s) => (s.last ? relativeTime(lastMoved(s)) : "–") },
];

export function matchesSetup(s: CloudSetup, text: string): boolean {
  const needle = text.trim().toLowerCase();
  return !needle || [s.workspace, s.label, s.account ?? ""].some((v) => v.toLowerCase().includes(needle));
}

export function SetupsTab({ data, selected }: { data: CloudOverview; selected?: string }) {
  const [text, setText] = useState("");
  const rows = useMemo(() => data.setups.filter((s) => matchesSetup(s, text)), [data.setups, text]);
  const open = data.setups.find((s) => s.workspace === selected);
  return (
    <div className={open ? "cloud-with-drawer" : undefined}>
      <div className="cloud-table">
        <FindBar value={text} onChange={setText} label="Find a setup" placeholder="Find a setup" count={pluralCount(rows.length, "setup")} />
        <SpaceTable columns={COLUMNS} rows={rows} rowKey={(s) => s.workspace} label="Setups" selected={open?.workspace}
          drawerOpen={Boolean(open)} onOpen={(s) => openHref(spaceHref("cloud", "setups", s.workspace))} />
      </div>
      {open && <SetupDrawer setup={open} data={data} onClose={() => openHref(spaceHref("cloud", "setups"))} />}
    </div>
  );
}
