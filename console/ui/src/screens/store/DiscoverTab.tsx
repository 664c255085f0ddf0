// Discover: find anything, filter by kind, in the organisation's order.
import { useMemo, useState } from "react";
import { Badge } from "../../shared/widgets/Badge";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { SortableTable, type Column } from "../../shared/widgets/SortableTable";
import { pluralCount } from "../../shared/text/format";
import { AddProgram, ConnectNew } from "./ConnectNew";
import { ItemDrawer } from "./ItemDrawer";
import { size } from "../../shared/text/format";
import { discoverOrder, itemStanding, KINDS, matchesFind, WAYS, type StoreItem } from "./storeWords";

type KindFilter = "all" | StoreItem["kind"];

export function DiscoverTab({ items, chosen, admin, engineer, researched, onChanged, onOpenInstalled }: {
  items: StoreItem[]; chosen: string[]; admin: boolean; engineer: boolean; researched: boolean; onChanged: () => void; onOpenInstalled: () => void;
}) {
  const [find, setFind] = useState("");
  const [kind, setKind] = useState<KindFilter>("all");
  const [open, setOpen] = useState<string | null>(null);
  const ordered = useMemo(() => discoverOrder(items, chosen), [items, chosen]);
  const found = ordered.filter((i) => matchesFind(i, find));
  const rows = found.filter((i) => kind === "all" || i.kind === kind);
  const count = (k: StoreItem["kind"]) => found.filter((i) => i.kind === k).length;
  const columns: Column<StoreItem>[] = [
    { key: "name", label: "Name", render: (i) => <button type="button" className="link-button" onClick={() => setOpen(i.id)}>{i.name}</button> },
    { key: "kind", label: "Kind", render: (i) => KINDS[i.kind].label },
    { key: "about", label: "What it does", render: (i) => i.about },
    ...(engineer
      ? [
          { key: "way", label: "Through", render: (i: StoreItem) => WAYS[i.way] ?? i.way },
          { key: "storage", label: "Storage", render: (i: StoreItem) => (i.install_mb ? size(i.install_mb) : "–") + (i.monthly_mb ? ` + ${size(i.monthly_mb)}/mo` : "") },
        ]
      : []),
    { key: "stands", label: "Stands", render: (i) => <Badge tone={itemStanding(i).tone}>{itemStanding(i).label}</Badge> },
  ];
  const opened = items.find((i) => i.id === open);
  return (
    <section aria-label="Discover">
      <input type="search" aria-label="Find any app, tool or model" placeholder="Find any app, tool or model: Gmail, Xero, Zabbix, AWS, LibreOffice…"
        value={find} onChange={(e) => setFind(e.target.value)} />
      <SegmentedChoice<KindFilter> label="Kind" value={kind} onChange={setKind} options={[
        { value: "all", label: `All ${found.length}` },
        { value: "connector", label: `Connectors ${count("connector")}` },
        { value: "tool", label: `Tools ${count("tool")}` },
        { value: "model", label: `Models ${count("model")}` },
      ]} />
      <p>{pluralCount(rows.length, "item")}</p>
      <SortableTable columns={columns} rows={rows} rowKey={(i) => i.id} sort={null} onSort={() => undefined} />
      <p>Not in the list? Any tool with an API can be connected: name it, give its API documentation, and the AI drafts how to read it.</p>
      <ConnectNew startOpen={researched} onOpenInstalled={onOpenInstalled} />
      {admin && engineer && <AddProgram onChanged={onChanged} />}
      {opened && <ItemDrawer item={opened} admin={admin} engineer={engineer} onClose={() => setOpen(null)} onChanged={onChanged} />}
    </section>
  );
}
