// The security overview as GET /security/overview answers it.
export interface SecurityCase {
  case_id: string;
  finding_id: string;
  title: string;
  severity: string;
  says: string;
  status: "open" | "resolved" | string;
  contained: boolean;
  containment: string | null;
  change_id: string | null;
  source_address: string | null;
  target_address: string | null;
  source_is?: string | null;
  device?: { id: string; name: string | null } | null;
  tool: string | null;
  opened_at: string;
  resolved_at: string | null;
}

export interface Finding {
  finding_id: string;
  case_id: string | null;
  title: string;
  severity: string;
  open: boolean;
  status: string;
  source_address: string | null;
  source_is: string | null;
  target_address: string | null;
  device: { id: string; name: string | null } | null;
  tool: string | null;
  first_seen: string;
  last_said: string;
}

export interface PostureDevice {
  device: string;
  device_id: string;
  address: string | null;
  says: string;
  high: number;
  checked_at: string;
  read: number;
  findings: { rule: string; item: string; severity: string; says: string; fix: string | null }[];
}

export interface Containment {
  change_id: string;
  finding_id?: string | null;
  operation: string;
  address: string;
  reason: string;
  where: string;
  state: string;
  says: string;
  ends_at: string | null;
  asked_by: string | null;
}

export interface SecurityOverview {
  counts: {
    open_cases: number; open_findings: number; serious: number; weak_spots: number; weak_spots_high: number;
    in_force: number; waiting: number; tools: number; devices_checked: number; devices_clean: number;
  };
  cases: SecurityCase[];
  findings: Finding[];
  by_severity: { severity: string; open: number }[];
  tools: { source_id: string; name: string; records: number; last_at: string | null; quiet: boolean }[];
  rules: { case_severities: string[]; contain_severities: string[]; hours: number };
  settings: { edge: string | null; propose_blocks: boolean; own_networks: string[] };
  posture: PostureDevice[];
  containment: Containment[];
}
