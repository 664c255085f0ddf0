// Shown on the desktop while the local platform starts.
import { Spinner } from "./Spinner";

export function StartingScreen() {
  return (
    <main className="gate-screen">
      <div className="gate-card">
        <h1>Starting Vostrelane</h1>
        <p className="voice">On this computer, yours alone. The very first start prepares its database: about a minute.</p>
        <Spinner label="Starting" />
      </div>
    </main>
  );
}
