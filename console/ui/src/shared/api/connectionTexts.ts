// What the page says when an address does not lead to a working Vostrelane;
// the health probe and the request layer both speak these.

export function unreachableMessage(address: string, browserMessage?: string): string {
  const detail = browserMessage && browserMessage !== "Failed to fetch" ? ` (${browserMessage})` : "";
  return `No Vostrelane answers at ${address || "that address"}. Check the address (its administrator has it) and your connection.${detail}`;
}

export const GATEWAY_MESSAGE =
  "The address answered, but the Vostrelane service behind it is not running right now. Try again shortly, or tell its administrator.";

export const WEB_PAGE_MESSAGE =
  "That address answers with a web page, not Vostrelane. Check the address (your administrator has it).";

export function isJson(response: Response): boolean {
  return (response.headers.get("content-type") ?? "").includes("json");
}
