// The shapes of the platform's answers about kinds, things, views and actions.
import type { Tone } from "../../shared/types/tone";

export type ColumnType = "text" | "number" | "money" | "time" | "status" | "link";

export type ListColumn = { path: string; label: string; type: ColumnType; priority: number };

export type Cell = { value: unknown; contested?: boolean; link?: string | null };

export type ListRow = { id: string; name: string; tone: Tone; disputed: boolean; cells: Record<string, Cell> };

export type Rows = {
  view: { label: string; plural: string; says: string; columns: ListColumn[]; status: { attr: string } | null };
  rows: ListRow[];
  total: number;
  page: number;
  pages: number;
  size: number;
  truncated: boolean;
};

export type Operator = "=" | "!=" | "contains" | ">" | "<" | "set" | "unset";

export type ViewFilter = { attr: string; op: Operator; value: string };

export type SavedView = {
  id: string;
  kind: string;
  name: string;
  filter: ViewFilter[];
  sort?: { attr: string; dir: "asc" | "desc" };
  columns?: string[];
  text?: string;
  layout?: "table" | "board";
  group?: string;
};

export type Views = { mine: SavedView[]; shared: SavedView[] };

export type CatalogKind = {
  kind: string;
  plural: string;
  count: number;
  pack: string | null;
  says: string;
  declared: boolean;
};

export type Tool = { tool: string; at: string | null };

export type Thing = {
  id: string;
  kind: string;
  name: string;
  status: { value: string; tone: Tone } | null;
  view: { label: string; plural: string };
  first_seen: string | null;
  details: { attribute: string; label: string; value: unknown; contested: boolean; others: string[]; tools: Tool[] }[];
  disputes: { attribute: string; why: string }[];
  links_out: ThingLink[];
  links_in: ThingLink[];
  history: { at: string; tool: string; record: string }[];
  changes: { id: string; says: string; status: string; at: string }[];
  known_as: { tool: string | null; alias: string; kind: string }[];
};

export type ThingLink = { says: string; id: string; name: string; kind: string | null; contested: boolean; tools: string[] };

export type FormField = {
  name: string;
  label: string;
  type: "choice" | "number" | "text";
  choices?: string[];
  required?: boolean;
  default?: unknown;
  hint?: string;
  help?: string;
};

export type KindAction = {
  action: string;
  label: string;
  enabled: boolean;
  disabled_why: string | null;
  says: string;
  form: FormField[];
};

export type KindActions = { actions: KindAction[]; create: KindAction[] };

export type Preview = {
  hash: string;
  summary: string;
  risk: string;
  undo: string | null;
  args: Record<string, unknown>;
  reach: { says: string; draft: boolean; not_known: string[] } | null;
  confirm_here: boolean;
  next: string | null;
};

export type ActResult = { made: "change"; change_id: string } | { made?: undefined; summary?: string; outcome?: string };
