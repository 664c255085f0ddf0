// A change record for tests, with only what a case needs set.
import type { Change } from "./types";

export function aChange(over: Partial<Change> = {}): Change {
  return {
    change_id: "chg-1", status: "proposed", domain: "network", case_id: null, case_title: null,
    planned_at: "2026-03-05T10:00:00Z", says: ["Move the sector"], diagnosis: null, confidence: 0.8,
    device: { name: "kyalami-sector-2" }, target: { kind: "device" }, write_mode: "live", plan_hash: "h", legacy: false,
    request: null, authority: { approvals: 1, approvers_only: false }, risk: { class: "low", reasons: [] }, reversibility: "R1",
    approvals: [], rejections: [], waits_for: [], steps: [], ...over,
  };
}
