// The composer's "Speak" button: continuous recognition with interim words, added to what was
// typed for the person to check before sending. Withdrawn, with the reason, where it cannot run.
import { useEffect, useRef, useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import {
  DICTATION_WORDS, dictationOffer, type Offer, type RecognitionLike, speechError, speechFacility, speechLanguage, type Voice, withHeard,
} from "./dictation";

const VOICE_EVERY_MS = 5 * 60_000;

export function DictationButton({ disabled, draft, setDraft }: { disabled: boolean; draft: string; setDraft: (text: string) => void }) {
  const org = usePolling((s) => api.orgMe<{ voice: Voice }>(s), [], VOICE_EVERY_MS);
  const voice = org.data?.voice;
  const [offer, setOffer] = useState<Offer | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [listening, setListening] = useState(false);
  const recognition = useRef<RecognitionLike | null>(null);
  const draftRef = useRef(draft);
  draftRef.current = draft;
  const lang = speechLanguage();

  useEffect(() => {
    if (!voice) return;
    let current = true;
    void dictationOffer(voice, speechFacility(), lang).then((o) => current && setOffer(o));
    return () => {
      current = false;
    };
  }, [voice, lang]);

  useEffect(() => () => recognition.current?.abort(), []);
  useEffect(() => {
    if (offer && !offer.offered) recognition.current?.abort();
  }, [offer]);

  const listen = (local: boolean) => {
    const Speech = speechFacility();
    if (!Speech) return;
    const heard = new Speech();
    heard.lang = lang;
    heard.continuous = true;
    heard.interimResults = true;
    if (local) heard.processLocally = true;
    const typed = draftRef.current;
    let finals = "";
    heard.onresult = (event) => {
      let interim = "";
      for (let i = event.resultIndex; i < event.results.length; i++) {
        const result = event.results[i];
        if (result.isFinal) finals = withHeard(finals, result[0].transcript);
        else interim = withHeard(interim, result[0].transcript);
      }
      setDraft(withHeard(typed, withHeard(finals, interim)));
    };
    heard.onerror = (event) => setNote(speechError(event.error));
    heard.onend = () => {
      setListening(false);
      if (recognition.current === heard) recognition.current = null;
    };
    recognition.current = heard;
    setNote(null);
    try {
      heard.start();
      setListening(true);
    } catch (error) {
      recognition.current = null;
      setNote(error instanceof Error ? error.message : String(error));
    }
  };

  const press = async () => {
    if (listening) {
      recognition.current?.stop();
      return;
    }
    if (!offer?.offered) return;
    if (offer.install) {
      setNote(DICTATION_WORDS.installing);
      const installed = await speechFacility()?.install?.({ langs: [lang], processLocally: true }).catch(() => false);
      if (!installed) {
        setNote(DICTATION_WORDS.installFailed);
        return;
      }
      setOffer({ offered: true, local: true, install: false });
    }
    listen(offer.local);
  };

  if (!offer) return null;
  const why = offer.offered ? undefined : offer.why;
  return (
    <>
      <button type="button" aria-pressed={listening} disabled={disabled || !offer.offered} title={why} onClick={() => void press()}>
        {listening ? "Stop listening" : "Speak"}
      </button>
      {(why || note) && (
        <span className="assistant-muted assistant-dictation-note" role="status">
          {note ?? why}
        </span>
      )}
    </>
  );
}
