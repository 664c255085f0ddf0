// The header: search, lens, tools and skills, the assistant, experience and theme, notifications, account.
import type { ReactNode } from "react";
import { useExperience, useLens, useTheme } from "../prefs/usePreference";
import type { Lens } from "../types";
import { LensPicker } from "./LensPicker";

type Props = {
  lenses?: Lens[];
  searchHint: string;
  onSearch: () => void;
  onTools: () => void;
  onAsk: () => void;
  notifications: ReactNode;
  person?: string;
  username?: string;
  onSignOut?: () => void;
};

export function Header({ lenses, searchHint, onSearch, onTools, onAsk, notifications, person, username, onSignOut }: Props) {
  const [experience, setExperience] = useExperience();
  const [theme, setTheme] = useTheme();
  const [lens, setLens] = useLens();
  return (
    <header className="frame-header">
      <button type="button" className="frame-search" onClick={onSearch}>
        <span>Search or jump to anything…</span>
        <kbd>{searchHint}</kbd>
      </button>
      <LensPicker lenses={lenses} chosen={lens} onChoose={setLens} />
      <span className="frame-header-gap" />
      <button type="button" onClick={onTools}>Tools connected and skills</button>
      <button type="button" onClick={onAsk}>Ask Vostrelane</button>
      <div className="frame-segmented" role="group" aria-label="Experience">
        <button type="button" aria-pressed={experience === "simple"} title="Plain words: what needs you, ask for anything" onClick={() => setExperience("simple")}>
          simple
        </button>
        <button type="button" aria-pressed={experience === "engineer"} title="Every screen, every change, every detail" onClick={() => setExperience("engineer")}>
          engineer
        </button>
      </div>
      <button type="button" onClick={() => setTheme(theme === "dark" ? "light" : "dark")}>
        {theme === "dark" ? "Light theme" : "Dark theme"}
      </button>
      {notifications}
      {person && (
        <span className="frame-account">
          <a href="#/security" title={`Signed in as ${person} (${username ?? ""}): your security`}>{person}</a>
          {onSignOut && (
            <button type="button" title={`Sign out ${person}`} onClick={onSignOut}>
              Sign out
            </button>
          )}
        </span>
      )}
    </header>
  );
}
