// The background-work object: what the Dedurar does on its own.
import { read } from "./request";

export const backgroundApi = {
  view: <T = unknown>(signal?: AbortSignal) => read<T>("/autonomy/background", signal),
};
