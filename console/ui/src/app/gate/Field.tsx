// A labelled input with its hint tied to it, as the gate's forms use them.
import { useId, type InputHTMLAttributes, type ReactNode } from "react";

export function Field({ label, hint, children, ...input }: { label: string; hint?: ReactNode; children?: ReactNode } & InputHTMLAttributes<HTMLInputElement>) {
  const id = useId();
  return (
    <div className="field">
      <label htmlFor={id}>{label}</label>
      <input id={id} aria-describedby={hint ? `${id}-hint` : undefined} {...input} />
      {hint && <small id={`${id}-hint`}>{hint}</small>}
      {children}
    </div>
  );
}
