// Restarting the desktop program through the shell; the call never answers.
import { invoke } from "./bridge";

export const restart = () => invoke<never>("process.restart");
