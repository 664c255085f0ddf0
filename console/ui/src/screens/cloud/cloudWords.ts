// The cloud space's words and rules, apart from the page so they can be tested.
import { humanise, pluralCount } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";
import type { CloudField, CloudOverview, CloudTemplate, FormValue, SetupState } from "./types";

export const SETUP_STATES: Record<SetupState, { label: string; tone: Tone }> = {
  drifted: { label: "Changed by hand", tone: "major" },
  waiting: { label: "Waiting for approval", tone: "minor" },
  live: { label: "Live", tone: "ok" },
  not_live: { label: "Not applied", tone: "neutral" },
};

export const setupState = (state: string) => SETUP_STATES[state as SetupState] ?? { label: humanise(state), tone: "neutral" as Tone };

const PROVIDERS: Record<string, string> = {
  aws: "AWS", azure: "Azure", azurerm: "Azure", google: "Google Cloud", terraform: "Built in", builtin: "Built in",
};

export function providerName(provider: string | null | undefined): string {
  if (!provider) return "No cloud needed";
  return PROVIDERS[provider] ?? humanise(provider);
}

export function cloudHeadline(data: CloudOverview | undefined): string {
  if (!data) return "Cloud";
  const c = data.counts;
  if (c.drifted) return `${pluralCount(c.drifted, "setup")} changed outside the platform`;
  if (c.waiting) return `${pluralCount(c.waiting, "change")} waiting for approval`;
  if (c.live) return `${pluralCount(c.live, "cloud setup")} live`;
  if (c.resources) return `${pluralCount(c.resources, "resource")} in your cloud, ${c.unmanaged} not managed here`;
  return "Nothing is set up in a cloud yet";
}

export function cloudHealth(data: CloudOverview | undefined): { label: string; tone: Tone } {
  return data && (data.counts.drifted || data.counts.waiting) ? { label: "Needs you", tone: "major" } : { label: "All good", tone: "ok" };
}

/** The resource type in plain words: no provider prefix, Azure's namespace dropped, slashes as spaces. */
export function plainType(type: string): string {
  let rest = type.replace(/^(aws|azurerm|google)_/, "");
  if (rest === type && /^Microsoft\.[^/]+\//.test(type)) rest = type.replace(/^Microsoft\.[^/]+\//, "");
  return humanise(rest.replace(/\//g, " "));
}

export const SETUP_NAME = /^[a-z][a-z0-9-]{1,40}$/;
/** What typing a name keeps: lower-cased as typed. */
export const typedName = (text: string) => text.toLowerCase();
export const isSetupName = (name: string) => SETUP_NAME.test(name);

export function initialForm(template: CloudTemplate, existing?: Record<string, FormValue>): Record<string, string> {
  const out: Record<string, string> = {};
  for (const f of template.fields) {
    const held = existing?.[f.name];
    if (held !== undefined && held !== null) out[f.name] = String(held);
    else out[f.name] = f.type === "choice" ? (f.values?.[0] ?? "") : "";
  }
  return out;
}

/** The form's values as the platform takes them: numbers as numbers, empty optional ones left out. */
export function formValues(fields: CloudField[], typed: Record<string, string>): Record<string, FormValue> {
  const out: Record<string, FormValue> = {};
  for (const f of fields) {
    const text = (typed[f.name] ?? "").trim();
    if (!text) continue;
    out[f.name] = f.type === "number" && Number.isFinite(Number(text)) ? Number(text) : text;
  }
  return out;
}

export function canSendSetup(input: {
  name: string;
  template: CloudTemplate;
  account: string;
  typed: Record<string, string>;
}): boolean {
  if (!isSetupName(input.name)) return false;
  if (input.template.provider && !input.account) return false;
  return input.template.fields.every((f) => f.optional || (input.typed[f.name] ?? "").trim() !== "");
}

export const choiceLabel = (value: string) => (value === "true" ? "Yes" : value === "false" ? "No" : value);

export const CREDENTIALS: Record<"aws" | "azure", { name: string; label: string; secret: boolean }[]> = {
  aws: [
    { name: "AWS_ACCESS_KEY_ID", label: "Access key id", secret: false },
    { name: "AWS_SECRET_ACCESS_KEY", label: "Secret access key", secret: true },
  ],
  azure: [
    { name: "ARM_TENANT_ID", label: "Tenant id", secret: false },
    { name: "ARM_SUBSCRIPTION_ID", label: "Subscription id", secret: false },
    { name: "ARM_CLIENT_ID", label: "Application (client) id", secret: false },
    { name: "ARM_CLIENT_SECRET", label: "Client secret", secret: true },
  ],
};

export const splitList = (text: string) => text.split(",").map((s) => s.trim()).filter(Boolean);

/** Whether an account of one provider serves a template of another ("azure" and "azurerm" are one). */
export const same = (a: string | null | undefined, b: string | null | undefined) =>
  providerName(a) === providerName(b) && Boolean(a) === Boolean(b);
