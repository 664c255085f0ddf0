// One router step's fields as a diff: added, removed and changed lines, the unchanged folded away.
import { useState } from "react";
import { pluralCount } from "../shared/text/format";
import { fieldChanges } from "./plan";
import type { Step } from "./types";

const TONE = { add: "tone-ok", remove: "tone-critical", change: "tone-minor" } as const;

export function FieldDiff({ step }: { step: Step }) {
  const [showAll, setShowAll] = useState(false);
  const { changed, unchanged } = fieldChanges(step);
  return (
    <div className="field-diff">
      {changed.map((c) => (
        <code key={c.field} className={`field-line ${TONE[c.op]}`}>
          {c.op === "add" && `+ ${c.field} = "${c.after}"`}
          {c.op === "remove" && `- ${c.field} = "${c.before}"`}
          {c.op === "change" && `~ ${c.field}: "${c.before}" → "${c.after}"`}
        </code>
      ))}
      {unchanged.length > 0 && (
        <>
          {showAll &&
            unchanged.map((field) => (
              <code key={field} className="field-line">
                {`  ${field} = "${step.sets?.[field] ?? step.previous?.[field] ?? ""}"`}
              </code>
            ))}
          <button type="button" className="link" onClick={() => setShowAll(!showAll)}>
            {showAll ? "Hide" : `${pluralCount(unchanged.length, "unchanged attribute")} hidden`}
          </button>
        </>
      )}
    </div>
  );
}
