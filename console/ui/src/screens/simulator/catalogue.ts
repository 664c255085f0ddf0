// The simulator's fixed catalogue of faults, and how its results read.
import { humanise } from "../../shared/text/format";

export interface CatalogueFault {
  label: string;
  kind: string;
  target: string;
  params: Record<string, number>;
}

export const CATALOGUE: CatalogueFault[] = [
  { label: "Cut a backhaul", kind: "link_down", target: "BH-3", params: {} },
  { label: "Cut BH-1 (Midrand reroutes onto BH-2)", kind: "link_down", target: "BH-1", params: {} },
  { label: "Supplier backbone outage", kind: "supplier_outage", target: "vela", params: {} },
  { label: "Site mains failure", kind: "site_power_loss", target: "HAT", params: { battery_minutes: 4 } },
  {
    label: "Packet loss on a backhaul", kind: "link_degradation", target: "BH-3",
    params: { latency_ms_per_min: 0, max_latency_ms: 0, loss_pct_per_min: 10, max_loss_pct: 20 },
  },
  { label: "Radio errors", kind: "segment_errors", target: "olv-cen-ptp-b", params: { loss_pct: 8, errors_per_s: 40 } },
  { label: "Flapping backhaul", kind: "link_flap", target: "BH-4", params: { down_s: 40, up_s: 150 } },
];

/** "Cut a backhaul: done", or the label and the refusal's message. */
export const outcomeLine = (label: string, failure: string | null) => (failure === null ? `${label}: done` : `${label}: ${failure}`);

export const faultWords = (kind: string, target: string) => `${humanise(kind)} · ${target}`;

/** Faults whose `active` is not false. */
export const activeFaults = <F extends { active?: boolean | null }>(faults: F[]) => faults.filter((f) => f.active !== false);
