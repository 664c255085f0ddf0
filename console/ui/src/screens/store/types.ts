// What GET /store answers.
import type { StoreItem } from "./storeWords";

export interface StoreRequest {
  id: number;
  item?: string | null;
  by: string | null;
  what: string;
  why: string;
  at: string;
  status: string;
  decided_by: string | null;
  mb?: number;
}

export interface Storage {
  used_mb: number;
  allocated_mb: number;
  recommended_mb: number;
  ceiling_mb: number;
  auto_grow: boolean;
  over: boolean;
  measured: { at: string | null; growth_mb_per_week: number; tables_mb: Record<string, number>; images_mb: number };
  history: { from_mb: number; to_mb: number; automatic: boolean; by: string | null; why: string }[];
  requests: StoreRequest[];
}

export interface StoreView {
  items: StoreItem[];
  research: unknown[];
  requests: StoreRequest[];
  may: { change_policy: boolean };
  storage: Storage;
}
