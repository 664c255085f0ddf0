// Which files a message may carry: at most six, each at most 10 MB, of the accepted kinds.
export const MAX_FILES = 6;
export const MAX_FILE_BYTES = 10 * 1024 * 1024;

const TYPES = new Set(["image/png", "image/jpeg", "image/gif", "image/webp", "application/pdf", "text/plain", "text/csv"]);
const EXTENSIONS = new Set([
  "log", "txt", "csv", "json", "conf", "rsc", "docx", "odt", "rtf", "xlsx", "xls", "ods", "pptx", "ppt", "odp",
]);

export const ACCEPT = [...TYPES, ...[...EXTENSIONS].map((e) => `.${e}`)].join(",");

/** Why a file cannot be attached, or null when it can. */
export function refusal(file: { name: string; type: string; size: number }, alreadyAttached: number): string | null {
  if (alreadyAttached >= MAX_FILES) return `At most ${MAX_FILES} files in one message.`;
  if (file.size > MAX_FILE_BYTES) return "A file is at most 10 MB.";
  const extension = file.name.includes(".") ? file.name.split(".").pop()!.toLowerCase() : "";
  if (!TYPES.has(file.type.split(";")[0]) && !EXTENSIONS.has(extension)) {
    return "Attach a picture (PNG, JPEG, GIF or WebP), a PDF, plain text, CSV or a log.";
  }
  return null;
}
