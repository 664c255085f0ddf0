// "Work on this": the AI proposes the work on a thing; the resulting work item opens.
import { useState } from "react";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Modal } from "../../shared/widgets/Modal";
import { caseHref } from "./links";

export function WorkOnThis({ thing, onClose }: { thing: string; onClose: () => void }) {
  const [asked, setAsked] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const propose = async () => {
    setBusy(true);
    setFailure(null);
    try {
      const made = await catalogueApi.askAboutThing<{ case_id: string }>(thing, { asked: asked.trim() });
      window.location.hash = caseHref(made.case_id);
    } catch (error) {
      setFailure(error);
      setBusy(false);
    }
  };
  return (
    <Modal
      open
      onClose={onClose}
      title="Work on this"
      description="The AI reads it with everything your tools have told the platform, and proposes the steps across your tools. Nothing is done until you approve each one."
    >
      <div className="knowledge-form">
        <label>
          What do you want done? (optional)
          <input value={asked} placeholder="For example: reply and set up a meeting next week" onChange={(e) => setAsked(e.target.value)} />
        </label>
        {failure !== null && <ErrorNotice error={failure} />}
        <div className="knowledge-buttons">
          <button type="button" className="primary" disabled={busy} onClick={() => void propose()}>
            Propose the work
          </button>
        </div>
      </div>
    </Modal>
  );
}
