// "AI models": how the gateway picks a model for each piece of work, its providers, servers
// nearby, and choosing a model or an effort for one task, with advice first.
import { useEffect, useRef, useState } from "react";
import { gatewayApi } from "../../shared/api/gatewayClient";
import { isAbort } from "../../shared/api/ApiError";
import { usePolling } from "../../shared/api/usePolling";
import { humanise, tokens } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { choiceWhy, hasDanger, type Advice } from "./organisationRules";
import "./organisation.css";

interface Provider {
  name: string;
  label: string;
  self_hosted: boolean;
  built_in: boolean;
  enabled: boolean;
  unavailable: string | null;
  tiers: { lite: string | null; fast: string | null; reasoning: string | null };
  used_this_month: number;
  cap: number | null;
}

interface Task {
  task: string;
  need: { skill: string; min: number; stakes: string };
  plan: { steps: { model: string | null; route: string; why: string }[]; effort: string | null; pinned_by: string | null };
  judged: { right: number; partly: number; wrong: number } | null;
  effort: string | null;
  platform_route: string | null;
  platform_fallback: string | null;
}

interface Gateway {
  settings: { preference: string };
  preferences: { id: string; label: string; says: string }[];
  providers: Provider[];
  models: { route: string }[];
  efforts: string[];
  tasks: Task[];
  may_choose: boolean;
}

const ADVICE_BADGE = { danger: ["critical", "risk"], warn: ["minor", "careful"], info: ["info", "note"] } as const;

function Preference({ gateway, mayChange, onSaved }: { gateway: Gateway; mayChange: boolean; onSaved: () => void }) {
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const chosen = gateway.preferences.find((p) => p.id === gateway.settings.preference);
  const choose = async (id: string) => {
    const label = gateway.preferences.find((p) => p.id === id)?.label ?? id;
    setSaving(true);
    setFailure(null);
    try {
      await gatewayApi.save({ preference: id, why: `chose "${label}" on AI models` });
      onSaved();
    } catch (error) {
      setFailure(error);
    } finally {
      setSaving(false);
    }
  };
  return (
    <Panel title="How the AI chooses its models">
      <p className="frame-muted">{chosen?.says}</p>
      {mayChange ? (
        <SegmentedChoice label="How the AI chooses its models" value={gateway.settings.preference} onChange={(id) => void choose(id)}
          options={gateway.preferences.map((p) => ({ value: p.id, label: p.label }))} />
      ) : (
        <p>
          <strong>{chosen?.label}</strong> An administrator chooses this for the organisation.
        </p>
      )}
      {saving && <p role="status">Saving…</p>}
      {failure != null && <ErrorNotice error={failure} />}
    </Panel>
  );
}

function Providers({ gateway, engineer }: { gateway: Gateway; engineer: boolean }) {
  return (
    <Panel title="Providers">
      <p className="frame-muted">
        Claude and Gemini are built in (the server's keys, or your own on Rules). Others are enabled with their key from Keys and
        secrets; your own servers by their address.
      </p>
      <table className="org-table" aria-label="Providers">
        <thead>
          <tr>
            <th>Provider</th>
            <th>Stands</th>
            {engineer && <th>Models (volume · everyday · judgement)</th>}
            <th>Tokens this month</th>
          </tr>
        </thead>
        <tbody>
          {gateway.providers.map((p) => (
            <tr key={p.name}>
              <td>
                <span aria-hidden="true">{p.self_hosted ? "▣ " : "☁ "}</span>
                {p.label}
              </td>
              <td>
                {p.unavailable ? <Badge tone="minor">{p.unavailable}</Badge> : p.enabled ? <Badge tone="ok">in use</Badge> : "not enabled"}
              </td>
              {engineer && <td className="mono">{[p.tiers.lite, p.tiers.fast, p.tiers.reasoning].map((m) => m ?? "–").join(" · ")}</td>}
              <td className="mono">
                {tokens(p.used_this_month)}
                {p.cap != null && ` of ${tokens(p.cap)}`}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </Panel>
  );
}

function Choose({ task, gateway, mayChange, onSaved, onClose }: {
  task: Task; gateway: Gateway; mayChange: boolean; onSaved: () => void; onClose: () => void;
}) {
  const [route, setRoute] = useState<string>("");
  const [effort, setEffort] = useState<string>("");
  const [advice, setAdvice] = useState<Advice[] | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const asking = useRef<AbortController | null>(null);
  const current = useRef<Promise<Advice[] | null>>(Promise.resolve(null));

  // Each change asks for advice afresh; a late answer to an earlier choice is dropped.
  useEffect(() => {
    asking.current?.abort();
    const controller = new AbortController();
    asking.current = controller;
    setAdvice(null);
    const body = { task: task.task, route: route || null, effort: effort || null };
    current.current = gatewayApi.advise<{ advice: Advice[] }>(body, controller.signal).then(
      (r) => {
        if (controller.signal.aborted) return null;
        setAdvice(r.advice);
        return r.advice;
      },
      (error) => {
        if (!controller.signal.aborted && !isAbort(error)) setFailure(error);
        return null;
      },
    );
    return () => controller.abort();
  }, [task.task, route, effort]);

  const save = async (everyone: boolean) => {
    setFailure(null);
    const shown = (await current.current) ?? [];
    const body = {
      pins: { [task.task]: route || null },
      effort: { [task.task]: effort || null },
      advice_shown: shown,
      why: choiceWhy(route || null, effort || null, task.task),
    };
    try {
      await (everyone ? gatewayApi.save(body) : gatewayApi.mine(body));
      onSaved();
      onClose();
    } catch (error) {
      setFailure(error);
    }
  };

  const danger = advice ? hasDanger(advice) : false;
  return (
    <section className="org-choose" aria-label={`Choose for ${humanise(task.task)}`}>
      <p>
        {humanise(task.task)}: needs {task.need.skill} at {task.need.min} of 5 ({task.need.stakes} stakes). The platform's choice is{" "}
        {task.platform_route ?? "–"}, then {task.platform_fallback ?? "–"}.
      </p>
      <label>
        Model
        <select value={route} onChange={(e) => setRoute(e.target.value)}>
          <option value="">Automatic</option>
          {gateway.models.map((m) => <option key={m.route} value={m.route}>{m.route}</option>)}
        </select>
      </label>
      <label>
        Effort
        <select value={effort} onChange={(e) => setEffort(e.target.value)}>
          <option value="">The task's own ({task.effort ?? "medium"})</option>
          {gateway.efforts.map((e) => <option key={e} value={e}>{e}</option>)}
        </select>
      </label>
      {advice && advice.length === 0 && <p>Nothing to warn about: it does this task well.</p>}
      {advice && advice.length > 0 && (
        <>
          <ul aria-label="Advice">
            {advice.map((a) => (
              <li key={a.text}>
                <Badge tone={ADVICE_BADGE[a.level][0]}>{ADVICE_BADGE[a.level][1]}</Badge> {a.text}
              </li>
            ))}
          </ul>
          <p className="frame-muted">If you save, this advice is recorded with your choice.</p>
        </>
      )}
      {failure != null && <ErrorNotice error={failure} />}
      <div className="org-actions">
        {gateway.may_choose && <button type="button" onClick={() => void save(false)}>For my own work</button>}
        {mayChange && (
          <button type="button" className={danger ? "danger" : "primary"} onClick={() => void save(true)}>
            {danger ? "Save anyway, for everyone" : "Save for everyone"}
          </button>
        )}
        <button type="button" onClick={onClose}>Cancel</button>
      </div>
    </section>
  );
}

function Tasks({ gateway, engineer, mayChange, onSaved }: { gateway: Gateway; engineer: boolean; mayChange: boolean; onSaved: () => void }) {
  const [open, setOpen] = useState<string | null>(null);
  const chosen = gateway.tasks.find((t) => t.task === open);
  return (
    <Panel title="Each piece of work">
      <p className="frame-muted">
        {engineer
          ? "The plan the gateway makes now for each task, with why. Choose a model or an effort for a task: you are told first what it may cost you."
          : "Which model does what, right now."}
      </p>
      <table className="org-table" aria-label="Each piece of work">
        <thead>
          <tr>
            <th>Work</th>
            {engineer && <th>Needs</th>}
            <th>Done by now</th>
            {engineer && <th>Why</th>}
            {engineer && <th>If not</th>}
            <th>People said</th>
            {engineer && <th>Effort</th>}
          </tr>
        </thead>
        <tbody>
          {gateway.tasks.map((t) => {
            const [now, next] = t.plan.steps;
            return (
              <tr key={t.task}>
                <td>
                  {engineer ? (
                    <button type="button" onClick={() => setOpen(t.task)}>{humanise(t.task)}</button>
                  ) : (
                    humanise(t.task)
                  )}{" "}
                  {t.plan.pinned_by && <Badge tone="accent">chosen by {t.plan.pinned_by}</Badge>}
                </td>
                {engineer && <td>{t.need.skill} {t.need.min}/5 · {t.need.stakes} stakes</td>}
                <td>
                  {now?.model ?? now?.route ?? "–"}
                  {engineer && now && <span className="mono frame-muted"> {now.route}</span>}
                </td>
                {engineer && <td>{now?.why}</td>}
                {engineer && <td className="mono">{next?.model ?? next?.route ?? "–"}</td>}
                <td title="Verdicts on this work in the last 30 days: right · partly · not right">
                  {t.judged ? (
                    <>
                      {t.judged.right} · {t.judged.partly} ·{" "}
                      <span className={t.judged.wrong ? "org-failure" : undefined}>{t.judged.wrong}</span>
                    </>
                  ) : (
                    "–"
                  )}
                </td>
                {engineer && <td>{t.plan.effort ?? "–"}</td>}
              </tr>
            );
          })}
        </tbody>
      </table>
      {chosen && <Choose key={chosen.task} task={chosen} gateway={gateway} mayChange={mayChange} onSaved={onSaved} onClose={() => setOpen(null)} />}
    </Panel>
  );
}

export function ModelsScreen({ mayChange, engineer }: { mayChange: boolean; engineer: boolean }) {
  const gateway = usePolling((s) => gatewayApi.view<Gateway>(s), [], 30_000);
  const g = gateway.data;
  return (
    <div className="org">
      <header>
        <p className="frame-eyebrow">Organisation</p>
        <h1>AI models</h1>
        <p className="frame-muted">
          Like a senior engineer is not asked to answer basic calls, each piece of work goes to the model that does it well for
          the fewest tokens; the next one takes over when a model is down, out of its monthly cap, or not doing the job.
        </p>
      </header>
      {gateway.loading && <LoadingLine />}
      {gateway.error && <ErrorNotice error={gateway.error} onRetry={gateway.refresh} />}
      {g && (
        <>
          <Preference gateway={g} mayChange={mayChange} onSaved={gateway.refresh} />
          <Providers gateway={g} engineer={engineer} />
          <Tasks gateway={g} engineer={engineer} mayChange={mayChange} onSaved={gateway.refresh} />
        </>
      )}
    </div>
  );
}
