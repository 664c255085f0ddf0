// The assistant beside every screen: header, kept conversations, starters, the conversation, footer.
import { useEffect, useState } from "react";
import { operatorName } from "../../shared/api/attribution";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { useSession } from "../../shared/session/useStores";
import { dateTime, money, pluralCount } from "../../shared/text/format";
import { onAsk, takeAsk } from "./askInbox";
import { Conversation, type AskContext } from "./Conversation";
import { newConversation, openConversation, send } from "./conversationStore";
import { starters } from "./starters";
import "./assistant.css";

type Kept = { id: string; title: string; updated_at: string; messages: number };
type Usage = { month: { cost_usd: number; budget_usd: number | null }; total: { input_tokens: number; output_tokens: number } };

/** Sends a question waiting in the inbox as a new conversation. */
export function useAskInbox(context: AskContext): void {
  const session = useSession();
  const by = session?.person ?? operatorName() ?? "";
  useEffect(() => {
    const take = () => {
      if (!by) return;
      const question = takeAsk();
      if (!question) return;
      newConversation();
      send(by, question, [], context);
    };
    take();
    return onAsk(take);
  }, [by, context]);
}

function Footer() {
  const usage = usePolling((s) => api.myUsage<Usage>(s), [], 60_000);
  const month = usage.data?.month;
  const budget = month?.budget_usd ?? null;
  const share = month && budget ? month.cost_usd / budget : 0;
  const tone = share >= 1 ? "critical" : share >= 0.8 ? "minor" : "accent";
  const tokens = usage.data ? usage.data.total.input_tokens + usage.data.total.output_tokens : 0;
  const tip = month
    ? `Your questions this month: ${money(month.cost_usd)}` + (budget ? ` of your ${money(budget)} budget` : "") + ` · ${tokens.toLocaleString("en-ZA")} tokens in 30 days`
    : undefined;
  return (
    <footer className="assistant-footer">
      <span>Masked before any model sees it · changes wait for you</span>
      {month && (
        <span className={`assistant-spend tone-${tone}`} title={tip}>
          <span className="assistant-spend-bar" style={{ width: `${Math.min(100, share * 100)}%` }} />
          <span className="mono">{money(month.cost_usd)}</span>
        </span>
      )}
      <span className="assistant-muted">Ctrl+J</span>
    </footer>
  );
}

function KeptList({ onClose }: { onClose: () => void }) {
  const kept = usePolling((s) => api.conversations<Kept[]>(s), [], 0);
  return (
    <section className="assistant-kept" aria-label="Your conversations">
      {kept.data?.length === 0 && <p>No conversations kept yet.</p>}
      <ul>
        {kept.data?.map((c) => (
          <li key={c.id}>
            <button type="button" className="link" onClick={() => void openConversation(c.id).then(onClose)}>
              {c.title}
            </button>{" "}
            <span className="assistant-muted">
              {dateTime(c.updated_at)} · {pluralCount(c.messages, "message")}
            </span>{" "}
            <button type="button" className="link" aria-label={`Remove ${c.title}`} onClick={() => void api.archiveConversation(c.id).finally(kept.refresh)}>
              Remove
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}

export function AssistantPanel({ context, looking, onClose }: { context: AskContext; looking: string; onClose: () => void }) {
  const [listing, setListing] = useState(false);
  useAskInbox(context);
  const suffix = context.case_id ? " · this incident" : context.entity_id ? " · this entity" : "";
  return (
    <div className="assistant-panel">
      <header className="assistant-head">
        <span className="assistant-mark" aria-hidden="true">◆</span>
        <div>
          <h2>Vostrelane</h2>
          <p className="assistant-muted">Looking at {looking}{suffix}</p>
        </div>
        <div className="assistant-head-buttons">
          <button type="button" aria-label="Your conversations" aria-pressed={listing} onClick={() => setListing(!listing)}>
            ☰
          </button>
          <button type="button" aria-label="New conversation" onClick={newConversation}>
            +
          </button>
          <a href="#/ask" aria-label="Open as a page" className="assistant-icon-link">
            ⤢
          </a>
          <button type="button" aria-label="Close the assistant" onClick={onClose}>
            ×
          </button>
        </div>
      </header>
      {listing && <KeptList onClose={() => setListing(false)} />}
      <Conversation
        context={context}
        empty={
          <div className="assistant-empty">
            <h3 className="voice">How can I help?</h3>
            <p>
              Ask about your network, security or cloud, or ask for something to be done. Attach a photo, a supplier’s PDF or a
              log. I look things up, say what each answer rests on, and prepare changes for a person to approve.
            </p>
            <StarterButtons questions={starters(context)} context={context} />
          </div>
        }
      />
      <Footer />
    </div>
  );
}

export function StarterButtons({ questions, context }: { questions: string[]; context: AskContext }) {
  const session = useSession();
  const by = session?.person ?? operatorName() ?? "";
  return (
    <ul className="assistant-starters">
      {questions.map((q) => (
        <li key={q}>
          <button type="button" disabled={!by} onClick={() => send(by, q, [], context)}>
            {q}
          </button>
        </li>
      ))}
    </ul>
  );
}
