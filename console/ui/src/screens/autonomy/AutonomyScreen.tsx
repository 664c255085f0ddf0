// Autonomy: what the AI does on its own, the level each kind of change earned and its ceiling,
// the standing orders, and drafting a new one. Any failure shows in the red box at the top.
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { useActor } from "../spaces/shell/useActor";
import { BackgroundPanel } from "./BackgroundPanel";
import { DraftOrder } from "./DraftOrder";
import { OperationsPanel } from "./OperationsPanel";
import { OrdersPanel } from "./OrdersPanel";
import type { AutonomyOverview, Background } from "./types";
import { useAct } from "./useAct";
import "./autonomy.css";

export function AutonomyScreen() {
  const overview = usePolling((signal) => api.autonomy<AutonomyOverview>(signal), [], 10_000);
  const background = usePolling((signal) => api.autonomyBackground<Background>(signal), [], 30_000);
  const act = useAct(() => {
    overview.refresh();
    background.refresh();
  });
  const { named } = useActor("approve_change");
  const actionTypes = [...new Set(overview.data?.operations.map((o) => o.action_type))];
  return (
    <section className="autonomy" aria-label="Autonomy">
      <header>
        <p className="autonomy-eyebrow">Knowledge</p>
        <h1>Autonomy</h1>
        <p className="autonomy-muted">
          What the AI does on its own, who allowed it, and what may be done without a person approving each change. Every change still
          goes through the whole protocol: checked, previewed, armed with a revert, verified, undone if it does not work.
        </p>
      </header>
      {act.failure && (
        <p className="autonomy-failure" role="alert">
          {act.failure}
        </p>
      )}
      {!named && <p>Say who you are first (your name).</p>}
      {background.data ? (
        <BackgroundPanel data={background.data} act={act} named={named} />
      ) : background.error ? (
        <ErrorNotice error={background.error} onRetry={background.refresh} />
      ) : (
        <LoadingLine />
      )}
      {overview.data ? (
        <>
          <OperationsPanel operations={overview.data.operations} act={act} named={named} />
          <OrdersPanel orders={overview.data.orders} act={act} named={named} />
          <DraftOrder actionTypes={actionTypes} act={act} named={named} />
        </>
      ) : overview.error ? (
        <ErrorNotice error={overview.error} onRetry={overview.refresh} />
      ) : (
        <LoadingLine />
      )}
    </section>
  );
}
