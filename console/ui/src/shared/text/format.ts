// Text helpers shared by every screen: how names, counts, durations, times,
// money, ids and principals read in the console.

const DASH = "–";
export const LOCALE = "en-ZA";
export const TIME_ZONE = "Africa/Johannesburg";

const grouped = new Intl.NumberFormat(LOCALE);

/** "link_down" reads "Link down"; nothing reads "–". */
export function humanise(text: string | null | undefined): string {
  const spaced = (text ?? "").replace(/[_-]+/g, " ").trim();
  if (!spaced) return DASH;
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

/** "1 customer", "2 customers", "1 234 customers" (en-ZA groups thousands). */
export function pluralCount(count: number, singular: string, plural = `${singular}s`): string {
  return `${grouped.format(count)} ${count === 1 ? singular : plural}`;
}

/** A span of seconds: "<1m", "5m", "2h", "2h 5m", "3d 4h"; no span reads "–". */
export function shortDuration(seconds: number | null | undefined): string {
  if (seconds == null || !Number.isFinite(seconds) || seconds < 0) return DASH;
  if (seconds < 60) return "<1m";
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes}m`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) {
    const rest = minutes % 60;
    return rest ? `${hours}h ${rest}m` : `${hours}h`;
  }
  return `${Math.floor(hours / 24)}d ${hours % 24}h`;
}

function toMillis(when: string | number | Date | null | undefined): number | null {
  if (when == null || when === "") return null;
  const ms = when instanceof Date ? when.getTime() : typeof when === "number" ? when : Date.parse(when);
  return Number.isFinite(ms) ? ms : null;
}

/** "never", "just now" (2 minutes ahead to 45 s back), "in 5m", "3h ago". */
export function relativeTime(when: string | number | Date | null | undefined, now: number = Date.now()): string {
  const then = toMillis(when);
  if (then == null) return "never";
  const ahead = (then - now) / 1000;
  if (ahead <= 120 && ahead >= -45) return "just now";
  return ahead > 0 ? `in ${shortDuration(ahead)}` : `${shortDuration(-ahead)} ago`;
}

/** Dollars: "–", "$0", four decimals below one cent, else two. */
export function money(amount: number | null | undefined): string {
  if (amount == null || !Number.isFinite(amount)) return DASH;
  if (amount === 0) return "$0";
  const digits = Math.abs(amount) < 0.01 ? 4 : 2;
  const text = `$${Math.abs(amount).toFixed(digits)}`;
  return amount < 0 ? `-${text}` : text;
}

export function shortId(id: string | null | undefined): string {
  return (id ?? "").slice(0, 8);
}

/** "agent:triage" reads "the triage agent"; "human:" is dropped. */
export function principal(name: string | null | undefined): string {
  const text = name ?? "";
  if (text.startsWith("agent:")) return `the ${text.slice(6)} agent`;
  if (text.startsWith("human:")) return text.slice(6);
  return text;
}

const timeFormat = new Intl.DateTimeFormat(LOCALE, {
  timeZone: TIME_ZONE, hour: "2-digit", minute: "2-digit", hourCycle: "h23",
});
const dateTimeFormat = new Intl.DateTimeFormat(LOCALE, {
  timeZone: TIME_ZONE, day: "numeric", month: "short", hour: "2-digit", minute: "2-digit", hourCycle: "h23",
});
const dayFormat = new Intl.DateTimeFormat(LOCALE, { timeZone: TIME_ZONE, day: "numeric", month: "short" });

function formatWith(format: Intl.DateTimeFormat, when: string | number | Date | null | undefined): string {
  const ms = toMillis(when);
  return ms == null ? DASH : format.format(ms);
}

/** "14:05" in Johannesburg. */
export const clockTime = (when: string | number | Date | null | undefined) => formatWith(timeFormat, when);
/** "5 Mar, 14:05" in Johannesburg. */
export const dateTime = (when: string | number | Date | null | undefined) => formatWith(dateTimeFormat, when);
/** "5 Mar" in Johannesburg. */
export const dayAndMonth = (when: string | number | Date | null | undefined) => formatWith(dayFormat, when);

/** Dollars on the AI screens: "$0.00", "<$0.01" below a cent, else two decimals; nothing reads "–". */
export function cents(amount: number | null | undefined): string {
  if (amount == null || !Number.isFinite(amount)) return DASH;
  if (amount === 0) return "$0.00";
  if (Math.abs(amount) < 0.01) return "<$0.01";
  return `${amount < 0 ? "-" : ""}$${Math.abs(amount).toFixed(2)}`;
}

/** Token counts: "999", "9.5k", "12k", "1.0M"; the unit is chosen after rounding, so 999,500 is "1.0M". */
export function tokens(count: number | null | undefined): string {
  if (count == null || !Number.isFinite(count)) return DASH;
  const n = Math.round(count);
  if (Math.abs(n) < 1000) return String(n);
  const tenthsOfK = Math.round(n / 100) / 10;
  if (Math.abs(tenthsOfK) < 10) return `${tenthsOfK.toFixed(1)}k`;
  const k = Math.round(n / 1000);
  if (Math.abs(k) < 1000) return `${k}k`;
  return `${(Math.round(n / 100_000) / 10).toFixed(1)}M`;
}

/** Megabytes below 1,024 MB once rounded; else gigabytes, one decimal below 10 GB. */
export function size(mb: number): string {
  if (Math.round(mb) < 1024) return `${Math.round(mb)} MB`;
  const gb = mb / 1024;
  const tenths = Math.round(gb * 10) / 10;
  return tenths < 10 ? `${tenths.toFixed(1)} GB` : `${Math.round(gb)} GB`;
}
