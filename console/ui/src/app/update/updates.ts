// The page's one update machine, wired to the shell, the gate and the frame.
import { GATE_AGAIN_EVENT } from "../gate/Gate";
import { notify } from "../frame/notify/notify";
import { isLocal, serverAddress, setLocalAddress, surface } from "../../shared/session/server";
import { UpdateMachine, type UpdateShell } from "./machine";

async function desktopShell(): Promise<UpdateShell> {
  const [update, info, bridge, process] = await Promise.all([
    import("../../shared/shell/update"),
    import("../../shared/shell/appInfo"),
    import("../../shared/shell/bridge"),
    import("../../shared/shell/process"),
  ]);
  return {
    appVersion: info.appVersion,
    check: update.check,
    download: update.download,
    install: update.install,
    restart: process.restart,
    localStop: bridge.localStop,
    localStart: bridge.localStart,
  };
}

export const updates = new UpdateMachine({
  updatesItself: () => surface() === "desktop" && __VOSTRELANE_UPDATE_CHANNEL__ !== "",
  shell: desktopShell,
  isLocal,
  serverAddress,
  setLocalAddress,
  rerunGate: () => window.dispatchEvent(new Event(GATE_AGAIN_EVENT)),
  notify: (title, body) => void notify(title, body),
  now: () => Date.now(),
});
