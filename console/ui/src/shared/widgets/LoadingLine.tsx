// Says, in words, that something is loading.
export function LoadingLine({ text = "Loading…" }: { text?: string }) {
  return (
    <p className="loading-line" role="status">
      <span className="spinner" aria-hidden="true" />
      {text}
    </p>
  );
}
