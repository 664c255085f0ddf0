// The steps a router change passes through, and the mark that ends its progress early.
export const PROGRESS: [kind: string, label: string][] = [
  ["change_planned", "Proposed"],
  ["change_approved", "Approved"],
  ["change_claimed", "The router held for this change"],
  ["change_armed", "Revert armed on the device"],
  ["change_step", "Applied and read back"],
  ["change_verifying", "Verifying by ping"],
  ["change_succeeded", "Confirmed"],
];

const ENDINGS: [string, string][] = [
  ["change_closed", "Closed by a person"],
  ["change_rolled_back", "Undone exactly"],
  ["change_failed", "Stopped: a person is needed"],
];

export function finalMark(kinds: readonly string[]): string | null {
  return ENDINGS.find(([kind]) => kinds.includes(kind))?.[1] ?? null;
}
