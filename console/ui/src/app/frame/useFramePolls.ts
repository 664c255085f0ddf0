// Everything the frame polls, each at its own interval through the polling helper.
import { api } from "../../shared/api/client";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { gatewayApi } from "../../shared/api/gatewayClient";
import { knowledgeApi } from "../../shared/api/knowledgeClient";
import { usePolling } from "../../shared/api/usePolling";
import { onViewsChanged } from "../../shared/api/viewsChanged";
import { useEffect } from "react";
import type {
  CatalogKind, Change, GatewayView, Lens, Overview, Question, Views, Watches, WorkCases,
} from "./types";

export const OPEN_CASES = { state: "open", page: 1, size: 50 } as const;

export function useFramePolls() {
  const views = usePolling((s) => catalogueApi.views<Views>(s), [], 120_000);
  const reloadViews = views.refresh;
  useEffect(() => onViewsChanged(reloadViews), [reloadViews]);
  return {
    lenses: usePolling((s) => knowledgeApi.lenses<Lens[]>(s), [], 120_000),
    authConfig: usePolling((s) => api.authConfig(s), [], 600_000),
    overview: usePolling((s) => api.overview<Overview>(s), [], 5_000),
    openCases: usePolling((s) => catalogueApi.workCases<WorkCases>({ ...OPEN_CASES }, s), [], 10_000),
    problems: usePolling((s) => api.problems<unknown[]>(s), [], 60_000),
    changes: usePolling((s) => api.inlayChanges<Change[]>(s), [], 15_000),
    catalog: usePolling((s) => catalogueApi.catalog<CatalogKind[]>(s), [], 120_000),
    views,
    watches: usePolling((s) => api.myWatches<Watches>(s), [], 15_000),
    questions: usePolling((s) => api.questions<Question[]>(s), [], 30_000),
    gateway: usePolling((s) => gatewayApi.view<GatewayView>(s), [], 120_000),
  };
}

export type FramePolls = ReturnType<typeof useFramePolls>;
