// Requests: item and storage asks together; administrators decide a waiting one.
import { useState } from "react";
import { storeApi } from "../../shared/api/storeClient";
import { dateTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import type { StoreRequest } from "./types";

export function RequestsTab({ items, storage, admin, onChanged }: { items: StoreRequest[]; storage: StoreRequest[]; admin: boolean; onChanged: () => void }) {
  const all = [...items.map((r) => ({ r, storage: false })), ...storage.map((r) => ({ r, storage: true }))].sort((a, b) => b.r.at.localeCompare(a.r.at));
  if (all.length === 0) return <p>Nobody has asked for anything yet. Anyone can ask from an item in Discover, or for more storage.</p>;
  return (
    <ul className="request-list" aria-label="Requests">
      {all.map(({ r, storage: isStorage }) => <RequestRow key={`${isStorage}:${r.id}`} request={r} storage={isStorage} admin={admin} onChanged={onChanged} />)}
    </ul>
  );
}

function RequestRow({ request, storage, admin, onChanged }: { request: StoreRequest; storage: boolean; admin: boolean; onChanged: () => void }) {
  const [why, setWhy] = useState("");
  const [failure, setFailure] = useState<unknown>(null);
  const decide = async (approve: boolean) => {
    setFailure(null);
    try {
      const id = String(request.id);
      await (storage ? storeApi.decideStorage(id, { approve, why }) : storeApi.decide(id, { approve, why }));
      onChanged();
    } catch (error) {
      setFailure(error);
    }
  };
  const tone = request.status === "approved" ? "ok" : request.status === "waiting" ? "accent" : "neutral";
  return (
    <li>
      <strong>{request.what}</strong> {`${request.by ?? "someone"}: ${request.why} · ${dateTime(request.at)}`}
      {request.status === "waiting" && admin ? (
        <div role="group" aria-label={`Decide ${request.what}`}>
          <label className="field">
            <span>Why (optional)</span>
            <input value={why} onChange={(e) => setWhy(e.target.value)} />
          </label>
          <button type="button" onClick={() => decide(false)}>Decline</button>
          <button type="button" onClick={() => decide(true)}>Approve</button>
        </div>
      ) : (
        <p><Badge tone={tone}>{request.status}</Badge>{request.decided_by ? ` by ${request.decided_by}` : ""}</p>
      )}
      {failure !== null && <ErrorNotice error={failure} />}
    </li>
  );
}
