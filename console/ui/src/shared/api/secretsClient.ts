// The secrets object: keys kept by the platform, never shown back.
import type { Body } from "./client";
import { query, seg } from "./paths";
import { create, read, remove } from "./request";

export const secretsApi = {
  view: <T = unknown>(signal?: AbortSignal) => read<T>("/secrets", signal),
  keep: <T = unknown>(body: Body) => create<T>("/secrets", body),
  detect: <T = unknown>(body: Body) => create<T>("/secrets/detect", body),
  importEnv: <T = unknown>(body: Body) => create<T>("/secrets/import", body),
  remove: <T = unknown>(name: string, mine = false) =>
    remove<T>(`/secrets/${seg(name)}${query({ mine: mine ? "true" : undefined })}`),
};
