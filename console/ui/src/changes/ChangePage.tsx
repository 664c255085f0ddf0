// One change's page: the router card for a router change with a preview, else the generic view.
import { api } from "../shared/api/client";
import { usePolling } from "../shared/api/usePolling";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import { GenericChange } from "./GenericChange";
import { deckHref } from "./links";
import { RouterCard } from "./RouterCard";
import type { Change } from "./types";
import "./changes.css";

export function ChangePage({ id }: { id: string }) {
  const change = usePolling((signal) => api.change<Change>(id, signal), [id], 6000);
  return (
    <div className="change-page">
      <a href={deckHref} className="change-back">
        All changes
      </a>
      {change.loading && <LoadingLine />}
      {change.error && !change.data && <ErrorNotice error={change.error} onRetry={change.refresh} />}
      {change.data &&
        (change.data.preview ? (
          <RouterCard change={change.data} onChanged={change.refresh} />
        ) : (
          <GenericChange change={change.data} onChanged={change.refresh} />
        ))}
    </div>
  );
}
