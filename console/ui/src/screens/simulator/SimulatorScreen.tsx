// The simulator: a simulated ISP wired to the real pipeline. Inject a fault from the catalogue,
// clear it, start a scenario or reset the network; each action says how it went above the panels.
import { useEffect, useRef, useState } from "react";
import { ApiError } from "../../shared/api/ApiError";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { humanise } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { activeFaults, CATALOGUE, faultWords, outcomeLine } from "./catalogue";
import "./simulator.css";

interface Simulator {
  state: { faults: { id: string; kind: string; target: string; active?: boolean | null }[] };
  scenarios: { id: string; title: string }[];
}

export function SimulatorScreen() {
  const sim = usePolling((signal) => api.simulator<Simulator>(signal), [], 5000);
  const [busy, setBusy] = useState<string | null>(null);
  const [outcome, setOutcome] = useState<{ line: string; failed: boolean } | null>(null);
  const live = useRef(true);
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );
  const act = async (label: string, send: () => Promise<unknown>) => {
    setBusy(label);
    try {
      await send();
      if (live.current) setOutcome({ line: outcomeLine(label, null), failed: false });
    } catch (error) {
      if (live.current) setOutcome({ line: outcomeLine(label, error instanceof Error ? error.message : String(error)), failed: true });
    } finally {
      if (live.current) setBusy(null);
      sim.refresh();
    }
  };
  const off = sim.error instanceof ApiError && sim.error.status === 403 && !sim.data;
  return (
    <section className="sim" aria-label="Simulator">
      <header className="sim-head">
        <div>
          <p className="sim-eyebrow"> Development and demos only</p>
          <h1>Simulator</h1>
          <p className="sim-muted">
            A simulated ISP wired to the real pipeline. Inject a fault and watch the Dedurar find it, ticket it and work it on the other screens.
          </p>
        </div>
        {!off && (
          <button type="button" className="danger" disabled={busy !== null} onClick={() => act("Reset", () => api.simReset())}>
            Reset the network
          </button>
        )}
      </header>
      {off ? (
        <div className="sim-off" role="alert">
          <strong>The simulator panel is off</strong>
          <p>
            It is enabled only in development (CONSOLE_SIMULATOR=true on the server). {sim.error?.message}
          </p>
        </div>
      ) : !sim.data ? (
        sim.error ? <ErrorNotice error={sim.error} onRetry={sim.refresh} /> : <LoadingLine />
      ) : (
        <>
          {outcome && (
            <p className={outcome.failed ? "sim-outcome failed" : "sim-outcome"} role="status">
              {outcome.line}
            </p>
          )}
          <Panel title="Inject a fault">
            <ul className="sim-list">
              {CATALOGUE.map((fault) => (
                <li key={fault.label}>
                  <strong>{fault.label}</strong>
                  <span className="sim-muted">{faultWords(fault.kind, fault.target)}</span>
                  <button
                    type="button"
                    aria-label={`Inject: ${fault.label}`}
                    disabled={busy !== null}
                    onClick={() => act(fault.label, () => api.simFault({ kind: fault.kind, target: fault.target, params: fault.params }))}
                  >
                    Inject
                  </button>
                </li>
              ))}
            </ul>
          </Panel>
          <Panel title="Active faults">
            {activeFaults(sim.data.state.faults).length === 0 ? (
              <EmptyState title="No active faults." />
            ) : (
              <ul className="sim-list">
                {activeFaults(sim.data.state.faults).map((f) => (
                  <li key={f.id}>
                    <span className="sim-pulse">
                      <Badge tone="critical">{humanise(f.kind)}</Badge>
                    </span>
                    <span>{f.target}</span>
                    <button type="button" aria-label={`Clear ${f.id}`} disabled={busy !== null} onClick={() => act(`Clear ${f.id}`, () => api.simClear(f.id))}>
                      Clear
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </Panel>
          <Panel title="Scenarios">
            <ul className="sim-list">
              {sim.data.scenarios.map((s) => (
                <li key={s.id}>
                  <strong>{s.title}</strong>
                  <span className="mono sim-muted">{s.id}</span>
                  <button type="button" aria-label={`Start ${s.id}`} disabled={busy !== null} onClick={() => act(s.id, () => api.simScenario(s.id))}>
                    Start
                  </button>
                </li>
              ))}
            </ul>
          </Panel>
        </>
      )}
    </section>
  );
}
