// Fragments of the screens a change links to (the frame parses them back).
const part = (id: string) => encodeURIComponent(id);

export const changeHref = (id: string) => `#/change/${part(id)}`;
export const caseHref = (id: string) => `#/case/${part(id)}`;
export const thingHref = (id: string) => `#/thing/${part(id)}`;
export const deckHref = "#/changes";
