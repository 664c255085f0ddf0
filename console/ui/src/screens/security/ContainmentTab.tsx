// Containments: the domain's decision cards in two columns, then every block and cut-off,
// "Now" (the ones that stand or wait) or "Every one"; each row opens its change.
import { useMemo, useState } from "react";
import { useClock } from "../../shared/api/useClock";
import { pluralCount } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { changeHref } from "../knowledge/links";
import { DecisionCards } from "../spaces/shell/DecisionCards";
import { useEstate } from "../spaces/shell/estate";
import { FindBar } from "../spaces/shell/FindBar";
import { openHref } from "../spaces/shell/links";
import { SpaceTable, type SpaceColumn } from "../spaces/shell/SpaceTable";
import { NOW, operationWords, stands, stateTone } from "./securityWords";
import type { Containment, SecurityOverview } from "./types";

export function ContainmentTab({ data, onChanged }: { data: SecurityOverview; onChanged: () => void }) {
  const estate = useEstate();
  const now = useClock(30_000);
  const [text, setText] = useState("");
  const [which, setWhich] = useState<"now" | "all">("now");
  const columns: SpaceColumn<Containment>[] = [
    { key: "what", label: "What", value: (c) => operationWords(c.operation) },
    { key: "address", label: "Address", value: (c) => c.address, render: (c) => <span className="mono">{c.address}</span> },
    { key: "why", label: "Why", value: (c) => c.reason },
    { key: "at", label: "At", value: (c) => c.where, engineer: true },
    { key: "stands", label: "Stands", value: (c) => c.state, render: (c) => <Badge tone={stateTone(c.state)}>{stands(c, now)}</Badge> },
    { key: "asked", label: "Asked by", value: (c) => c.asked_by ?? "the security agent", engineer: true },
  ];
  const rows = useMemo(() => {
    const needle = text.trim().toLowerCase();
    return data.containment.filter((c) => (which === "all" || NOW.includes(c.state))
      && (!needle || [c.address, c.reason, c.where].some((v) => v.toLowerCase().includes(needle))));
  }, [data.containment, text, which]);
  const empty = data.containment.length
    ? "Nothing is blocked or cut off right now. Every containment carries its own end, so none is forgotten."
    : "No containment has been proposed yet.";
  return (
    <div className="security-containment">
      <div className="security-two-columns">
        <DecisionCards items={(estate.data?.needs_you ?? []).filter((n) => n.domain === "security")}
          onDecided={() => { estate.refresh(); onChanged(); }} />
      </div>
      <FindBar value={text} onChange={setText} label="Find a containment" placeholder="Find a containment" count={pluralCount(rows.length, "containment")}>
        <SegmentedChoice label="Which containments" value={which} onChange={(v) => setWhich(v as "now" | "all")}
          options={[{ value: "now", label: "Now" }, { value: "all", label: "Every one" }]} />
      </FindBar>
      <SpaceTable columns={columns} rows={rows} rowKey={(c) => c.change_id} label="Containments" empty={empty}
        onOpen={(c) => openHref(changeHref(c.change_id))} />
    </div>
  );
}
