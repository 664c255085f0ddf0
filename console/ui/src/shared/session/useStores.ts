// React hooks over the session, account and step-up stores.
import { useSyncExternalStore } from "react";
import { getAccount, subscribeAccount } from "./accountStore";
import { getSession, signOutReason, subscribeSession } from "./sessionStore";
import { pendingStepUp, subscribeStepUp } from "./stepUp";

export const useSession = () => useSyncExternalStore(subscribeSession, getSession);
export const useSignOutReason = () => useSyncExternalStore(subscribeSession, signOutReason);
export const useAccount = () => useSyncExternalStore(subscribeAccount, getAccount);
export const usePendingStepUp = () => useSyncExternalStore(subscribeStepUp, pendingStepUp);
