// Whether the person reads the simple or the engineer's view, following the preference as it moves.
import { useEffect, useState } from "react";

const KEY = "vostrelane.experience";
const EVENT = "vostrelane:experience";

const read = (): "simple" | "engineer" => (localStorage.getItem(KEY) === "simple" ? "simple" : "engineer");

export function useExperience(): "simple" | "engineer" {
  const [mode, setMode] = useState(read);
  useEffect(() => {
    const update = () => setMode(read());
    window.addEventListener(EVENT, update);
    window.addEventListener("storage", update);
    return () => {
      window.removeEventListener(EVENT, update);
      window.removeEventListener("storage", update);
    };
  }, []);
  return mode;
}
