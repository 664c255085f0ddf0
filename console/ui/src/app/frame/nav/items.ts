// The side bar's navigation items, in their groups, with the conditions that show each.
import type { Route } from "../routing/route";

export type Ability =
  | "change_policy" | "approve_change" | "request_change" | "change_setting" | "approve_recipe"
  | "work_for_customers" | "use_mcp" | "view_usage";

export type BadgeName = "cases" | "changes" | "learned";

export type NavItem = {
  label: string;
  route: Route;
  simple?: boolean;
  needs?: Ability;
  badge?: BadgeName;
  dev?: boolean;
  icon?: string;
};

export type NavGroup = { id: string; label: string; items: NavItem[] };

export const NAV_GROUPS: NavGroup[] = [
  {
    id: "work",
    label: "Work",
    items: [
      { label: "Home", route: { name: "home" }, simple: true, icon: "⌂" },
      { label: "Pulse", route: { name: "pulse" }, simple: true, icon: "∿" },
      { label: "Cases", route: { name: "cases" }, simple: true, badge: "cases", icon: "▤" },
      { label: "Commit Deck", route: { name: "changes" }, simple: true, badge: "changes", icon: "⇄" },
      { label: "Graph", route: { name: "graph" }, icon: "⋈" },
      { label: "Everything", route: { name: "knowledge" }, simple: true, icon: "☰" },
      { label: "Your customers", route: { name: "customers" }, simple: true, needs: "work_for_customers", icon: "☺" },
    ],
  },
  {
    id: "tools",
    label: "Tools",
    items: [
      { label: "Connected tools", route: { name: "connections" }, simple: true, icon: "▣" },
      { label: "Store", route: { name: "store" }, simple: true, icon: "▦" },
      { label: "Portals", route: { name: "portals" }, icon: "◩" },
      { label: "Reports", route: { name: "reports" }, simple: true, icon: "▥" },
    ],
  },
  {
    id: "knowledge",
    label: "Knowledge",
    items: [
      { label: "Conflicting truths", route: { name: "conflicts" }, icon: "≠" },
      { label: "What was learned", route: { name: "learned", tab: "patterns" }, badge: "learned", icon: "✎" },
      { label: "Autonomy", route: { name: "autonomy" }, needs: "approve_change", icon: "⚙" },
    ],
  },
  {
    id: "organisation",
    label: "Organisation",
    items: [
      { label: "People", route: { name: "people" }, needs: "change_policy", icon: "♟" },
      { label: "Rules", route: { name: "rules" }, needs: "change_policy", icon: "§" },
      { label: "AI models", route: { name: "models" }, simple: true, icon: "◈" },
      { label: "Keys and secrets", route: { name: "keys" }, simple: true, icon: "⚿" },
      { label: "AI usage", route: { name: "usage" }, icon: "∑" },
      { label: "What was sent", route: { name: "sent" }, icon: "✉" },
      { label: "Your view", route: { name: "view" }, simple: true, icon: "◐" },
      { label: "Sign-in security", route: { name: "security" }, icon: "⛨" },
      { label: "Settings", route: { name: "settings" }, simple: true, icon: "⚙" },
      { label: "Simulator", route: { name: "simulator" }, dev: true, icon: "⚗" },
    ],
  },
];
