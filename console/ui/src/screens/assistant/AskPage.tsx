// The `ask` route: the same conversation as the panel, centred on the page.
import { Conversation } from "./Conversation";
import { StarterButtons, useAskInbox } from "./AssistantPanel";
import "./assistant.css";

const CONTEXT = { screen: "ask" };
const STARTERS = [
  "What needs me right now?",
  "What happened this week, across everything?",
  "Which customers are affected right now?",
  "What changes wait for an approval?",
  "What can you do for me, and what can you not?",
];

export function AskPage() {
  useAskInbox(CONTEXT);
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
            <StarterButtons questions={STARTERS} context={CONTEXT} />
          </div>
        }
      />
    </div>
  );
}
