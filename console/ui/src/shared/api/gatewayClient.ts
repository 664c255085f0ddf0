// The gateway object: the AI model gateway, its providers and settings.
import type { Body } from "./client";
import { create, read } from "./request";

export const gatewayApi = {
  view: <T = unknown>(signal?: AbortSignal) => read<T>("/gateway", signal),
  advise: <T = unknown>(body: Body, signal?: AbortSignal) => create<T>("/gateway/advise", body, signal),
  mine: <T = unknown>(body: Body) => create<T>("/gateway/mine", body),
  nearby: <T = unknown>(signal?: AbortSignal) => read<T>("/gateway/nearby", signal),
  useNearby: <T = unknown>(body: Body) => create<T>("/gateway/nearby/use", body),
  addProvider: <T = unknown>(body: Body) => create<T>("/gateway/providers", body),
  save: <T = unknown>(body: Body) => create<T>("/gateway/settings", body),
};
