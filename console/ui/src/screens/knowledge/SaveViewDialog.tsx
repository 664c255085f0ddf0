// "Save this view": the filters, the sort, the columns and the text, under a name of the person's.
import { useState } from "react";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Modal } from "../../shared/widgets/Modal";
import { viewId } from "./listRules";
import type { SavedView } from "./types";

export function SaveViewDialog({ view, onSaved, onClose }: { view: Omit<SavedView, "id" | "name">; onSaved: (id: string) => void; onClose: () => void }) {
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const id = viewId(name);
  const save = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await catalogueApi.saveView({ view: { ...view, id, name: name.trim() } });
      onSaved(id);
    } catch (error) {
      setFailure(error);
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal
      open
      onClose={onClose}
      title="Save this view"
      description={
        <>
          The filters, the sort, the columns and the text, under a name in your menu. Only you see it; a workspace's shared
          views are set in its {"vostrelane.yaml"}.
        </>
      }
    >
      <div className="knowledge-form">
        <label>
          Name
          <input value={name} placeholder="Past due accounts" onChange={(e) => setName(e.target.value)} />
        </label>
        {failure !== null && <ErrorNotice error={failure} />}
        <div className="knowledge-buttons">
          <button type="button" className="primary" disabled={!id || busy} onClick={() => void save()}>
            Save
          </button>
        </div>
      </div>
    </Modal>
  );
}
