// The shapes of the platform answers that the frame reads (only the fields it uses).
import type { CatalogKind, Views } from "./nav/buildSidebar";

export type Lens = { id: string; label: string; says: string };

export type Source = { name: string; label?: string; last_seen?: string | null; events_last_hour?: number };

export type Overview = {
  now?: string;
  patterns_waiting?: number;
  overlay_last_action?: string | null;
  sources?: Source[];
};

export type WorkCase = {
  id: string;
  title: string;
  status: string;
  about?: { id: string; name: string; kind: string } | null;
  opened_by?: string;
  opened_by_label?: string;
  opened_at?: string;
};

export type WorkCases = { rows: WorkCase[]; counts: { open: number; resolved: number }; total: number };

export type Change = { change_id: string; status: string };

export type Notification = {
  id: string;
  says: string;
  text: string;
  at: string;
  case_id?: string | null;
  read: boolean;
};

export type Watch = { id: string; says: string; case_id?: string | null };

export type Watches = { watches: Watch[]; notifications: Notification[]; unread?: number };

export type Question = {
  id: string;
  says: string;
  why_asked: string;
  case_id?: string | null;
  kind?: string;
  attribute?: string | null;
};

export type GatewayView = {
  tasks?: { task: string; plan?: { steps?: { model?: string | null; route?: string; why?: string }[] } }[];
};

export type FoundThings = { things: { id: string; kind: string; name: string; matched?: string | null }[] };

export type { CatalogKind, Views };
