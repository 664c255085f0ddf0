// Supplier portals: each recipe the portal agent works by, the repairs it proposes when a
// supplier's page changes (a person approves or rejects them), and what its runs did.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { useAccount } from "../../shared/session/useStores";
import { dateTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { type Locator, locatorWords, operationsWords, type Run, runWords } from "./portalWords";
import "./portals.css";

type Pending = { version: number; proposed_at: string; intent: string; operation: string; was: Locator[]; now: Locator; why: string };
export type Portal = {
  recipe: string; portal: string; active_version: number | null; operations: string[]; pending: Pending[]; recent: Run[]; error: string | null;
};

const EVERY_MS = 20_000;

function Waiting({ recipe, pending, mayDecide, onDecided }: { recipe: string; pending: Pending; mayDecide: boolean; onDecided: () => void }) {
  const [why, setWhy] = useState("");
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const decide = async (approve: boolean) => {
    setSending(true);
    setFailure(null);
    try {
      await api.decideRecipe(recipe, pending.version, approve, { why: why.trim() });
      onDecided();
    } catch (error) {
      setFailure(error instanceof Error ? error.message : String(error));
    } finally {
      setSending(false);
    }
  };
  return (
    <article className="portal-waiting" aria-label={`Version ${pending.version}`}>
      <Badge tone="minor">Waiting for a person</Badge>
      <p className="frame-muted">
        Version {pending.version} · proposed {dateTime(pending.proposed_at)}
      </p>
      <p>
        To <strong>{pending.intent}</strong> ({pending.operation}), the agent used {pending.was.map(locatorWords).join(" or ")}, which is no
        longer on their page. Proposed: <strong>{locatorWords(pending.now)}</strong>.
      </p>
      <p>Why: {pending.why}</p>
      <p className="frame-muted">Checked on their live page: it finds exactly one element, without anything being sent.</p>
      {mayDecide && (
        <div className="portal-decide">
          <label>
            Your reason
            <input value={why} placeholder="e.g. matches the new form on their portal" onChange={(e) => setWhy(e.target.value)} />
          </label>
          <button type="button" className="primary" disabled={sending} onClick={() => void decide(true)}>
            Approve
          </button>
          <button type="button" disabled={sending} onClick={() => void decide(false)}>
            Reject
          </button>
        </div>
      )}
      {failure && (
        <p role="alert" className="toned tone-critical">
          {failure}
        </p>
      )}
    </article>
  );
}

function PortalPanel({ portal, mayDecide, onDecided }: { portal: Portal; mayDecide: boolean; onDecided: () => void }) {
  if (portal.error) {
    return (
      <Panel title={portal.portal}>
        <p role="status" className="toned tone-critical">{portal.error}</p>
      </Panel>
    );
  }
  const waiting = portal.pending.length;
  return (
    <Panel
      title={portal.portal}
      actions={waiting ? <Badge tone="minor">{waiting} waiting</Badge> : <Badge tone="ok">Working</Badge>}
    >
      <p className="frame-muted">
        Recipe “{portal.recipe}”, version {portal.active_version ?? "none"} in use · {operationsWords(portal.operations)}
      </p>
      {portal.pending.map((p) => <Waiting key={p.version} recipe={portal.recipe} pending={p} mayDecide={mayDecide} onDecided={onDecided} />)}
      <h3>Recent runs</h3>
      {portal.recent.length === 0 ? (
        <p className="frame-muted">Nothing to report: every run worked.</p>
      ) : (
        <ul className="portal-runs">
          {portal.recent.slice(0, 8).map((run, i) => (
            <li key={`${run.at}-${i}`}>
              <span className="mono">{dateTime(run.at)}</span> {runWords(run)}
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}

export function Portals() {
  const portals = usePolling((s) => api.portals<Portal[]>(s), [], EVERY_MS);
  const account = useAccount();
  // Anyone may decide on a console that asks nobody to sign in.
  const mayDecide = !account || account.may.some((m) => m.ability === "approve_recipe");
  return (
    <div className="portals">
      <header className="frame-screen-head">
        <p className="frame-eyebrow">Tools</p>
        <h1>Supplier portals</h1>
        <p>Suppliers who only take faults on their website, worked by the portal agent with their written OK. A change on their site never loses a fault.</p>
      </header>
      {portals.loading && <LoadingLine />}
      {portals.error && !portals.data && <ErrorNotice error={portals.error} onRetry={portals.refresh} />}
      {portals.data?.length === 0 && (
        <EmptyState title="No portals yet">
          Suppliers are reached by email or their API. A portal is added once a supplier agrees in writing and gives us an account.
        </EmptyState>
      )}
      {portals.data?.map((p) => (
        <section key={p.recipe} aria-label={p.portal}>
          <PortalPanel portal={p} mayDecide={mayDecide} onDecided={portals.refresh} />
        </section>
      ))}
    </div>
  );
}
