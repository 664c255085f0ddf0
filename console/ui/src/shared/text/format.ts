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
