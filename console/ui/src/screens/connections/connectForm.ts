// The connect page's rules: router lines, the name for it here, a webhook's secret.

export interface Target {
  address: string;
  label?: string;
}

/** Non-empty trimmed lines; each line's first word is the address, the rest its label. */
export function parseLines(text: string): Target[] {
  return text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter(Boolean)
    .map((line) => {
      const [address, ...rest] = line.split(/\s+/);
      const label = rest.join(" ");
      return label ? { address, label } : { address };
    });
}

/** The name typed, lower-cased as it is shown and sent. */
export const normaliseName = (name: string) => name.trim().toLowerCase();

/** A letter or digit first, then letters, digits or dashes; at least two characters. */
export const nameIsValid = (name: string) => /^[a-z0-9][a-z0-9-]+$/.test(normaliseName(name));

/** 24 random bytes as 48 lowercase hexadecimal characters. */
export function webhookSecret(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(24));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}
