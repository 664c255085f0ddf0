// The desktop shell's command bridge: the one object the console puts on the
// window. Loaded only on the desktop, by dynamic import.

export function invoke<T = unknown>(command: string, args?: object): Promise<T> {
  const bridge = window.__VOSTRELANE_IPC__;
  if (!bridge) return Promise.reject("no bridge");
  return bridge.invoke(command, args) as Promise<T>;
}

/** Hears the shell's events named `name`; answers the function that stops it. */
export function listen<T = unknown>(name: string, callback: (payload: T) => void): () => void {
  const bridge = window.__VOSTRELANE_IPC__;
  if (!bridge?.listen) return () => {};
  return bridge.listen(name, (payload) => callback(payload as T));
}

/** The local platform's address; rejects with the shell's text or "no-runtime". */
export const localStart = () => invoke<string>("local_start");

export const localStop = () => invoke<unknown>("local_stop");
