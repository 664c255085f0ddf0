// Where an AI app's answer may send the browser: never to a script, data or
// local scheme, and only to the scheme and host the page said it would.
const REFUSED = new Set(["javascript:", "data:", "vbscript:", "blob:", "file:", "about:"]);

export const RETURN_REFUSED = "That app’s return address is not one a browser is sent to.";

/** The address to go to, or null when the browser is not to be sent there. */
export function checkedReturn(redirect: string, sendsYouBackTo: string): string | null {
  let url: URL;
  let promised: URL;
  try {
    url = new URL(redirect.trim());
    promised = new URL(sendsYouBackTo);
  } catch {
    return null;
  }
  if (REFUSED.has(url.protocol)) return null;
  if (url.protocol !== promised.protocol || url.hostname !== promised.hostname) return null;
  return url.href;
}
