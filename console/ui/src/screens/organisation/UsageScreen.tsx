// "AI usage": what a person's questions cost this month and over 30 days, and, for those who
// may see it, what everyone's questions and the Dedurar's own work cost.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { cents, dayAndMonth, humanise, tokens } from "../../shared/text/format";
import { Panel } from "../../shared/widgets/Panel";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { StatCard } from "../../shared/widgets/StatCard";
import { barShares, budgetReached, meterTone } from "./organisationRules";
import "./organisation.css";

interface Row {
  key: string;
  cost_usd: number;
  calls: number;
  input_tokens?: number;
  output_tokens?: number;
  tokens?: number;
}

interface Mine {
  month: { cost_usd: number; budget_usd: number | null; left_usd: number | null };
  total: { calls: number; input_tokens: number; output_tokens: number };
  days: number;
  by_day: { day: string; cost_usd: number; tokens: number }[];
  by_task: Row[];
}

interface Organisation {
  days: number;
  total: { cost_usd: number; calls: number; input_tokens: number; output_tokens: number };
  by_person: Row[];
  by_task: Row[];
  by_model: Row[];
}

const who = (key: string) => (key === "agent:dedurar" ? "The Dedurar" : key);

function Rows({ title, rows, top, name = humanise }: { title: string; rows: Row[]; top: number; name?: (key: string) => string }) {
  return (
    <table className="org-table" aria-label={title}>
      <tbody>
        {rows.slice(0, top).map((r) => (
          <tr key={r.key}>
            <td>{name(r.key)}</td>
            <td className="mono">{cents(r.cost_usd)}</td>
            <td className="mono">{r.calls} calls</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function Bars({ days }: { days: Mine["by_day"] }) {
  const [hover, setHover] = useState<number | null>(null);
  const shares = barShares(days.map((d) => d.cost_usd));
  const total = days.reduce((n, d) => n + d.cost_usd, 0);
  const over = hover != null ? days[hover] : null;
  return (
    <>
      <div className="org-bars" role="img" aria-label="Cost per day">
        {days.map((d, n) => (
          <span key={d.day} style={{ height: `${shares[n] * 100}%` }} onMouseEnter={() => setHover(n)} onMouseLeave={() => setHover(null)} />
        ))}
      </div>
      <p className="mono">{over ? `${dayAndMonth(over.day)}: ${cents(over.cost_usd)} · ${tokens(over.tokens)} tokens` : `${cents(total)} in all`}</p>
    </>
  );
}

function OrganisationUsage() {
  const [days, setDays] = useState<"7" | "30" | "90">("30");
  const usage = usePolling((s) => api.orgUsage<Organisation>(Number(days), s), [days], 120_000);
  const u = usage.data;
  return (
    <Panel title="The organisation">
      <p className="frame-muted">
        Everyone’s questions and the Dedurar’s own work. Budgets are set in <a href="#/rules">the rules</a>.
      </p>
      <SegmentedChoice<"7" | "30" | "90">
        label="Period"
        value={days}
        onChange={setDays}
        options={[{ value: "7", label: "7 days" }, { value: "30", label: "30 days" }, { value: "90", label: "90 days" }]}
      />
      {usage.loading && <LoadingLine />}
      {usage.error && <ErrorNotice error={usage.error} onRetry={usage.refresh} />}
      {u && (
        <>
          <div className="org-figures">
            <StatCard label="Cost" value={cents(u.total.cost_usd)} hint={`last ${u.days} days`} />
            <StatCard label="Model calls" value={u.total.calls.toLocaleString("en-ZA")} />
            <StatCard label="Tokens in" value={tokens(u.total.input_tokens)} />
            <StatCard label="Tokens out" value={tokens(u.total.output_tokens)} />
          </div>
          <h3>By person</h3>
          <p className="frame-muted">The Dedurar’s own work is one line; a person’s budget never stops it.</p>
          <Rows title="By person" rows={u.by_person} top={20} name={who} />
          <h3>By kind of work</h3>
          <Rows title="By kind of work" rows={u.by_task} top={10} />
          <h3>By model</h3>
          <Rows title="By model" rows={u.by_model} top={6} name={(k) => k} />
        </>
      )}
    </Panel>
  );
}

export function UsageScreen({ mayViewUsage }: { mayViewUsage: boolean }) {
  const mine = usePolling((s) => api.myUsage<Mine>(s), [], 60_000);
  const m = mine.data;
  const budget = m?.month.budget_usd;
  return (
    <div className="org">
      <header>
        <p className="frame-eyebrow">Organisation</p>
        <h1>AI usage</h1>
        <p className="frame-muted">What questions to the assistant cost, counted from the record of every model call.</p>
      </header>
      {mine.loading && <LoadingLine />}
      {mine.error && <ErrorNotice error={mine.error} onRetry={mine.refresh} />}
      {m && (
        <>
          <Panel title="Your questions">
            <p className="org-spend mono">{cents(m.month.cost_usd)}</p>
            {budget != null && (
              <>
                <div className="org-meter" role="meter" aria-label="This month's budget" aria-valuemin={0} aria-valuemax={100}
                  aria-valuenow={budget > 0 ? Math.min(100, Math.round((m.month.cost_usd / budget) * 100)) : 100}>
                  <span className={`tone-${meterTone(m.month.cost_usd, budget)}`}
                    style={{ width: `${budget > 0 ? Math.min(100, (m.month.cost_usd / budget) * 100) : 100}%` }} />
                </div>
                <p>
                  {budgetReached(m.month.cost_usd, budget)
                    ? "Budget reached: the assistant waits until next month, or until the organisation raises it."
                    : `${cents(m.month.left_usd)} left · resets on the 1st`}
                </p>
              </>
            )}
            <p>
              Last 30 days: {m.total.calls.toLocaleString("en-ZA")} calls · {tokens(m.total.input_tokens)} tokens in · {tokens(m.total.output_tokens)} out
            </p>
          </Panel>
          <Panel title="Your last 30 days">
            <h3>Cost per day, last {m.days} days</h3>
            <Bars days={m.by_day} />
            <Rows title="Your kinds of work" rows={m.by_task} top={6} />
          </Panel>
        </>
      )}
      {mayViewUsage && <OrganisationUsage />}
    </div>
  );
}
