// Self-update through the shell.
import { invoke } from "./bridge";

export const checkForUpdate = () => invoke<unknown>("update.check");
export const downloadUpdate = () => invoke<unknown>("update.download");
export const installUpdate = () => invoke<unknown>("update.install");
export const downloadAndInstallUpdate = () => invoke<unknown>("update.download_and_install");
