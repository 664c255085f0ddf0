// "What runs on its own": the rule, each background agent with its switch or its badge, the
// person's own agents, and what people said about the work in 30 days.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { Badge } from "../../shared/widgets/Badge";
import { Panel } from "../../shared/widgets/Panel";
import type { Background } from "./types";
import type { Act } from "./useAct";
import { neverWords, verdictBadge } from "./words";

export function BackgroundPanel({ data, act, named }: { data: Background; act: Act; named: boolean }) {
  const [why, setWhy] = useState("");
  const { totals, recent } = data.judged;
  const judged = totals.right + totals.partly + totals.wrong > 0;
  return (
    <Panel title="What runs on its own">
      <p>{data.rule}</p>
      <ul className="autonomy-agents">
        {data.agents.map((agent) => (
          <li key={agent.id}>
            <div>
              <strong>{agent.name}</strong>
              <p>{agent.does}</p>
              <p className="autonomy-muted">{neverWords(agent.never_alone)}</p>
            </div>
            {agent.setting ? (
              <div className="autonomy-choices" role="group" aria-label={`${agent.name} switch`}>
                {agent.choices.map((choice) => (
                  <button
                    key={choice}
                    type="button"
                    aria-pressed={choice === agent.value}
                    disabled={!data.may_switch || !named || choice === agent.value || act.busy !== null}
                    onClick={() =>
                      act.run(`switch:${agent.id}`, () =>
                        api.changeSetting({ key: agent.setting, value: choice, why: why.trim() || `switched ${choice} on Autonomy` }),
                      )
                    }
                  >
                    {choice}
                  </button>
                ))}
              </div>
            ) : (
              <Badge tone="ok">{agent.display}</Badge>
            )}
          </li>
        ))}
      </ul>
      {data.may_switch && (
        <label className="autonomy-field">
          Why (recorded with a switch)
          <input value={why} placeholder="the SOC works findings itself" onChange={(e) => setWhy(e.target.value)} />
        </label>
      )}
      {data.mine.length > 0 && <p>Your own agents: {data.mine.map((m) => m.text).join("; ")}</p>}
      <h3>What people said about its work (30 days)</h3>
      {judged ? (
        <p>
          {totals.right} right, {totals.partly} partly, {totals.wrong} not right. A model people keep correcting on a task is passed over;
          what they said about a case is given to the next diagnosis.
        </p>
      ) : (
        <p>Nothing yet. Under every answer, cause and change it proposes, say whether it was right: that is how it learns your estate.</p>
      )}
      <ul className="autonomy-verdicts">
        {recent.map((v, n) => {
          const badge = verdictBadge(v.verdict);
          return (
            <li key={n}>
              <Badge tone={badge.tone}>{badge.label}</Badge> {v.by ?? "someone"} on {v.target === "answer" ? "an answer" : `a ${v.target}`}
              {v.note ? `: “${v.note}”` : ""}
            </li>
          );
        })}
      </ul>
    </Panel>
  );
}
