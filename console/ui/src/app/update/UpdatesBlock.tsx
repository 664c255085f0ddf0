// "Updates" in Settings: the stage in words, the release notes as plain text,
// and the one button.
import type { UpdateState } from "./machine";
import { useUpdate } from "./useUpdate";
import { updates } from "./updates";
import { INSTALLING, NOT_UPDATING, progressText } from "./texts";
import "./update.css";

function statusLine(state: UpdateState): string {
  switch (state.stage) {
    case "available":
      return `Version ${state.update.version} is ready (you have ${state.update.current}).`;
    case "none":
      return `You have the newest version (${state.current}).`;
    case "checking":
      return "Checking…";
    case "downloading":
      return progressText(state.got, state.total);
    case "installing":
      return INSTALLING;
    case "error":
      return state.says;
    case "idle":
      return "It checks by itself when it opens and every six hours.";
  }
}

function Controls() {
  const state = useUpdate();
  const busy = state.stage === "checking" || state.stage === "downloading" || state.stage === "installing";
  return (
    <>
      <p role="status">{statusLine(state)}</p>
      {state.stage === "available" && state.update.notes !== "" && (
        <p className="update-notes">{state.update.notes}</p>
      )}
      {state.stage === "available" ? (
        <button type="button" onClick={() => void updates.install()}>Update now</button>
      ) : (
        <button type="button" disabled={busy} onClick={() => void updates.check()}>Check for updates</button>
      )}
    </>
  );
}

export function UpdatesBlock() {
  return (
    <section className="frame-block" aria-label="Updates">
      <h2>Updates</h2>
      <p className="frame-muted">Installed apps find newer versions by themselves; nothing is installed until you say.</p>
      {updates.updatesItself() ? <Controls /> : <p>{NOT_UPDATING}</p>}
    </section>
  );
}
