// The Settings screen's own blocks: where it runs, you, appearance, updates, about.
import { AboutBlock } from "./AboutBlock";
import { AppearanceBlock } from "./AppearanceBlock";
import { WhereBlock } from "./WhereBlock";
import { YouBlock } from "./YouBlock";
import { UpdatesBlock } from "../../update/UpdatesBlock";

export function SettingsScreen() {
  return (
    <div className="frame-settings">
      <header className="frame-screen-head">
        <p className="frame-eyebrow">Organisation</p>
        <h1>Settings</h1>
        <p className="frame-muted">Stored on this computer.</p>
      </header>
      <WhereBlock />
      <YouBlock />
      <AppearanceBlock />
      <UpdatesBlock />
      <AboutBlock />
    </div>
  );
}
