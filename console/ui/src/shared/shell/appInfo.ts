// The desktop program's own facts, through the shell.
import { invoke } from "./bridge";

export const appVersion = () => invoke<string>("app.version");
