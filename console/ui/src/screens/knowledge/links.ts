// The fragments this area links to, written as the router reads them.
export const everythingHref = "#/everything";
export const listHref = (kind: string, view?: string) =>
  `#/list/${kind}` + (view ? `?${new URLSearchParams({ view }).toString()}` : "");
export const thingHref = (id: string) => `#/thing/${encodeURIComponent(id)}`;
export const changeHref = (id: string) => `#/change/${id}`;
export const caseHref = (id: string) => `#/case/${id}`;
export const conflictHref = (thing: string, attribute: string) => `#/conflicts/${encodeURIComponent(`${thing}:${attribute}`)}`;
export const graphHref = (id: string) => `#/graph/${id}`;
export const commitDeckHref = "#/changes";
