// An app's tools: how each may be used, deciding one, its writes mode, and learning from a reading tool.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { ReasonField, reasonOk } from "./ReasonField";
import type { McpTool } from "./types";
import { callText, CLASSES, decideBody } from "./words";

export function AppTools({ app, admin, writeMode }: { app: string; admin: boolean; writeMode?: string | null }) {
  const tools = usePolling((signal) => api.mcpTools<McpTool[]>(app, signal), [app], 15_000);
  const [failure, setFailure] = useState<unknown>(null);
  const [why, setWhy] = useState("");

  const act = async (work: () => Promise<unknown>) => {
    setFailure(null);
    try {
      await work();
      tools.refresh();
      return true;
    } catch (error) {
      setFailure(error);
      return false;
    }
  };

  if (tools.loading) return <LoadingLine />;
  if (tools.error && !tools.data) return <ErrorNotice error={tools.error} onRetry={tools.refresh} />;
  const live = writeMode === "live";
  return (
    <section aria-label={`Tools of ${app}`} className="app-tools">
      <div className="row-actions">
        <button type="button" onClick={() => act(() => api.refreshMcp(app))}>List again</button>
        <button type="button" onClick={() => act(() => api.suggestMcp(app))}>Suggest how each may be used</button>
      </div>
      {writeMode !== undefined && (
        <div>
          <p>
            {live
              ? "Writes are sent: each one still waits for its approval, runs with its undo and is read back."
              : "Writes are recorded, not sent: an approved change is kept as it would be sent, and the app is not touched."}
          </p>
          {admin && (
            <>
              <ReasonField value={why} onChange={setWhy} />
              <button type="button" disabled={!reasonOk(why)}
                onClick={() => act(() => api.setMcpWrites(app, { mode: live ? "draft" : "live", why }))}>
                {live ? "Back to recording only" : "Send its writes for real"}
              </button>
            </>
          )}
        </div>
      )}
      {failure !== null && <ErrorNotice error={failure} />}
      <ul className="tool-list">
        {tools.data?.map((tool) => <ToolRow key={tool.tool} app={app} tool={tool} admin={admin} act={act} />)}
      </ul>
    </section>
  );
}

function ToolRow({ app, tool, admin, act }: { app: string; tool: McpTool; admin: boolean; act: (work: () => Promise<unknown>) => Promise<boolean> }) {
  const [klass, setKlass] = useState(tool.class ?? tool.suggested?.class ?? "R0");
  const [why, setWhy] = useState("");
  const decided = tool.class ? CLASSES[tool.class] : null;
  const reading = tool.class === "R0" || (!tool.class && tool.read_only);
  return (
    <li className="tool-row">
      <strong className="mono">{tool.tool}</strong>{" "}
      {decided && !tool.changed && <Badge tone={decided.tone}>{decided.label}</Badge>}
      {tool.blocked && <span>{` not usable yet (${tool.blocked})`}</span>}
      {tool.changed && <Badge tone="major">changed since it was decided: decide again</Badge>}
      {!tool.class && !tool.blocked && <span> not usable</span>}
      {tool.read_only && <span> the app says it only reads</span>}
      <p>{tool.description.slice(0, 240)}</p>
      {tool.class && tool.class !== "R0" && (
        <p>
          {tool.inverse ? `Undone by ${callText(tool.inverse)}. ` : "Cannot be undone by the platform. "}
          {tool.verify ? `Read back with ${callText(tool.verify)}.` : "Not read back: its changes are recorded as not verified."}
        </p>
      )}
      {tool.suggested && <p>{`Suggested: ${CLASSES[tool.suggested.class]?.label ?? tool.suggested.class}, ${tool.suggested.why}`}</p>}
      {tool.map && <p>{`Learned from: each item of ${tool.map.list} becomes a thing the platform knows, kept up to date.`}</p>}
      {admin && !tool.blocked && (
        <div className="tool-decide">
          <label className="field">
            <span>{`How ${tool.tool} may be used`}</span>
            <select value={klass} onChange={(event) => setKlass(event.target.value)}>
              {Object.entries(CLASSES).map(([id, c]) => (
                <option key={id} value={id}>{`${c.label}: ${c.says}`}</option>
              ))}
            </select>
          </label>
          <button type="button" onClick={() => act(() => api.classMcp(app, tool.tool, decideBody(tool, klass, true)))}>
            {`Decide ${tool.tool}`}
          </button>
          {reading && !tool.map && (
            <div>
              <p>Learn from it: let the AI read what it returns once and work out what each item is.</p>
              <button type="button" onClick={() => act(() => api.draftMcpMap(app, tool.tool, { args: {} }))}>Read a sample and draft</button>
              <ReasonField value={why} onChange={setWhy} />
              <button type="button" disabled={!reasonOk(why)} onClick={() => act(() => api.allowMcpMap(app, tool.tool, { why }))}>
                Allow, and learn from it
              </button>
            </div>
          )}
        </div>
      )}
    </li>
  );
}
