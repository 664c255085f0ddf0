// What the person typed in the server dialog, made into a server origin.

export const EXAMPLE_ADDRESS = "https://vostrelane.example.com";

export interface Normalised {
  /** The origin to use, when there is no problem. */
  address: string | null;
  problem: string | null;
  /** The origin differs from what was typed. */
  repaired: boolean;
}

const DOTTED_IPV4 = /^\d{1,3}(\.\d{1,3}){3}$/;
const PRIVATE_IPV4 = /^(127\.|10\.|192\.168\.|172\.(1[6-9]|2\d|3[01])\.)/;

/** Plain http for this computer and private networks, https for everything else. */
function defaultScheme(host: string): "http://" | "https://" {
  const lower = host.toLowerCase();
  if (lower === "localhost") return "http://";
  if (DOTTED_IPV4.test(lower) && PRIVATE_IPV4.test(lower)) return "http://";
  return "https://";
}

export function normaliseAddress(input: string): Normalised {
  const typed = input.trim().replace(/\s+/g, "");
  if (!typed) return { address: null, problem: "Enter the server’s address.", repaired: false };
  let text = typed.replace(/^(https?)(?::\/*|\/+)(?=[^:/])/i, (_, scheme: string) => `${scheme.toLowerCase()}://`);
  if (!/^https?:\/\//i.test(text)) {
    const host = text.split(/[/:?#]/, 1)[0];
    text = defaultScheme(host) + text;
  }
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return { address: null, problem: `That is not a web address. It looks like ${EXAMPLE_ADDRESS}`, repaired: false };
  }
  if (!url.hostname.includes(".") && url.hostname !== "localhost") {
    return { address: null, problem: `That address has no domain. It looks like ${EXAMPLE_ADDRESS}`, repaired: false };
  }
  const address = url.origin;
  return { address, problem: null, repaired: address !== typed.replace(/\/+$/, "") };
}
