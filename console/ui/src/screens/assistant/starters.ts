// The starter questions offered with no turns, chosen by the screen the person is on.
export function starters(context: { screen?: string; case_id?: string; entity_id?: string; change_id?: string }): string[] {
  const screen = context.screen ?? "";
  if (context.case_id || screen === "case" || screen === "incidents") return ["Why is this happening?", "What happens next?", "What does it touch?"];
  if (screen === "list") return ["Show me only the ones that need attention", "Save this as a view for me", "Put this on my Home"];
  if (screen === "home") return ["Put my most important list at the top of my Home", "What needs me right now?", "Connect a tool I use"];
  if (screen === "change" || context.change_id) return ["Explain this change in plain words", "What happens if it goes wrong?", "Who has to approve it?"];
  if (screen === "connections" || screen === "store") return ["Connect a tool I use (name it)", "What can you do once it is connected?", "What do you never write to?"];
  if (screen === "knowledge") return ["What do we know here, and how sure are we?", "Which records disagree?"];
  return ["What needs me right now?", "What happened this week, across everything?", "What can you do for me, and what can you not?"];
}

const DOMAIN_STARTERS: Record<string, string> = {
  network: "Which customers are affected right now?",
  security: "Which findings need a person today?",
  cloud: "Has any cloud setup drifted from what it should be?",
};

const GENERAL_STARTERS = [
  "What needs me right now?",
  "What happened this week, across everything?",
  "What changes wait for an approval?",
  "What can you do for me, and what can you not?",
];

/** The page form's starters: one for each connected domain it knows, then general ones, five at most. */
export function askStarters(packs: readonly (string | null | undefined)[]): string[] {
  const seen = new Set(packs.filter((p): p is string => Boolean(p)));
  const domain = Object.keys(DOMAIN_STARTERS).filter((p) => seen.has(p)).map((p) => DOMAIN_STARTERS[p]);
  return [...domain, ...GENERAL_STARTERS].slice(0, 5);
}
