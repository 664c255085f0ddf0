// A spinner with the word that says what is under way.
export function Spinner({ label }: { label: string }) {
  return (
    <div className="gate-spinner" role="status">
      <span className="spinner" aria-hidden="true" />
      <span>{label}</span>
    </div>
  );
}
