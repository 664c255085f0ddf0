// Minutes as the review writes them; from two hours the total is rounded first (179.7 is 3 h 0 min).
export function minutesText(minutes: number | null | undefined): string {
  if (minutes == null || !Number.isFinite(minutes)) return "not recorded";
  if (minutes < 1) return "under a minute";
  if (minutes < 120) return `${Math.round(minutes)} min`;
  const total = Math.round(minutes);
  return `${Math.floor(total / 60)} h ${total % 60} min`;
}
