// The one error box: a headline by status, the server's message beneath it,
// and "Retry" where trying again can help.
import { ApiError } from "../api/ApiError";

export function errorTitle(status: number | undefined): string {
  if (status === undefined) return "Not done";
  if (status === 0) return "Could not reach the Vostrelane server";
  if (status === 401) return "Your session has ended";
  if (status === 403) return "Not allowed";
  if (status === 404) return "Not found";
  if (status === 409) return "Changed by someone else meanwhile";
  if (status === 429) return "Too many requests: wait a moment";
  if (status >= 500) return "The server could not do this";
  return "Not done";
}

export function canRetry(status: number | undefined): boolean {
  return status === 0 || status === 409 || status === 429 || (status !== undefined && status >= 500);
}

export function ErrorNotice({ error, onRetry }: { error: unknown; onRetry?: () => void }) {
  const status = error instanceof ApiError ? error.status : undefined;
  const message = error instanceof Error ? error.message : String(error);
  return (
    <div className="error-notice" role="alert">
      <strong>{errorTitle(status)}</strong>
      {message && <p>{message}</p>}
      {onRetry && canRetry(status) && (
        <button type="button" onClick={onRetry}>
          Retry
        </button>
      )}
    </div>
  );
}
