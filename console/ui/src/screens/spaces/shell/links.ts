// Fragments of a space and of the screens its cards open (the frame parses them back).
const part = (text: string) => encodeURIComponent(text);

/** `#/space/{domain}[/{tab}[/{id}]]`; an id without a tab goes under "overview". */
export function spaceHref(domain: string, tab?: string, id?: string): string {
  let href = `#/space/${part(domain)}`;
  if (tab || id) href += `/${part(tab || "overview")}`;
  if (id) href += `/${part(id)}`;
  return href;
}

export const openHref = (href: string) => {
  window.location.hash = href;
};
