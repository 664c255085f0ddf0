// "Standing orders": each order with its bounds and, while it can still move, its decisions.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { Panel } from "../../shared/widgets/Panel";
import type { StandingOrder } from "./types";
import type { Act } from "./useAct";
import { orderDecisions, orderLine, orderState, orderWho } from "./words";

const LABELS = { approve: "Approve", suspend: "Suspend", withdraw: "Withdraw" } as const;

function OrderRow({ order, act, named }: { order: StandingOrder; act: Act; named: boolean }) {
  const [why, setWhy] = useState("");
  const state = orderState(order.state);
  const decisions = orderDecisions(order.state);
  return (
    <li className="autonomy-order" aria-label={order.name}>
      <div className="autonomy-row-head">
        <strong>{order.name}</strong>
        <span className="mono">{order.operations.join(", ")}</span>
        <Badge tone={state.tone}>{state.label}</Badge>
      </div>
      <p>{orderLine(order)}</p>
      <p className="autonomy-muted">{orderWho(order)}</p>
      {decisions.length > 0 && (
        <div className="autonomy-row-form">
          <label>
            Why (required)
            <input value={why} onChange={(e) => setWhy(e.target.value)} />
          </label>
          {decisions.map((decision) => (
            <button
              key={decision}
              type="button"
              disabled={!named || why.trim() === "" || act.busy !== null}
              onClick={async () => {
                if (await act.run(`order:${order.id}`, () => api.decideOrder(order.id, decision, { why: why.trim() }))) setWhy("");
              }}
            >
              {LABELS[decision]}
            </button>
          ))}
        </div>
      )}
    </li>
  );
}

export function OrdersPanel({ orders, act, named }: { orders: StandingOrder[]; act: Act; named: boolean }) {
  return (
    <Panel title="Standing orders">
      <p className="autonomy-muted">A class of change approved once, in advance, within bounds. A failure suspends it until a person re-approves.</p>
      {orders.length === 0 ? (
        <EmptyState title="No standing orders">
          After five clean changes of one kind approved by people, the Vivad suggests one here for you to approve.
        </EmptyState>
      ) : (
        <ul className="autonomy-list" aria-label="Standing orders">
          {orders.map((order) => (
            <OrderRow key={order.id} order={order} act={act} named={named} />
          ))}
        </ul>
      )}
    </Panel>
  );
}
