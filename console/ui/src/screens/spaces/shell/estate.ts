// The estate as GET /estate answers it, read by every space and by Home, polled every 8 s.
import { api } from "../../../shared/api/client";
import { usePolling } from "../../../shared/api/usePolling";
import type { Domain } from "../../../shared/types/tone";

export interface EstateCounts {
  open_incidents: number;
  changes_waiting: number;
  devices: number;
  tools: number;
  actions_done: number;
}

export interface EstateDomain {
  domain: Domain;
  status: string;
  headline: string;
  counts: EstateCounts;
  tools: { name: string; mode: string }[];
}

/** A change waiting for a person, as a decision card shows it. */
export interface NeedsYou {
  domain: Domain;
  change_id: string;
  asked_by: string | null;
  says: string;
  said?: string | null;
  where?: string | null;
  planned_at?: string | null;
  reversibility?: string | null;
  /** The risk class ("low" … "critical"). */
  risk?: string | null;
  plan_hash: string;
}

export interface ActivityItem {
  domain: Domain;
  change_id: string;
  by: string;
  asked_by: string | null;
  says: string;
  said?: string | null;
  plain: string;
  moved_at?: string | null;
}

export interface Estate {
  domains: EstateDomain[];
  needs_you: NeedsYou[];
  activity: ActivityItem[];
}

export const ESTATE_POLL_MS = 8000;

export function useEstate() {
  return usePolling((signal) => api.estate<Estate>(signal), [], ESTATE_POLL_MS);
}

export function domainOf(estate: Estate | undefined, domain: Domain): EstateDomain | undefined {
  return estate?.domains.find((d) => d.domain === domain);
}
