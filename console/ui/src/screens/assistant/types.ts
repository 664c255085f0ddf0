// The conversation as the console keeps it: person turns, assistant turns, and what came with them.

export type FileRecord = { id: string; name: string; kind: string; media_type: string; size?: number };

export type CallState = "running" | "done" | "failed" | "refused" | "proposed";

export type ToolCall = {
  id: string;
  tool: string;
  label: string;
  state: CallState;
  args?: Record<string, unknown>;
  summary?: string;
  ms?: number;
};

export type Basis = {
  grounded: boolean;
  looked_at: { says: string }[];
  not_known: string[];
  refused: string[];
  as_of?: string;
};

export type Impact = {
  says?: string;
  precedent?: string[];
  not_known?: string[];
  can_undo?: boolean;
  undo?: string | null;
  draft?: boolean;
  read_back?: boolean;
};

export type ProposalState = "open" | "busy" | "done" | "dismissed";

export type Proposal = {
  id: string;
  kind?: string;
  summary: string;
  why?: string;
  impact?: Impact;
  state: ProposalState;
  result?: string;
};

export type Question = { id: string; says: string; why_asked: string; case_id?: string | null; kind?: string; attribute?: string | null };

export type Document = { id: string; name: string; kind: string; media_type: string; export?: string };

export type UiEntry = { screen: string; id?: string | null; focus?: string | null };

export type PersonTurn = { id: string; role: "person"; text: string; at: string; files: FileRecord[]; edited?: boolean };

export type AssistantTurn = {
  id: string;
  role: "assistant";
  text: string;
  at: string;
  steps: string[];
  calls: ToolCall[];
  basis?: Basis | null;
  asking: Question[];
  proposals: Proposal[];
  moved: string[];
  documents: Document[];
  failed?: boolean;
};

export type Turn = PersonTurn | AssistantTurn;

export type FinalAnswer = {
  reply: string;
  steps?: string[];
  calls?: ToolCall[];
  basis?: Basis | null;
  asking?: Question[];
  proposals?: Omit<Proposal, "state">[];
  documents?: Document[];
  ui?: UiEntry[];
};

export type ConfirmResult = { kind?: string; sent?: boolean; why?: string | null };
