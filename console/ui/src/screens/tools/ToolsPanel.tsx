// The tools and skills panel: the blueprint that fits, the tools connected, and the skills
// pinned, unpinned or imported. It polls only while it is open (it is mounted only then).
import { useState } from "react";
import { isAbort } from "../../shared/api/ApiError";
import { knowledgeApi } from "../../shared/api/knowledgeClient";
import { usePolling } from "../../shared/api/usePolling";
import { useActor } from "../spaces/shell/useActor";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { AddSkill } from "./AddSkill";
import { alsoInBlueprint, blueprintEyebrow, organLine, pinnedTexts, shownSkills, skillBadge } from "./toolsWords";
import type { FirstSightParts, PinAnswer, Skill } from "./types";
import "./tools.css";

function SkillRow({ skill, onChanged }: { skill: Skill; onChanged: () => void }) {
  const pinner = useActor("change_setting");
  const [after, setAfter] = useState<string[]>([]);
  const [failure, setFailure] = useState<unknown>();
  const [busy, setBusy] = useState(false);
  const toggle = () => {
    setBusy(true);
    setFailure(undefined);
    knowledgeApi
      .pinSkill<PinAnswer>(skill.name, { on: !skill.pinned })
      .then((answer) => {
        setAfter(skill.pinned ? [] : pinnedTexts(answer));
        onChanged();
      })
      .catch((error: unknown) => !isAbort(error) && setFailure(error))
      .finally(() => setBusy(false));
  };
  return (
    <li className="tools-skill">
      <div className="tools-skill-head">
        <strong className="mono">{skill.name}</strong> <Badge tone={skill.advisory ? "neutral" : "accent"}>{skillBadge(skill)}</Badge>
      </div>
      <p>{skill.description}</p>
      {skill.scripts_never_run.length > 0 && (
        <p className="tools-muted">Its scripts are never run: {skill.scripts_never_run.join(", ")}</p>
      )}
      {pinner.allowed && (
        <button type="button" disabled={busy} onClick={toggle} aria-label={`${skill.pinned ? "Unpin" : "Pin to this workspace"} ${skill.name}`}>
          {skill.pinned ? "Unpin" : "Pin to this workspace"}
        </button>
      )}
      {after.map((text) => (
        <p key={text} className="tools-after">
          {text}
        </p>
      ))}
      {failure !== undefined && <ErrorNotice error={failure} />}
    </li>
  );
}

export function ToolsPanel({ onClose }: { onClose: () => void }) {
  const sight = usePolling((signal) => knowledgeApi.firstSight<FirstSightParts>(signal), [], 20_000);
  const skills = usePolling((signal) => knowledgeApi.skills<{ skills: Skill[] }>(signal), [], 30_000);
  const admin = useActor("change_policy");
  const organs = sight.data?.organs ?? [];
  const also = alsoInBlueprint(sight.data);
  const shown = shownSkills(skills.data?.skills ?? [], sight.data?.blueprint?.skills);

  return (
    <div className="tools-panel">
      <header className="tools-head">
        <div>
          <p className="eyebrow">{sight.data ? blueprintEyebrow(sight.data.blueprint) : "\u00a0"}</p>
          <h2>Tools and skills</h2>
        </div>
        <button type="button" aria-label="Close the tools and skills" onClick={onClose}>
          ×
        </button>
      </header>

      <section aria-labelledby="tools-connected">
        <h3 id="tools-connected">Tools connected</h3>
        {sight.error && !sight.data && <ErrorNotice error={sight.error} onRetry={sight.refresh} />}
        {!sight.data && !sight.error && <LoadingLine />}
        {sight.data && organs.length === 0 && <p className="tools-muted">Nothing is connected yet.</p>}
        <ul className="tools-organs">
          {organs.map((organ) => (
            <li key={organ.name}>
              <span className={`tools-dot tone-${organ.behind ? "minor" : "ok"}`} aria-hidden="true" />
              <strong>{organ.name}</strong> <span className="tools-muted">{organLine(organ)}</span>
            </li>
          ))}
        </ul>
        {also.length > 0 && <p>Also part of this blueprint: {also.join("; ")}</p>}
        <a href="#/store">
          Connect a tool
        </a>
      </section>

      <section aria-labelledby="tools-skills">
        <h3 id="tools-skills">Skills</h3>
        <p className="tools-muted">
          Instructions in the open Agent Skills format. A skill that acts proposes a standing order as a draft; every write it
          wants is a change with its undo.
        </p>
        {skills.error && !skills.data && <ErrorNotice error={skills.error} onRetry={skills.refresh} />}
        {!skills.data && !skills.error && <LoadingLine />}
        <ul className="tools-skills">
          {shown.map((skill) => (
            <SkillRow key={skill.name} skill={skill} onChanged={skills.refresh} />
          ))}
        </ul>
        {admin.allowed && <AddSkill onAdded={skills.refresh} />}
      </section>
    </div>
  );
}
