// "What it reaches": the reach's words, counts per kind, the tools, what is not known, and,
// for engineers, the graph and how each entity is reached.
import { humanise, pluralCount } from "../shared/text/format";
import { Badge } from "../shared/widgets/Badge";
import { thingHref } from "./links";
import { ReachGraph } from "./ReachGraph";
import type { Blast } from "./types";
import { useExperience } from "./useExperience";
import { useState } from "react";

const SHOWN = 60;

export function Reach({ blast }: { blast: Blast }) {
  const engineer = useExperience() === "engineer";
  const [graphOpen, setGraphOpen] = useState(false);
  const kinds = Object.entries(blast.by_kind).sort((a, b) => b[1] - a[1]);
  const drawable = blast.reached.some((r) => r.from_id);
  return (
    <section className="change-reach" aria-label="What it reaches">
      <h3>What it reaches</h3>
      {blast.says && <p>{blast.says}</p>}
      <p className="change-badges">
        {kinds.map(([kind, count]) => (
          <Badge key={kind}>{pluralCount(count, humanise(kind).toLowerCase())}</Badge>
        ))}
        {blast.tools.length > 0 && <span> from {blast.tools.join(", ")}</span>}
      </p>
      {blast.unknown.map((text) => (
        <p key={text} className="toned tone-tracked change-unknown">
          Not known: {text}
        </p>
      ))}
      {engineer && drawable && (
        <details onToggle={(e) => setGraphOpen((e.target as HTMLDetailsElement).open)}>
          <summary>Show it as a graph</summary>
          {graphOpen && <ReachGraph blast={blast} />}
        </details>
      )}
      {engineer && blast.reached.length > 0 && (
        <details>
          <summary>
            How each is reached ({blast.reached.length}
            {blast.truncated ? ", stopped at the limit" : ""})
          </summary>
          <ul className="change-reached">
            {blast.reached.slice(0, SHOWN).map((r) => (
              <li key={r.entity_id}>
                <a href={thingHref(r.entity_id)}>{humanise(r.kind)}</a> {r.via.join(" → ")} ·{" "}
                {r.sources.length ? r.sources.join(", ") : "the network walk"} · {Math.round(r.confidence * 100)}%
                {!r.declared && <Badge tone="minor">how it depends is not declared</Badge>}
                {r.contested && <Badge tone="major">contested</Badge>}
              </li>
            ))}
          </ul>
        </details>
      )}
    </section>
  );
}
