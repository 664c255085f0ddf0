// The status bar: agents, connected tools, changes that wait, the assistant's model, density, local time.
import { useClock } from "../../../shared/api/useClock";
import { useDensity } from "../prefs/usePreference";
import type { GatewayView, Overview } from "../types";
import { agentsStatus, assistantModel, changesWaiting, localTime, toolsStatus } from "./statusText";

type Props = { overview?: Overview; overviewFailed: boolean; waiting: number; gateway?: GatewayView };

export function StatusBar({ overview, overviewFailed, waiting, gateway }: Props) {
  const now = useClock();
  const [density, setDensity] = useDensity();
  const agents = agentsStatus(overview, overviewFailed, now);
  const tools = toolsStatus(overview?.sources);
  const changes = changesWaiting(waiting);
  const model = assistantModel(gateway);
  return (
    <footer className="frame-status" aria-label="Status">
      <a href="#/pulse" title={agents.tip} className="frame-status-agents">
        <span className={agents.working ? "frame-dot is-live is-pulsing" : "frame-dot"} aria-hidden="true" />
        {agents.text}
      </a>
      <a href="#/connections" title={tools?.tip}>
        {tools ? (
          <>
            <span className="frame-dots" aria-hidden="true">
              {tools.dots.map((d, n) => (
                <span key={n} className={d.live ? "frame-dot is-live" : "frame-dot"} />
              ))}
            </span>
            <span>{tools.text}</span> <span className="frame-mono">{tools.perHour}</span>
          </>
        ) : (
          "No tools connected yet"
        )}
      </a>
      {changes && <a href="#/changes">{changes}</a>}
      {model && (
        <a href="#/models" title={model.tip}>
          {model.text}
        </a>
      )}
      <span className="frame-status-gap" />
      <button type="button" onClick={() => setDensity(density === "compact" ? "comfortable" : "compact")}>
        {density === "compact" ? "Compact" : "Comfortable"}
      </button>
      <span title="Local time (SAST)" className="frame-mono">
        {localTime(now)} SAST
      </span>
    </footer>
  );
}
