// Telling new ids from those seen before: the first answer only records them.
export class SeenIds {
  private seen: Set<string> | null = null;

  /** The ids of this answer not seen before; none for the first answer. */
  fresh(ids: Iterable<string>): string[] {
    const list = [...ids];
    if (this.seen === null) {
      this.seen = new Set(list);
      return [];
    }
    const fresh = list.filter((id) => !this.seen!.has(id));
    for (const id of fresh) this.seen.add(id);
    return fresh;
  }
}

export function newCaseMessage(c: { title: string; about?: { name: string } | null; opened_by_label?: string }) {
  return {
    title: "New case · " + (c.opened_by_label ?? ""),
    body: c.about?.name ? c.about.name + ": " + c.title : c.title,
  };
}
