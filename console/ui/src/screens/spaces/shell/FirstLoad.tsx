// A space body's first load: "Loading…", or the error notice with retry; once data came,
// later failures keep the last data and show nothing here.
import type { ReactNode } from "react";
import type { Polled } from "../../../shared/api/usePolling";
import { ErrorNotice } from "../../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../../shared/widgets/LoadingLine";

export function FirstLoad<T>({ polled, children }: { polled: Polled<T>; children: (data: T) => ReactNode }) {
  if (polled.data !== undefined) return <>{children(polled.data)}</>;
  if (polled.error) return <ErrorNotice error={polled.error} onRetry={polled.refresh} />;
  return <LoadingLine />;
}
