// Self-update through the shell: check, download with progress, install.
import { invoke, listen } from "./bridge";

/** What a check answers when a newer version exists; only `id` goes back. */
export interface UpdateHandle {
  id: string;
  version: string;
  currentVersion: string;
  body: string;
  date: string | null;
}

export type DownloadEvent =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export const check = () => invoke<UpdateHandle | null>("update.check");

export async function download(id: string, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const stop = listen<DownloadEvent>("update.download", onEvent);
  try {
    await invoke<null>("update.download", { id });
  } finally {
    stop();
  }
}

export const install = (id: string) => invoke<null>("update.install", { id });
