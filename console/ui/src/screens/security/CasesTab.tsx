// The cases: find bar with Open / All and the table; a row (or the route's id) opens its drawer.
import { useMemo, useState } from "react";
import { pluralCount, relativeTime } from "../../shared/text/format";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { FindBar } from "../spaces/shell/FindBar";
import { openHref, spaceHref } from "../spaces/shell/links";
import { SpaceTable, type SpaceColumn } from "../spaces/shell/SpaceTable";
import { CaseDrawer } from "./CaseDrawer";
import { SeverityBadge } from "./SecurityPanel";
import { severityRank } from "./securityWords";
import type { SecurityCase, SecurityOverview } from "./types";

const COLUMNS: SpaceColumn<SecurityCase>[] = [
  { key: "severity", label: "Severity", value: (k) => severityRank(k.severity), render: (k) => <SeverityBadge severity={k.severity} /> },
  { key: "case", label: "Case", value: (k) => k.title },
  { key: "from", label: "From", value: (k) => k.source_address ?? "", engineer: true, render: (k) => <span className="mono">{k.source_address ?? "–"}</span> },
  { key: "stands", label: "Where it stands", value: (k) => k.says,
    render: (k) => <span className={`security-two-lines${k.status === "resolved" ? " security-faint" : k.contained ? " space-text-ok" : ""}`}>{k.says}</span> },
  { key: "tool", label: "Reported by", value: (k) => k.tool ?? "", engineer: true },
  { key: "opened", label: "Opened", value: (k) => k.opened_at, render: (k) => relativeTime(k.opened_at) },
];

export function matchesCase(k: SecurityCase, text: string): boolean {
  const needle = text.trim().toLowerCase();
  return !needle || [k.title, k.source_address, k.tool, k.says].some((v) => (v ?? "").toLowerCase().includes(needle));
}

export function CasesTab({ data, selected }: { data: SecurityOverview; selected?: string; onChanged: () => void }) {
  const [text, setText] = useState("");
  const [which, setWhich] = useState<"open" | "all">("open");
  const rows = useMemo(
    () => [...data.cases]
      .filter((k) => (which === "all" || k.status !== "resolved") && matchesCase(k, text))
      .sort((a, b) => severityRank(a.severity) - severityRank(b.severity)),
    [data.cases, text, which],
  );
  const open = data.cases.find((k) => k.case_id === selected);
  return (
    <div className={open ? "security-with-drawer" : undefined}>
      <div className="security-table">
        <FindBar value={text} onChange={setText} label="Find a case" placeholder="Find a case" count={pluralCount(rows.length, "case")}>
          <SegmentedChoice label="Which cases" value={which} onChange={(v) => setWhich(v as "open" | "all")}
            options={[{ value: "open", label: "Open" }, { value: "all", label: "All" }]} />
        </FindBar>
        <SpaceTable columns={COLUMNS} rows={rows} rowKey={(k) => k.case_id} label="Cases" selected={open?.case_id} drawerOpen={Boolean(open)}
          onOpen={(k) => openHref(spaceHref("security", "cases", k.case_id))} />
      </div>
      {open && <CaseDrawer key={open.case_id} found={open} data={data} onClose={() => openHref(spaceHref("security", "cases"))} />}
    </div>
  );
}
