// The scene's colours, read from the theme when the scene starts or the theme changes.
export interface Palette {
  up: string;
  degraded: string;
  down: string;
  accent: string;
  back: string;
  dim: string;
  ground: string;
  grid: string;
  quiet: string;
}

function themeColour(name: string, fallback: string): string {
  const value = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return value || fallback;
}

export function palette(theme: "light" | "dark"): Palette {
  const dark = theme === "dark";
  return {
    up: themeColour("--tone-ok", "#3ccf8e"),
    degraded: themeColour("--tone-minor", "#e6c053"),
    down: themeColour("--tone-critical", "#f2555f"),
    accent: themeColour("--tone-accent", "#3fb6c2"),
    back: dark ? "#c9ced8" : "#8a93a3",
    dim: dark ? "#3a3d45" : "#c5c9cf",
    ground: dark ? "#141517" : "#e7e8e5",
    grid: dark ? "#1f2124" : "#d4d6d2",
    quiet: dark ? "#6d7682" : "#9aa3ae",
  };
}

export const stateColour = (p: Palette, state: string) => (state === "down" ? p.down : state === "degraded" ? p.degraded : p.up);
