// Raises desktop notifications for new cases and new unread agent notifications.
import { useEffect, useRef } from "react";
import type { Watches, WorkCases } from "../types";
import { notify } from "./notify";
import { newCaseMessage, SeenIds } from "./seen";

export function useFrameNotifications(cases: WorkCases | undefined, watches: Watches | undefined): void {
  const seenCases = useRef(new SeenIds());
  const seenNotes = useRef(new SeenIds());

  useEffect(() => {
    if (!cases) return;
    const fresh = new Set(seenCases.current.fresh(cases.rows.map((c) => c.id)));
    for (const c of cases.rows) {
      if (!fresh.has(c.id)) continue;
      const message = newCaseMessage(c);
      void notify(message.title, message.body);
    }
  }, [cases]);

  useEffect(() => {
    if (!watches) return;
    const fresh = new Set(seenNotes.current.fresh(watches.notifications.map((n) => n.id)));
    for (const n of watches.notifications) if (fresh.has(n.id) && !n.read) void notify(n.says, n.text);
  }, [watches]);
}
