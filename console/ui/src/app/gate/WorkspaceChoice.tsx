// When one password opens several workspaces: which one to open now.
import type { Workspace } from "../../shared/types/session";

export function WorkspaceChoice({ workspaces, busy, onChoose, onBack }: { workspaces: Workspace[]; busy: boolean; onChoose: (name: string) => void; onBack: () => void }) {
  return (
    <div className="workspace-choice">
      <h1>Which workspace?</h1>
      <p>Your password opens more than one. Choose the one to open now; you can switch later.</p>
      <ul>
        {workspaces.map((workspace) => (
          <li key={workspace.name}>
            <button type="button" disabled={busy} onClick={() => onChoose(workspace.name)}>
              <strong>{workspace.name}</strong>
              {workspace.kind && <span className="workspace-kind">{workspace.kind === "personal" ? "your own" : workspace.kind}</span>}
            </button>
          </li>
        ))}
      </ul>
      <button type="button" className="link" onClick={onBack}>
        Back
      </button>
    </div>
  );
}
