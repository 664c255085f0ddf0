// Any JSON value, indented, for the curious.
export function JsonViewer({ value }: { value: unknown }) {
  let text: string;
  try {
    text = JSON.stringify(value, null, 2) ?? String(value);
  } catch {
    text = String(value);
  }
  return <pre className="json-viewer mono">{text}</pre>;
}
