// The one gate for links the platform (or a model) gives: only http, https, mailto and
// paths on this same server become links; anything else is no link at all.

/** The link to use for a given address, or null when it must not be followed. */
export function safeHref(raw: string | null | undefined): string | null {
  if (typeof raw !== "string") return null;
  // Browsers drop tabs and newlines inside a URL, so "java\tscript:" would still run.
  const text = raw.replace(/[\t\n\r]/g, "").trim();
  if (!text) return null;
  if (text.startsWith("/") && !text.startsWith("//") && !text.startsWith("/\\")) return text;
  if (text.startsWith("#")) return text;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  return url.protocol === "http:" || url.protocol === "https:" || url.protocol === "mailto:" ? url.href : null;
}
