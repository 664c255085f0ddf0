// "Add a skill from elsewhere": a SKILL.md pasted in, checked by the platform, scripts never run.
import { useState } from "react";
import { knowledgeApi } from "../../shared/api/knowledgeClient";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { canAddSkill } from "./toolsWords";

export function AddSkill({ onAdded }: { onAdded: () => void }) {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>();
  if (!open) {
    return (
      <button type="button" onClick={() => setOpen(true)}>
        Add a skill from elsewhere
      </button>
    );
  }
  const add = () => {
    setBusy(true);
    setFailure(undefined);
    knowledgeApi
      .importSkill({ skill_md: text, governed: null })
      .then(() => {
        setText("");
        setOpen(false);
        onAdded();
      })
      .catch(setFailure)
      .finally(() => setBusy(false));
  };
  return (
    <form
      className="tools-add"
      aria-label="Add a skill from elsewhere"
      onSubmit={(event) => {
        event.preventDefault();
        if (canAddSkill(text) && !busy) add();
      }}
    >
      <label htmlFor="tools-skill-md">A SKILL.md from elsewhere</label>
      <textarea id="tools-skill-md" rows={8} className="mono" value={text} aria-describedby="tools-skill-md-hint"
        onChange={(event) => setText(event.target.value)} />
      <p id="tools-skill-md-hint" className="tools-muted">
        Its frontmatter's name and description are checked; a name already here is refused; scripts are never run.
      </p>
      <div className="tools-add-actions">
        <button type="submit" disabled={!canAddSkill(text) || busy}>
          Add it
        </button>
        <button type="button" onClick={() => { setOpen(false); setText(""); setFailure(undefined); }}>
          Cancel
        </button>
      </div>
      {failure !== undefined && <ErrorNotice error={failure} />}
    </form>
  );
}
