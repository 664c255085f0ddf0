// The page's colour vocabulary; each tone is a CSS variable of the theme.

export type Tone = "critical" | "major" | "minor" | "ok" | "tracked" | "info" | "accent" | "neutral" | "gold";

export type Domain = "network" | "cloud" | "security" | "business";
