// An item's drawer: what it is, how it stands, adding it or asking for it, and a container tool's trial.
import { useState } from "react";
import { storeApi } from "../../shared/api/storeClient";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { SideDrawer } from "../../shared/widgets/SideDrawer";
import { size } from "../../shared/text/format";
import { itemStanding, KINDS, WAYS, type StoreItem } from "./storeWords";

const LICENCE_NOTES = {
  permissive: " (open source)",
  copyleft: " (open source; runs as a separate program)",
  unknown: " (not a licence the platform recognises: read its terms before approving)",
};

export function ItemDrawer({ item, admin, engineer, onClose, onChanged }: {
  item: StoreItem; admin: boolean; engineer: boolean; onClose: () => void; onChanged: () => void;
}) {
  const [why, setWhy] = useState("");
  const [said, setSaid] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const container = item.id.startsWith("container:");
  const act = async (work: () => Promise<string>) => {
    setFailure(null);
    setSaid(null);
    try {
      setSaid(await work());
      onChanged();
    } catch (error) {
      setFailure(error);
    }
  };
  const add = async () => {
    const room = await storeApi.room<{ ok: boolean; why: string | null }>({ item: item.id, experience: engineer ? "engineer" : "simple" });
    if (!room.ok) throw new Error(room.why ?? "there is not room for it");
    if (item.kind === "model") {
      window.location.hash = "#/models";
    } else {
      sessionStorage.setItem("vostrelane.connect", item.id);
      window.location.hash = "#/connections";
    }
    return "";
  };
  const storage = (item.install_mb ? size(item.install_mb) : "nothing") + " to add" + (item.monthly_mb ? `, about ${size(item.monthly_mb)} a month` : "");
  return (
    <SideDrawer open onOpenChange={(open) => !open && onClose()} title={item.name}>
      <p className="frame-eyebrow">{`${KINDS[item.kind].label} · ${WAYS[item.way] ?? item.way}`}</p>
      <p>{item.about}</p>
      <dl className="drawer-rows">
        <dt>Stands</dt><dd>{itemStanding(item).label}</dd>
        {item.refused && (<><dt>Why not</dt><dd>{item.refused}</dd></>)}
        {item.needs && (<><dt>Needs</dt><dd>{item.needs}</dd></>)}
        {item.in_use_as.length > 0 && (<><dt>In use as</dt><dd>{item.in_use_as.join(", ")}</dd></>)}
        <dt>Storage</dt><dd>{storage}</dd>
        <dt>Licence</dt><dd>{(item.licence ?? "not stated") + LICENCE_NOTES[item.licence_class]}</dd>
        {engineer && !item.installed && item.install_hint && (<><dt>To install</dt><dd className="mono">{item.install_hint}</dd></>)}
      </dl>
      {!item.refused && (admin ? (
        <button type="button" onClick={() => act(add)}>{item.installed ? "Add another" : "Add it"}</button>
      ) : (
        <div>
          <p>An administrator decides; you are told here.</p>
          <label className="field">
            <span>Why you ask</span>
            <input placeholder="What you need it for" value={why} onChange={(e) => setWhy(e.target.value)} />
          </label>
          <button type="button" disabled={why.trim().length < 3}
            onClick={() => act(async () => { await storeApi.ask({ what: item.name, item: item.id, why }); return "Asked. It is in Requests."; })}>
            Ask for it
          </button>
        </div>
      ))}
      {admin && container && !item.refused && (
        <div className="row-actions">
          <button type="button" onClick={() => act(async () => {
            const tried = await storeApi.tryTool<{ ok: boolean; said: string }>(item.id, {});
            if (!tried.ok) throw new Error(tried.said || "the trial failed");
            return "Tried: the image was pulled and its check ran. Approve it to use it.";
          })}>Try it</button>
          <button type="button" onClick={() => act(async () => {
            await storeApi.decideTool(item.id, { approve: true, why: "tried and approved from the Store" });
            return "Approved: the assistant can use it.";
          })}>Approve</button>
          <button type="button" onClick={() => act(async () => { await storeApi.removeTool(item.id, "removed from the Store"); return "Removed."; })}>Remove</button>
        </div>
      )}
      {said && <p role="status">{said}</p>}
      {failure !== null && <ErrorNotice error={failure} />}
    </SideDrawer>
  );
}
