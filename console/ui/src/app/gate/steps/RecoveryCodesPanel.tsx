// The recovery codes, shown once: a numbered list, "Copy" and "Save as a file".
import { useState } from "react";
import { RECOVERY_FILE_NAME, recoveryCodesText } from "./stepRules";

export function RecoveryCodesPanel({ codes, doneLabel, onDone }: { codes: string[]; doneLabel: string; onDone: () => void }) {
  const [copied, setCopied] = useState(false);
  const [saved, setSaved] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const text = recoveryCodesText(codes);

  const copy = async () => {
    setProblem(null);
    try {
      await navigator.clipboard.writeText(text);
      setCopied(true);
    } catch {
      setProblem("Could not copy here: save them as a file or write them down.");
    }
  };

  const save = () => {
    const url = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = RECOVERY_FILE_NAME;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 0);
    setSaved(true);
  };

  return (
    <section className="recovery-codes" aria-label="Recovery codes">
      <p>If you lose your phone, one of these lets you in. Keep them somewhere safe, away from your phone. They will not be shown again.</p>
      <ol className="mono">
        {codes.map((code) => (
          <li key={code}>{code}</li>
        ))}
      </ol>
      <div className="gate-actions">
        <button type="button" onClick={() => void copy()}>{copied ? "Copied" : "Copy"}</button>
        <button type="button" onClick={save}>{saved ? "Saved" : "Save as a file"}</button>
        <button type="button" className="primary" onClick={onDone}>{doneLabel}</button>
      </div>
      {problem && <p className="form-error" role="alert">{problem}</p>}
    </section>
  );
}
