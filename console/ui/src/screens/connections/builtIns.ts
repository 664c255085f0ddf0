// The built-in adapters: what each asks for and how its answers are sent.
import { parseLines, webhookSecret } from "./connectForm";

export interface Field {
  key: string;
  label: string;
  lines?: boolean;
  secret?: boolean;
  optional?: boolean;
  placeholder?: string;
}

export interface BuiltIn {
  id: string;
  kind: string;
  name: string;
  space: "network" | "security" | "cloud" | "business";
  about: string;
  fields: Field[];
  setup?: string[];
  /** Connected elsewhere: the screen this card opens instead of a connect page. */
  opens?: string;
  /** The body's config and secrets from what was typed. */
  send(values: Record<string, string>): { config: Record<string, unknown>; secrets: Record<string, string> };
}

const receiving = () => ({ config: {}, secrets: { webhook_secret: webhookSecret() } });

export const BUILT_INS: BuiltIn[] = [
  {
    id: "mikrotik", kind: "routeros", name: "MikroTik routers", space: "network",
    about: "Reads each router through its REST API with a read-only user.",
    fields: [
      { key: "targets", label: "Routers", lines: true },
      { key: "username", label: "Read-only user", placeholder: "vostrelane" },
      { key: "password", label: "Password", secret: true },
    ],
    setup: [
      "/user group add name=vostrelane-read policy=read,api,rest-api,!write,!policy,!sensitive",
      "Then: /user add name=vostrelane group=vostrelane-read password=<long random>",
    ],
    send: (v) => ({ config: { targets: parseLines(v.targets ?? "") }, secrets: { username: v.username ?? "", password: v.password ?? "" } }),
  },
  {
    id: "snmp", kind: "snmp", name: "Devices by SNMP", space: "network",
    about: "Reads switches, radios and power by SNMP v2c.",
    fields: [
      { key: "targets", label: "Devices", lines: true },
      { key: "community", label: "Community (v2c)", secret: true },
    ],
    send: (v) => ({ config: { targets: parseLines(v.targets ?? ""), version: "2c" }, secrets: { community: v.community ?? "" } }),
  },
  {
    id: "ocsf", kind: "ocsf", name: "A security tool (SIEM, EDR, SOC)", space: "security",
    about: "Your security tool posts its findings to an address of its own.", fields: [], send: receiving,
  },
  {
    id: "webhook", kind: "webhook", name: "Anything that can send JSON", space: "business",
    about: "Any tool that can post JSON sends its events to an address of its own.", fields: [], send: receiving,
  },
  {
    id: "splynx", kind: "splynx", name: "Splynx", space: "business",
    about: "Customers, services and routers from Splynx; tickets are written as drafts.",
    fields: [
      { key: "base_url", label: "Splynx address" },
      { key: "api_key", label: "API key", secret: true },
      { key: "api_secret", label: "API secret", secret: true },
    ],
    setup: ["In Splynx: Administration, API keys. Give Vostrelane its own key: read on customers, services, routers and administrators; read and write on support tickets only."],
    send: (v) => ({ config: { base_url: v.base_url ?? "", write_mode: "draft" }, secrets: { api_key: v.api_key ?? "", api_secret: v.api_secret ?? "" } }),
  },
  {
    id: "mcp", kind: "mcp", name: "A tool with its own MCP server", space: "business",
    about: "A tool reached through its own MCP server; a person decides what each of its tools may do.",
    fields: [
      { key: "url", label: "The server’s address" },
      { key: "server", label: "Its name" },
      { key: "token", label: "Token", secret: true, optional: true },
    ],
    send: (v) => ({ config: { url: v.url ?? "", server: v.server ?? "", write_mode: "draft" }, secrets: v.token ? { token: v.token } : ({} as Record<string, string>) }),
  },
  {
    id: "mailbox", kind: "mailbox", name: "A mailbox for suppliers", space: "business",
    about: "Reads suppliers' mail and drafts answers.",
    fields: [
      { key: "address", label: "The mailbox’s address" },
      { key: "imap_host", label: "IMAP server" },
      { key: "smtp_host", label: "SMTP server" },
      { key: "username", label: "Username" },
      { key: "password", label: "App password", secret: true },
    ],
    send: (v) => ({
      config: { transport: "imap", address: v.address ?? "", imap_host: v.imap_host ?? "", smtp_host: v.smtp_host ?? "" },
      secrets: { username: v.username ?? "", password: v.password ?? "" },
    }),
  },
  {
    id: "cloud", kind: "cloud_account", name: "An AWS or Azure account", space: "cloud",
    about: "Cloud accounts are connected in the cloud space, under Accounts.", fields: [],
    opens: "#/space/cloud/accounts", send: () => ({ config: {}, secrets: {} }),
  },
  {
    id: "file", kind: "file", name: "A file exported from a tool", space: "business",
    about: "Files are imported later, under Rules.", fields: [], send: () => ({ config: {}, secrets: {} }),
  },
];

export const RECEIVING_BUILT_INS = new Set(["ocsf", "webhook"]);
