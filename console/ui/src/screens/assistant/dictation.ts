// Dictation: whether the composer may offer speech, and how heard words join what was typed.
// The browser's speech facility is passed in, so the decision is testable without one.

export type Voice = "off" | "browser" | "on_device";

/** The browser's on-device availability answer for a language. */
export type Availability = "unavailable" | "downloadable" | "downloading" | "available";

type LocalOptions = { langs: string[]; processLocally: boolean };

export interface RecognitionLike {
  lang: string;
  continuous: boolean;
  interimResults: boolean;
  processLocally?: boolean;
  onresult: ((event: { resultIndex: number; results: ArrayLike<ArrayLike<{ transcript: string }> & { isFinal: boolean }> }) => void) | null;
  onerror: ((event: { error: string }) => void) | null;
  onend: (() => void) | null;
  start(): void;
  stop(): void;
  abort(): void;
}

export interface SpeechFacility {
  new (): RecognitionLike;
  available?: (options: LocalOptions) => Promise<Availability>;
  install?: (options: LocalOptions) => Promise<boolean>;
}

export const DICTATION_WORDS = {
  off: "Your organisation has not turned on speaking to the assistant.",
  noSpeech: "This browser cannot turn speech into text.",
  noLocal: "This browser cannot turn speech into text on this device, and your organisation keeps speech on the device.",
  noLocalLanguage: "Speech on this device is not available for your language, and your organisation keeps speech on the device.",
  installing: "Getting speech for your language onto this device (once)…",
  installFailed: "The speech download did not finish. Try again on a better connection.",
} as const;

export type Offer =
  | { offered: false; why: string }
  | { offered: true; local: boolean; install: boolean };

export function speechFacility(scope: object = globalThis): SpeechFacility | null {
  const found = (scope as Record<string, unknown>).SpeechRecognition ?? (scope as Record<string, unknown>).webkitSpeechRecognition;
  return typeof found === "function" ? (found as SpeechFacility) : null;
}

/** What the composer offers for the organisation's voice setting on this browser. */
export async function dictationOffer(voice: Voice, speech: SpeechFacility | null, lang: string): Promise<Offer> {
  if (voice === "off") return { offered: false, why: DICTATION_WORDS.off };
  if (!speech) return { offered: false, why: DICTATION_WORDS.noSpeech };
  if (voice === "browser") return { offered: true, local: false, install: false };
  if (typeof speech.available !== "function") return { offered: false, why: DICTATION_WORDS.noLocal };
  let state: Availability;
  try {
    state = await speech.available({ langs: [lang], processLocally: true });
  } catch {
    return { offered: false, why: DICTATION_WORDS.noLocal };
  }
  if (state === "unavailable") return { offered: false, why: DICTATION_WORDS.noLocalLanguage };
  if (state === "available") return { offered: true, local: true, install: false };
  if (typeof speech.install !== "function") return { offered: false, why: DICTATION_WORDS.noLocal };
  return { offered: true, local: true, install: true };
}

/** The typed text with what was heard after it, one blank between them. */
export function withHeard(typed: string, heard: string): string {
  const words = heard.trim();
  if (!words) return typed;
  if (!typed.trim()) return words;
  return /\s$/.test(typed) ? typed + words : `${typed} ${words}`;
}

export function speechLanguage(nav: { language?: string } = globalThis.navigator ?? {}): string {
  return nav.language || "en-ZA";
}

const ERRORS: Record<string, string> = {
  "not-allowed": "The microphone is not allowed for this page.",
  "service-not-allowed": "The microphone is not allowed for this page.",
  "audio-capture": "No microphone was found.",
  network: "Speech stopped: the speech service could not be reached.",
};

/** What a recognition error tells the person; a pause without speech or a stop tells nothing. */
export function speechError(code: string): string | null {
  if (code === "no-speech" || code === "aborted") return null;
  return ERRORS[code] ?? `Speech stopped: ${code}.`;
}
