// What was sent to the models for one case: every call, its masked input exactly as sent and its output.
import { useState } from "react";
import { api } from "../shared/api/client";
import { usePolling } from "../shared/api/usePolling";
import { humanise, money, pluralCount } from "../shared/text/format";
import { Badge } from "../shared/widgets/Badge";
import { EmptyState } from "../shared/widgets/EmptyState";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { JsonViewer } from "../shared/widgets/JsonViewer";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import { Panel } from "../shared/widgets/Panel";

interface ModelCall {
  id: number | string;
  created_at: string;
  task: string;
  provider: string;
  model: string;
  input_tokens?: number;
  output_tokens?: number;
  cost_usd: number;
  masked_input: unknown;
  output: unknown;
}

const second = new Intl.DateTimeFormat("en-ZA", { timeZone: "Africa/Johannesburg", day: "numeric", month: "short", hour: "2-digit", minute: "2-digit", second: "2-digit", hourCycle: "h23" });
const count = (n: number | undefined) => (n ?? 0).toLocaleString("en-ZA");

function Call({ call }: { call: ModelCall }) {
  const [open, setOpen] = useState(false);
  return (
    <li className="sent-call">
      <button type="button" className="sent-call-head" aria-expanded={open} onClick={() => setOpen(!open)}>
        <span className="mono">{second.format(Date.parse(call.created_at))}</span> {humanise(call.task)}{" "}
        <Badge tone={call.provider === "claude" ? "tracked" : "info"}>{call.provider}</Badge> <span className="mono">{call.model}</span>{" "}
        {count(call.input_tokens)} in · {count(call.output_tokens)} out · {money(call.cost_usd)}
      </button>
      {open && (
        <div className="sent-call-body">
          <h4>Masked input, as sent</h4>
          <JsonViewer value={call.masked_input} />
          <h4>Output (validated)</h4>
          <JsonViewer value={call.output} />
        </div>
      )}
    </li>
  );
}

export function SentTab({ caseId }: { caseId: string }) {
  const calls = usePolling((signal) => api.modelCalls<ModelCall[]>(caseId, signal), [caseId], 20_000);
  if (calls.loading) return <LoadingLine text="Loading model calls…" />;
  if (!calls.data) return calls.error ? <ErrorNotice error={calls.error} onRetry={calls.refresh} /> : null;
  if (calls.data.length === 0)
    return <EmptyState title="No model calls for this case">Code handled it without judgment from a model.</EmptyState>;
  const total = calls.data.reduce((sum, c) => sum + (c.cost_usd ?? 0), 0);
  return (
    <Panel title="What was sent to the models" actions={<span>{pluralCount(calls.data.length, "call")} · {money(total)}</span>}>
      <p className="frame-muted">
        Every call, with the input exactly as sent: customers, sites, people and addresses are tokens; the real values never left the server.
      </p>
      <ul className="sent-calls">
        {calls.data.map((call) => (
          <Call key={call.id} call={call} />
        ))}
      </ul>
    </Panel>
  );
}
