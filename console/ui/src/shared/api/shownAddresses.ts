// Addresses the page shows to the person but never calls itself: where a
// source posts its events, and the return address for an outside tool's sign-in.
import { serverAddress } from "../session/server";

/** The platform's origin: the chosen or local server, else the page's own. */
function platformOrigin(): string {
  return serverAddress() || window.location.origin;
}

export const sourceWebhookAddress = (source: string) =>
  `${platformOrigin()}/api/sources/${encodeURIComponent(source)}/webhook`;

export const oauthCallbackAddress = () => `${platformOrigin()}/api/connectors/oauth/callback`;
