// Opening a case: its space is asked once, then a work item opens here and any other case is
// forwarded to its own screen. The forward replaces this entry, so Back does not land here again.
import { useEffect, useState } from "react";
import { api } from "../shared/api/client";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import { WorkItemPage } from "./WorkItemPage";

/** Where a case of that space is shown; null for a work item, which opens here. */
export function caseDestination(space: string | null | undefined, id: string, tab?: string): string | null {
  if (space === "work") return null;
  const part = encodeURIComponent(id);
  if (!space || space === "network") return `#/incidents/${part}${tab ? `?tab=${encodeURIComponent(tab)}` : ""}`;
  // Only the security space has a Cases tab; a case of another space opens that space's overview.
  return space === "security" ? `#/space/security/cases/${part}` : `#/space/${encodeURIComponent(space)}`;
}

export function CaseRouter({ id, tab }: { id: string; tab?: string }) {
  const [space, setSpace] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    const controller = new AbortController();
    setFailure(null);
    api.caseSpace<{ space: string | null }>(id, controller.signal).then(
      (found) => {
        const target = caseDestination(found.space, id, tab);
        if (target) location.replace(target);
        else setSpace("work");
      },
      (error) => !controller.signal.aborted && setFailure(error),
    );
    return () => controller.abort();
  }, [id, tab, attempt]);
  if (failure) return <ErrorNotice error={failure} onRetry={() => setAttempt((n) => n + 1)} />;
  if (space === "work") return <WorkItemPage id={id} />;
  return <LoadingLine />;
}
