// Saving or removing a view tells everyone who shows views (the list, the side bar) to reload them.
const EVENT = "vostrelane:views";

export function announceViewsChanged(): void {
  window.dispatchEvent(new Event(EVENT));
}

export function onViewsChanged(listener: () => void): () => void {
  window.addEventListener(EVENT, listener);
  return () => window.removeEventListener(EVENT, listener);
}
