// The update bar above the application: progress while it works, or the
// offer of a version not put off with "Later". Hidden otherwise.
import { useUpdate } from "./useUpdate";
import { updates } from "./updates";
import { INSTALLING, progressText } from "./texts";
import "./update.css";

export function UpdateBar() {
  const state = useUpdate();
  if (state.stage === "downloading" || state.stage === "installing") {
    return (
      <div className="update-bar" role="status">
        {state.stage === "downloading" ? progressText(state.got, state.total) : INSTALLING}
      </div>
    );
  }
  if (state.stage !== "available" || !updates.offered(state.update.version)) return null;
  const { version } = state.update;
  return (
    <div className="update-bar" role="region" aria-label="Update">
      <span>
        Vostrelane <strong>{version}</strong> is ready. Your work and data are kept.
      </span>
      <button type="button" onClick={() => updates.postpone(version)}>Later</button>
      <button type="button" className="update-primary" onClick={() => void updates.install()}>Update</button>
    </div>
  );
}
