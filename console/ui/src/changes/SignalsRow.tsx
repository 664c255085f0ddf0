// The four labelled cells of a change's signals, separated by rules.
import type { Change } from "./types";
import { signals } from "./signals";

export function SignalsRow({ change }: { change: Change }) {
  return (
    <dl className="change-signals">
      {signals(change).map((signal) => (
        <div key={signal.label} className="change-signal" title={signal.tooltip}>
          <dt>{signal.label}</dt>
          <dd>
            {signal.tone && <span className={`change-dot tone-${signal.tone}`} aria-hidden="true" />}
            {signal.text}
          </dd>
        </div>
      ))}
    </dl>
  );
}
