// What the sign-in routes answer and GET /auth/me describes: the session and the account.

export interface Workspace {
  name: string;
  kind?: string;
  [field: string]: unknown;
}

/** Stored as it came from the platform; these are the fields the page reads. */
export interface Session {
  token: string;
  person?: string;
  username?: string;
  mfa_required?: boolean;
  must_change_password?: boolean;
  workspace?: Workspace | null;
  [field: string]: unknown;
}

export type Ability =
  | "change_policy"
  | "approve_change"
  | "request_change"
  | "change_setting"
  | "approve_recipe"
  | "work_for_customers"
  | "use_mcp"
  | "view_usage";

export interface Account {
  person: string;
  username: string;
  label?: string;
  has_password: boolean;
  may: { ability: string; [field: string]: unknown }[];
  mfa: { required: boolean; enrolled: boolean; enrolled_at?: string | null; recovery_codes_left?: number; passkeys: number };
  [field: string]: unknown;
}

/** GET /auth/config: how this server lets people in. */
export interface AuthConfig {
  required: boolean;
  setup: boolean;
  local_setup: boolean;
  signup: boolean;
  methods: string[];
  verify_email: boolean;
  mail: boolean;
  organisation: boolean;
  [field: string]: unknown;
}
