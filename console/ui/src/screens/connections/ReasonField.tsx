// "Why (recorded with your name)": at least 3 characters before anything is sent.
export const reasonOk = (why: string) => why.trim().length >= 3;

export function ReasonField({ value, onChange, label = "Why (recorded with your name)" }: { value: string; onChange: (why: string) => void; label?: string }) {
  return (
    <label className="field">
      <span>{label}</span>
      <input value={value} onChange={(event) => onChange(event.target.value)} minLength={3} required />
    </label>
  );
}
