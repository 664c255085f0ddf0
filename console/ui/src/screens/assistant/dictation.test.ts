import { describe, expect, it } from "vitest";
import { DICTATION_WORDS, dictationOffer, type Availability, type SpeechFacility, speechError, speechFacility, withHeard } from "./dictation";

function facility(available?: Availability | "throws", install = true): SpeechFacility {
  const Speech = function () {} as unknown as SpeechFacility;
  if (available) {
    Speech.available = async () => {
      if (available === "throws") throw new Error("no");
      return available;
    };
    if (install) Speech.install = async () => true;
  }
  return Speech;
}

describe("what dictation offers", () => {
  it.each([
    ["off", facility("available"), { offered: false, why: DICTATION_WORDS.off }],
    ["browser", null, { offered: false, why: DICTATION_WORDS.noSpeech }],
    ["on_device", null, { offered: false, why: DICTATION_WORDS.noSpeech }],
    ["browser", facility(), { offered: true, local: false, install: false }],
    ["on_device", facility(), { offered: false, why: DICTATION_WORDS.noLocal }],
    ["on_device", facility("throws"), { offered: false, why: DICTATION_WORDS.noLocal }],
    ["on_device", facility("unavailable"), { offered: false, why: DICTATION_WORDS.noLocalLanguage }],
    ["on_device", facility("available"), { offered: true, local: true, install: false }],
    ["on_device", facility("downloadable"), { offered: true, local: true, install: true }],
    ["on_device", facility("downloading"), { offered: true, local: true, install: true }],
    ["on_device", facility("downloadable", false), { offered: false, why: DICTATION_WORDS.noLocal }],
  ] as const)("%s with %o", async (voice, speech, offer) => {
    expect(await dictationOffer(voice, speech, "en-ZA")).toEqual(offer);
  });

  it("finds the prefixed facility and ignores what is not a constructor", () => {
    const Speech = facility();
    expect(speechFacility({ webkitSpeechRecognition: Speech })).toBe(Speech);
    expect(speechFacility({ SpeechRecognition: "nope" })).toBeNull();
    expect(speechFacility({})).toBeNull();
  });
});

describe("heard words join the typed text", () => {
  it.each([
    ["", " Kestrel is down ", "Kestrel is down"],
    ["Why is", "Kestrel down", "Why is Kestrel down"],
    ["Why is ", "Kestrel down", "Why is Kestrel down"],
    ["Why is", "   ", "Why is"],
    ["  ", "hello", "hello"],
  ])("%j + %j", (typed, heard, joined) => {
    expect(withHeard(typed, heard)).toBe(joined);
  });

  it("says nothing for a quiet pause or a stop, and names other failures", () => {
    expect(speechError("no-speech")).toBeNull();
    expect(speechError("aborted")).toBeNull();
    expect(speechError("not-allowed")).toBe("The microphone is not allowed for this page.");
    expect(speechError("bad-grammar")).toBe("Speech stopped: bad-grammar.");
  });
});
