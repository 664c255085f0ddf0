// The seam between the gate and the screens it leads to: the application
// frame once everything is settled, and the account screens that other parts
// of the page own (second factor, password owed, required authenticator,
// recovery and invitation). The app passes the real ones in.
import type { ComponentType } from "react";

export interface BackProps {
  onBack: () => void;
}

/** An invitation's organisation and code, read from a join link. */
export interface Invited {
  organisation: string;
  code: string;
}

export interface GateScreens {
  frame: ComponentType;
  secondFactor: ComponentType;
  passwordOwed: ComponentType;
  requiredAuthenticator: ComponentType;
  recovery: ComponentType<BackProps>;
  invitation: ComponentType<BackProps & { invited?: Invited | null; passkeys?: boolean }>;
}
