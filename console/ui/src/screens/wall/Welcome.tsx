// The welcome panel: who you are, asking Vostrelane, and the way to the 3D map.
import { useState } from "react";

const WELCOMED_KEY = "vostrelane.welcomed";

function welcomed(): boolean {
  try {
    return localStorage.getItem(WELCOMED_KEY) === "1";
  } catch {
    return true; // storage that cannot be read: the panel counts as dismissed
  }
}

export function Welcome({ name, signedIn, onName }: { name: string | null; signedIn: boolean; onName: (name: string) => void }) {
  const [shown, setShown] = useState(() => !welcomed());
  const [typed, setTyped] = useState("");
  if (!shown) return null;
  const dismiss = () => {
    setShown(false);
    try {
      localStorage.setItem(WELCOMED_KEY, "1");
    } catch {
      // storage that cannot be written: hidden for this visit only
    }
  };
  return (
    <section className="wall-welcome" aria-labelledby="wall-welcome-title">
      <button type="button" className="wall-welcome-close" aria-label="Dismiss" onClick={dismiss}>
        ×
      </button>
      <p className="frame-eyebrow">Welcome</p>
      <h2 id="wall-welcome-title" className="serif">The Dedurar works your incidents. This is your window onto it.</h2>
      <p>
        It watches every source day and night, opens one incident per real fault, engages exactly the right party, and keeps customers updated. You
        keep working in your own tools; come here to see what is happening, and to decide what only a person can.
      </p>
      <ol className="wall-steps">
        <li>
          <strong> 1 · {signedIn ? "You are signed in" : "Tell us who you are"}</strong>
          {name ? (
            <p>
              Hello, {name}.{signedIn && " Everything you do here is recorded as you."}
            </p>
          ) : (
            <form
              className="wall-name"
              onSubmit={(e) => {
                e.preventDefault();
                if (typed.trim()) onName(typed.trim());
              }}
            >
              <input aria-label="Your name" placeholder="Your name" value={typed} onChange={(e) => setTyped(e.target.value)} />
              <button type="submit" disabled={!typed.trim()}>
                Save
              </button>
            </form>
          )}
        </li>
        <li>
          <button type="button" className="wall-step" onClick={() => window.dispatchEvent(new Event("vostrelane:ask"))}>
            <strong> 2 · Ask Vostrelane anything</strong>
            <span>“What needs me right now?” It can open screens and prepare changes for you to confirm.</span>
          </button>
        </li>
        <li>
          <a className="wall-step" href="#/network">
            <strong> 3 · See your network</strong>
            <span>The network in 3D as the Dedurar believes it, with every problem lit where it is.</span>
          </a>
        </li>
      </ol>
    </section>
  );
}
