// Building paths: every placeholder encoded, query values through URLSearchParams.

export const seg = (value: string | number) => encodeURIComponent(String(value));

export type QueryValue = string | number | boolean | null | undefined;

/** "?a=1&b=x" from the members that are present and not empty, in order; "" for none. */
export function query(params: Record<string, QueryValue | QueryValue[]>): string {
  const search = new URLSearchParams();
  for (const [name, value] of Object.entries(params)) {
    for (const item of Array.isArray(value) ? value : [value]) {
      if (item === undefined || item === null || item === "") continue;
      search.append(name, String(item));
    }
  }
  const text = search.toString();
  return text ? `?${text}` : "";
}
