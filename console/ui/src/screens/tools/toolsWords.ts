// The words of the tools and skills panel, worked out apart from the page so they can be tested.
import { relativeTime } from "../../shared/text/format";
import type { FirstSightParts, Organ, Skill } from "./types";

export const SKILL_MD_MIN = 10;

export function blueprintEyebrow(blueprint: FirstSightParts["blueprint"]): string {
  return blueprint ? `Blueprint #${blueprint.number}: ${blueprint.name}` : "No blueprint fits yet";
}

export function organLine(organ: Organ, now: number = Date.now()): string {
  if (organ.behind) return organ.behind;
  const counted = `${organ.records} records, ${organ.things} things`;
  return organ.last_read ? `${counted}, read ${relativeTime(organ.last_read, now)}` : counted;
}

/** The blueprint's Store items that no connected tool comes from: their words, or their id. */
export function alsoInBlueprint(sight: FirstSightParts | undefined): string[] {
  const connected = new Set((sight?.organs ?? []).map((o) => o.store).filter(Boolean));
  return (sight?.blueprint?.organs ?? []).filter((o) => !connected.has(o.store)).map((o) => o.says || o.store);
}

/** The skills the blueprint names, then every imported one. */
export function shownSkills(skills: Skill[], named: string[] | undefined): Skill[] {
  const wanted = new Set(named ?? []);
  return skills.filter((s) => wanted.has(s.name) || s.origin === "imported");
}

export function skillBadge(skill: Skill): string {
  if (skill.advisory || skill.acts.length === 0) return "instructions only";
  return "may propose " + skill.acts.map((a) => a.replace(/^tool:/, "")).join(", ");
}

export function pinnedTexts(answer: { order: unknown | null; not_found: string[] }): string[] {
  const out: string[] = [];
  if (answer.order) out.push("Its standing order is a draft: a second person activates it under Autonomy.");
  if (answer.not_found.length) out.push("Not connected yet: " + answer.not_found.map((a) => a.replace(/^tool:/, "")).join(", "));
  return out;
}

export const canAddSkill = (text: string) => text.trim().length >= SKILL_MD_MIN;
