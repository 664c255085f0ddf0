// One setup beside the table: how it stands, the drift box with "Plan putting it back",
// its settings and resources, its last change and "Change its settings".
import { useState } from "react";
import { api } from "../../shared/api/client";
import { dateTime, humanise, pluralCount } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { changeHref, thingHref } from "../knowledge/links";
import { openHref, spaceHref } from "../spaces/shell/links";
import { SpaceDrawer } from "../spaces/shell/SpaceDrawer";
import { useActor } from "../spaces/shell/useActor";
import { useWording } from "../spaces/shell/useWording";
import { setupState } from "./cloudWords";
import type { CloudOverview, CloudSetup } from "./types";

function PutBack({ setup }: { setup: CloudSetup }) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>();
  const send = () => {
    setBusy(true);
    setFailure(undefined);
    api
      .requestCloudChange<{ change_id: string }>({
        said: `Put ${setup.workspace} back as the platform made it (undo the change made by hand)`,
        workspace: setup.workspace, template: setup.template, form: setup.form, account: setup.account ?? "", undo_drift: true,
      })
      .then((answer) => openHref(changeHref(answer.change_id)))
      .catch(setFailure)
      .finally(() => setBusy(false));
  };
  return (
    <>
      <button type="button" disabled={busy} onClick={send}>
        Plan putting it back
      </button>
      {failure !== undefined && <ErrorNotice error={failure} />}
    </>
  );
}

export function SetupDrawer({ setup, data, onClose }: { setup: CloudSetup; data: CloudOverview; onClose: () => void }) {
  const { simple } = useWording();
  const requester = useActor("request_change");
  const template = data.templates.find((t) => t.template === setup.template);
  const state = setupState(setup.state);
  return (
    <SpaceDrawer
      eyebrow={<><Badge tone={state.tone}>{state.label}</Badge> {setup.label}</>}
      title={setup.workspace}
      question={`Tell me about the cloud setup "${setup.workspace}": what it is, how it stands and what changed.`}
      onClose={onClose}
    >
      <p>{setup.says}</p>
      {setup.state === "drifted" && (
        <div className="cloud-drift" role="group" aria-label="Changed by hand">
          <strong>Someone changed this in the cloud’s own console</strong>
          {!simple && setup.drift && <p>{setup.drift.says}</p>}
          <p>Nothing is undone quietly. Either keep their change (plan a change with the new settings), or put it back as the platform made it: that is planned, shown and approved like any change.</p>
          {requester.allowed && setup.template && Object.keys(setup.form).length > 0 && <PutBack setup={setup} />}
        </div>
      )}
      <dl className="cloud-rows">
        <dt>Made from</dt><dd>{template?.label ?? setup.template ?? "–"}</dd>
        <dt>Cloud account</dt><dd>{setup.account ?? "none needed"}</dd>
        <dt>Live since</dt><dd>{setup.live_since ? dateTime(setup.live_since) : "–"}</dd>
        <dt>Changes so far</dt><dd>{setup.changes}</dd>
        <dt>Last asked by</dt><dd>{setup.last?.asked_by ?? "–"}</dd>
      </dl>
      <h3>Its settings now</h3>
      <dl className="cloud-rows">
        {Object.entries(setup.form).map(([name, value]) => (
          <div key={name} className="cloud-row">
            <dt>{humanise(name)}</dt><dd className="mono">{String(value)}</dd>
          </div>
        ))}
      </dl>
      <h3>{pluralCount(setup.resources.length, "resource")} it holds</h3>
      <ul className="cloud-list">
        {setup.resources.map((r) => (
          <li key={r.id}>
            <a href={thingHref(r.id)}><span className="mono">{r.type}</span> {r.name}</a>
          </li>
        ))}
      </ul>
      <div className="cloud-buttons">
        {setup.last && <a href={changeHref(setup.last.change_id)}>Its last change</a>}
        {requester.allowed && setup.state !== "drifted" && setup.state !== "waiting" && setup.template && (
          <a href={spaceHref("cloud", "new", `${setup.template}:${setup.workspace}`)}>Change its settings</a>
        )}
      </div>
    </SpaceDrawer>
  );
}
