// First start: the tools still to connect, one at a time; otherwise the person says what they do
// and use, the platform drafts a workstation, and the person keeps what they tick.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { useExperience } from "../../app/frame/prefs/usePreference";
import { navigate } from "../../app/frame/routing/useRoute";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { applyBody, asksWords, type Draft, draftedTicks, homeSectionWords, type Ticks, viewWords } from "./startWords";
import "./start.css";

type Queued = { id: string; name: string; suggestion: boolean };
type StartState = { state: { mode: string | null } | null; queue: Queued[] };

const PLACEHOLDER =
  "For example: I run a small studio. Clients email me, I book shoots in Google Calendar, quote in a spreadsheet and get paid through Stripe.";

function Box({ label, ticked, onChange, children }: { label: string; ticked: boolean; onChange: () => void; children?: React.ReactNode }) {
  return (
    <li>
      <label>
        <input type="checkbox" checked={ticked} onChange={onChange} /> {label}
      </label>
      {children}
    </li>
  );
}

function Queue({ queue }: { queue: Queued[] }) {
  const open = (q: Queued) => {
    if (q.suggestion) {
      sessionStorage.setItem("vostrelane.describe", q.name);
      navigate({ name: "store", tab: "discover" });
    } else {
      sessionStorage.setItem("vostrelane.connect", q.id);
      navigate({ name: "store", tab: "installed" });
    }
  };
  return (
    <section className="start-queue" aria-label="Next to connect">
      <p className="frame-muted">One at a time. Each opens its own form; a read-only credential is enough.</p>
      <ol>
        {queue.map((q, i) => (
          <li key={q.id}>
            <span>
              {q.name}
              {q.suggestion && <span className="frame-muted"> · not listed yet: the Store finds out how</span>}
            </span>
            <button type="button" className={i === 0 ? "primary" : undefined} onClick={() => open(q)}>
              {q.suggestion ? "Find out how" : "Connect"}
            </button>
          </li>
        ))}
      </ol>
    </section>
  );
}

function DraftView({ draft, ticks, flip }: { draft: Draft; ticks: Ticks; flip: (key: string) => void }) {
  return (
    <section className="start-draft" aria-label="Your draft">
      <p className="voice">{draft.drafted_by === "code" ? draft.why_code : draft.understanding}</p>
      <h3>Tools to connect</h3>
      <ul>
        {draft.tools.map((t) => (
          <Box key={t.id} label={t.name} ticked={Boolean(ticks[`tool:${t.id}`])} onChange={() => flip(`tool:${t.id}`)}>
            <span className="frame-muted">
              {t.find_out && " found by name: the Store finds out how ·"} {t.why}
            </span>
          </Box>
        ))}
      </ul>
      <h3>Lists you will look at</h3>
      <ul>
        {draft.views.map((v) => (
          <Box key={v.id} label={viewWords(v)} ticked={Boolean(ticks[`view:${v.id}`])} onChange={() => flip(`view:${v.id}`)} />
        ))}
      </ul>
      <h3>Arrange my Home: </h3>
      <ul>
        {draft.home.map((s, i) => (
          <Box key={`${s.kind}:${s.view ?? ""}:${i}`} label={homeSectionWords(s, draft.views)} ticked={Boolean(ticks[`home:${i}`])}
            onChange={() => flip(`home:${i}`)} />
        ))}
      </ul>
      <h3>Skills</h3>
      <ul>
        {draft.skills.map((s) => <Box key={s} label={s} ticked={Boolean(ticks[`skill:${s}`])} onChange={() => flip(`skill:${s}`)} />)}
      </ul>
      {draft.asks.length > 0 && <p>Then you could ask: {asksWords(draft.asks)}</p>}
      {draft.dropped.length > 0 && (
        <details>
          <summary>Left out ({draft.dropped.length})</summary>
          <ul>{draft.dropped.map((d) => <li key={d.what}>{d.what}: {d.why}</li>)}</ul>
        </details>
      )}
    </section>
  );
}

export function FirstStart() {
  const start = usePolling((s) => api.start<StartState>(s), [], 15_000);
  const [, setExperience] = useExperience();
  const [said, setSaid] = useState("");
  const [draft, setDraft] = useState<Draft | null>(null);
  const [ticks, setTicks] = useState<Ticks>({});
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<Error | null>(null);

  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    setFailure(null);
    try {
      await work();
    } catch (error) {
      setFailure(error instanceof Error ? error : new Error(String(error)));
    } finally {
      setBusy(false);
    }
  };
  const describe = () => run(async () => {
    const made = await api.describeStart<Draft>({ said: said.trim() });
    setDraft(made);
    setTicks(draftedTicks(made));
  });
  const apply = () => run(async () => {
    await api.applyStart(applyBody(draft!, ticks));
    setDraft(null);
    start.refresh();
  });
  const bare = () => run(async () => {
    await api.chooseStart({ mode: "builder", role: null, chosen: [] });
    setExperience("engineer");
    navigate({ name: "connections" });
  });

  const queue = start.data?.state?.mode === "guided" ? start.data.queue : [];
  return (
    <div className="start">
      <header className="frame-screen-head">
        <h1>{queue.length > 0 ? "Next to connect" : "What do you do, and what do you use?"}</h1>
      </header>
      {start.loading && <LoadingLine />}
      {failure && <ErrorNotice error={failure} />}
      {queue.length > 0 ? (
        <Queue queue={queue} />
      ) : (
        <>
          <label className="start-describe">
            <span>
              In your own words. The AI drafts your workstation from it: the tools to connect, the lists you will look at, your Home. You
              see all of it and keep only what you tick; nothing is connected until you say so.
            </span>
            <textarea rows={4} value={said} placeholder={PLACEHOLDER} onChange={(e) => setSaid(e.target.value)} />
          </label>
          <div className="start-buttons">
            <button type="button" className="primary" disabled={busy || !said.trim()} onClick={() => void describe()}>
              {draft ? "Draft it again" : "Draft my workstation"}
            </button>
          </div>
          {draft && <DraftView draft={draft} ticks={ticks} flip={(key) => setTicks({ ...ticks, [key]: !ticks[key] })} />}
          <div className="start-buttons">
            {draft && (
              <button type="button" className="primary" disabled={busy} onClick={() => void apply()}>
                Set up my workstation
              </button>
            )}
            <button type="button" onClick={() => navigate({ name: "ask" })}>
              Skip to the conversation
            </button>
            <button type="button" disabled={busy} title="The bare kernel: Connections, every action, raw diffs and the conversation, with nothing chosen for you"
              onClick={() => void bare()}>
              I am an engineer: start from the bare kernel
            </button>
          </div>
        </>
      )}
    </div>
  );
}
