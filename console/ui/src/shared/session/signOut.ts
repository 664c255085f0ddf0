// Signing out: tell the platform (its failure does not matter), then forget the session.
import { api } from "../api/client";
import { clearSession } from "./sessionStore";

export async function signOut(): Promise<void> {
  try {
    await api.signOut();
  } catch {
    // The session ends here whatever the server says.
  }
  clearSession("You signed out.");
}
