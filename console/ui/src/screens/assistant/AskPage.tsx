// The `ask` route: the same conversation as the panel, centred on the page.
import { catalogueApi } from "../../shared/api/catalogueClient";
import { usePolling } from "../../shared/api/usePolling";
import { Conversation } from "./Conversation";
import { StarterButtons, useAskInbox } from "./AssistantPanel";
import { askStarters } from "./starters";
import "./assistant.css";

const CONTEXT = { screen: "ask" };
type Kind = { kind: string; count: number; pack?: string | null };

export function AskPage() {
  useAskInbox(CONTEXT);
  // The domains connected are the packs whose kinds hold something.
  const catalog = usePolling((s) => catalogueApi.catalog<Kind[]>(s), [], 0);
  const packs = (catalog.data ?? []).filter((k) => k.count > 0).map((k) => k.pack);
  return (
    <div className="assistant-page">
      <Conversation
        context={CONTEXT}
        empty={
          <div className="assistant-empty">
            <h1 className="voice">What are we working on?</h1>
            <p>
              Ask about anything you have connected, or ask for something to be done. Every answer says what it rests on; every
              change waits for an approval and can be undone.
            </p>
            <StarterButtons questions={askStarters(packs)} context={CONTEXT} />
          </div>
        }
      />
    </div>
  );
}
