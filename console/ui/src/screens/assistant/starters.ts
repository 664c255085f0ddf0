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
