// The Settings screen's own blocks: where it runs, you, appearance, updates, about.
import { AboutBlock } from "./AboutBlock";
import { AppearanceBlock } from "./AppearanceBlock";
import { WhereBlock } from "./WhereBlock";
import { YouBlock } from "./YouBlock";
import { UpdatesBlock } from "../../update/UpdatesBlock";
import { PolicyPanel } from "../../../screens/view/PolicyPanel";
import { catalogueApi } from "../../../shared/api/catalogueClient";
import { usePolling } from "../../../shared/api/usePolling";
import type { CatalogKind } from "../types";

export function SettingsScreen() {
  // The policy belongs to the network pack: shown only where the catalogue has it.
  const catalog = usePolling((signal) => catalogueApi.catalog<CatalogKind[]>(signal), [], 120_000);
  const network = Boolean(catalog.data?.some((kind) => kind.pack === "network"));
  return (
    <div className="frame-settings">
      <header className="frame-screen-head">
        <p className="frame-eyebrow">Organisation</p>
        <h1>Settings</h1>
        <p className="frame-muted">Stored on this computer.</p>
      </header>
      <WhereBlock />
      {network && <PolicyPanel />}
      <YouBlock />
      <AppearanceBlock />
      <UpdatesBlock />
      <AboutBlock />
    </div>
  );
}
