// The "Getting ready" card: the steps a new organisation walks through, the practice change that
// is undone as planned, and, for people who may change settings, how ready this platform is.
import { useEffect, useRef, useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { may } from "../../shared/session/accountStore";
import { useAccount, useSession } from "../../shared/session/useStores";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import type { Practice, Readiness, SystemReadiness } from "./types";
import { cardHidden, practiceLines, systemLine } from "./words";
import "./readiness.css";

function SystemLine() {
  const system = usePolling((signal) => api.readinessSystem<SystemReadiness>(signal), [], 60_000);
  if (!system.data) return null;
  const open = system.data.checks.filter((c) => c.status !== "ok");
  return (
    <details className="ready-system">
      <summary>{systemLine(system.data)}</summary>
      <ul>
        {open.map((c) => (
          <li key={c.name}>
            <span className={c.status === "fail" ? "ready-fail" : "ready-warn"}>{c.name}</span>: {c.says} — {c.fix}
          </li>
        ))}
      </ul>
    </details>
  );
}

export function GettingReady() {
  const session = useSession();
  const account = useAccount();
  const readiness = usePolling((signal) => api.readiness<Readiness>(signal), [], 15_000);
  const [result, setResult] = useState<Practice | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [running, setRunning] = useState(false);
  const live = useRef(true);
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );
  const data = readiness.data;
  if (!data) return readiness.error ? <ErrorNotice error={readiness.error} onRetry={readiness.refresh} /> : null;
  if (cardHidden(data, result)) return null;

  const practise = async () => {
    setRunning(true);
    setFailure(null);
    try {
      const answer = await api.practise<Practice>();
      if (live.current) setResult(answer);
      readiness.refresh();
    } catch (error) {
      if (live.current) setFailure(error);
    } finally {
      if (live.current) setRunning(false);
    }
  };
  return (
    <section className="ready" aria-label="Getting ready">
      <h2>
        Getting ready <span className="mono">{data.percent}%</span>
      </h2>
      <progress max={100} value={data.percent} aria-label="Getting ready" />
      <ol className="ready-steps">
        {data.steps.map((step, n) => (
          <li key={step.id} className={step.done ? "done" : undefined}>
            <span className="ready-mark" aria-hidden="true">
              {step.done ? "✓" : n + 1}
            </span>
            <div>
              <strong>{step.title}</strong>
              {step.done && <span className="sr-only"> (done)</span>}
              <p>{step.says}</p>
            </div>
            {!step.done && step.action && (
              step.action.call ? (
                <button type="button" className={step.id === data.next ? "primary" : undefined} disabled={running} onClick={practise}>
                  {step.action.label}
                </button>
              ) : (
                <a className={`button${step.id === data.next ? " primary" : ""}`} href={`#/${step.action.screen ?? ""}`}>
                  {step.action.label}
                </a>
              )
            )}
          </li>
        ))}
      </ol>
      {failure !== null && <ErrorNotice error={failure} />}
      {result && (
        <div className="ready-result" role="status">
          {practiceLines(result).map((line) => (
            <p key={line}>{line}</p>
          ))}
        </div>
      )}
      {(!session || may(account, "change_setting")) && <SystemLine />}
    </section>
  );
}
