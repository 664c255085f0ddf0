// "Appearance": the theme, dark or light.
import { useTheme } from "../prefs/usePreference";

export function AppearanceBlock() {
  const [theme, setTheme] = useTheme();
  return (
    <section className="frame-block" aria-label="Appearance">
      <h2>Appearance</h2>
      <div className="frame-segmented" role="group" aria-label="Theme">
        <span>Theme</span>
        <button type="button" aria-pressed={theme === "dark"} onClick={() => setTheme("dark")}>Dark</button>
        <button type="button" aria-pressed={theme === "light"} onClick={() => setTheme("light")}>Light</button>
      </div>
    </section>
  );
}
