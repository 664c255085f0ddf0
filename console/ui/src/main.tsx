// Entry of the page.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { applyStoredAppearance } from "./app/frame/prefs/store";
import { dropLegacyKeys } from "./shared/session/server";
import "./shared/theme/typography.css";
import "./shared/theme/tones.css";
import "./shared/widgets/widgets.css";
import "./app/gate/gate.css";

dropLegacyKeys();
applyStoredAppearance();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
