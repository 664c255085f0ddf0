// The gate's failure: the local platform did not start, or the server cannot be reached.
export function ErrorScreen({ local, text, onRetry, onChangeServer }: { local: boolean; text: string; onRetry: () => void; onChangeServer: () => void }) {
  return (
    <main className="gate-screen">
      <div className="gate-card" role="alert">
        <h1>{local ? "Vostrelane did not start" : "Cannot reach the server"}</h1>
        <p>{text}</p>
        <div className="gate-actions">
          <button type="button" className="primary" onClick={onRetry}>
            Try again
          </button>
          <button type="button" className="link" onClick={onChangeServer}>
            {local ? "Connect to an organisation or remote server instead" : "Change the server"}
          </button>
        </div>
      </div>
    </main>
  );
}
