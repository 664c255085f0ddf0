// Adding Vostrelane to an authenticator app: the QR code and the key by hand,
// the first code, then the recovery codes once.
import { useEffect, useState, type FormEvent } from "react";
import { isAbort } from "../../../shared/api/ApiError";
import { api } from "../../../shared/api/client";
import { ErrorNotice } from "../../../shared/widgets/ErrorNotice";
import { Field } from "../Field";
import { RecoveryCodesPanel } from "./RecoveryCodesPanel";
import { formatOneTimeCode, groupKey, isSixDigits } from "./stepRules";

interface Enrolment {
  qr_svg: string;
  secret: string;
}

const svgSource = (svg: string) => `data:image/svg+xml;base64,${btoa(unescape(encodeURIComponent(svg)))}`;

export function AuthenticatorSetup({ onDone, doneLabel = "I have saved them" }: { onDone: () => void; doneLabel?: string }) {
  const [enrolment, setEnrolment] = useState<Enrolment | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [code, setCode] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [codes, setCodes] = useState<string[] | null>(null);
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let left = false;
    setFailure(null);
    api.mfaEnrol<Enrolment>().then(
      (made) => !left && setEnrolment(made),
      (problem) => !left && !isAbort(problem) && setFailure(problem),
    );
    return () => {
      left = true;
    };
  }, [attempt]);

  const confirm = async (event: FormEvent) => {
    event.preventDefault();
    if (!isSixDigits(code) || busy) return;
    setBusy(true);
    setError(null);
    try {
      const answer = await api.mfaConfirm<{ recovery_codes: string[] }>({ code });
      setCodes(answer.recovery_codes);
    } catch (problem) {
      setError(problem instanceof Error ? problem.message : String(problem));
      setCode("");
    } finally {
      setBusy(false);
    }
  };

  if (codes) return <RecoveryCodesPanel codes={codes} doneLabel={doneLabel} onDone={onDone} />;
  if (failure) return <ErrorNotice error={failure} onRetry={() => setAttempt((n) => n + 1)} />;
  if (!enrolment) return <p className="loading-line">Loading…</p>;
  return (
    <form onSubmit={confirm} noValidate className="authenticator-setup">
      <img className="qr" src={svgSource(enrolment.qr_svg)} alt="QR code to add Vostrelane to an authenticator app" width={200} height={200} />
      <p>Scan it with Microsoft Authenticator, Google Authenticator or any authenticator app.</p>
      <p>
        Cannot scan? Add an account by hand with this key: <code className="mono" data-field="key">{groupKey(enrolment.secret)}</code>
      </p>
      <Field
        label="Then enter the code the app shows"
        type="text"
        inputMode="numeric"
        autoComplete="one-time-code"
        className="mono"
        placeholder="123456"
        value={code}
        onChange={(e) => setCode(formatOneTimeCode(e.target.value))}
      />
      {error && <p className="form-error" role="alert">{error}</p>}
      <div className="gate-actions">
        <button type="submit" className="primary" disabled={busy || !isSixDigits(code)}>Confirm</button>
      </div>
    </form>
  );
}
