// The knowledge object: pulse, lenses, first sight and skills.
import type { Body } from "./client";
import { query, seg } from "./paths";
import { create, read } from "./request";

export interface PulseQuery {
  kinds?: string;
  lens?: string;
  days?: number;
  limit?: number;
  tool?: string;
}

export const knowledgeApi = {
  pulse: <T = unknown>(members: PulseQuery = {}, signal?: AbortSignal) =>
    read<T>(
      `/pulse${query({ kinds: members.kinds, lens: members.lens, days: members.days, limit: members.limit, tool: members.tool })}`,
      signal,
    ),
  lenses: <T = unknown>(signal?: AbortSignal) => read<T>("/lenses", signal),
  lens: <T = unknown>(lens: string, signal?: AbortSignal) => read<T>(`/lenses/${seg(lens)}`, signal),
  firstSight: <T = unknown>(signal?: AbortSignal) => read<T>("/first-sight", signal),
  skills: <T = unknown>(signal?: AbortSignal) => read<T>("/skills", signal),
  importSkill: <T = unknown>(body: Body) => create<T>("/skills/import", body),
  pinSkill: <T = unknown>(skill: string, body: Body = {}) => create<T>(`/skills/${seg(skill)}/pin`, body),
};
