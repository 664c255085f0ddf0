// Files to and from the platform: uploads, imports, downloads saved for the
// person, and file blobs shown in the page.
import { ApiError } from "./ApiError";
import { withOperatorQuery } from "./attribution";
import { errorFromResponse } from "./errorMapping";
import { jsonRequest, rawRequest } from "./request";

function fileHeaders(file: File): Record<string, string> {
  return { "Content-Type": file.type || "application/octet-stream", "X-File-Name": encodeURIComponent(file.name) };
}

export function upload<T = unknown>(file: File): Promise<T> {
  return jsonRequest<T>(withOperatorQuery("/files"), { method: "POST", body: file, headers: fileHeaders(file) });
}

/** POST /sources/{source}/{step}?kind={kind} with the file's bytes. */
export function importFile<T = unknown>(
  source: string,
  step: "import" | "import/preview",
  file: File,
  kind: string,
  extraHeaders: Record<string, string> = {},
  extraQuery = "",
): Promise<T> {
  const path = `/sources/${encodeURIComponent(source)}/${step}?kind=${encodeURIComponent(kind)}${extraQuery}`;
  return jsonRequest<T>(withOperatorQuery(path), {
    method: "POST",
    body: file,
    headers: { ...fileHeaders(file), ...extraHeaders },
  });
}

async function downloadError(response: Response): Promise<ApiError> {
  let message = "";
  try {
    const detail = (await response.json())?.detail;
    if (typeof detail === "string") message = detail;
    else if (detail && typeof detail === "object" && "message" in detail) message = String(detail.message);
    else if (detail !== undefined) message = JSON.stringify(detail);
  } catch {
    message = "";
  }
  return new ApiError(response.status, message || response.statusText || `HTTP ${response.status}`);
}

export interface DownloadOptions {
  method?: string;
  body?: unknown;
}

/** Fetches the answer and saves it for the person under `fileName`. */
export async function download(path: string, fileName: string, options: DownloadOptions = {}): Promise<void> {
  const response = await rawRequest(path, {
    method: options.method ?? "GET",
    body: options.body === undefined ? undefined : JSON.stringify(options.body),
  });
  if (!response.ok) throw await downloadError(response);
  const url = URL.createObjectURL(await response.blob());
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.rel = "noopener";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

/** The title as a file name: only letters, digits, "_", " " and "-", at most 60. */
export function wordFileName(title: string): string {
  const kept = title.replace(/[^\p{L}\p{N}_ -]/gu, "").slice(0, 60);
  return `${kept || "Vostrelane"}.docx`;
}

export const reviewFileName = (caseId: string, extension: "pdf" | "md") =>
  `incident-review-${caseId.slice(0, 8)}.${extension}`;

export const serviceReportFileName = (days: number, extension: "pdf" | "md") => `service-report-${days}d.${extension}`;

const blobs = new Map<string, Promise<string>>();

/** A local object URL for a platform file, fetched once per page life. */
export function fileBlob(pathOrId: string): Promise<string> {
  const path = pathOrId.startsWith("/")
    ? pathOrId.replace(/^\/api(?=\/)/, "")
    : `/files/${encodeURIComponent(pathOrId)}`;
  const cached = blobs.get(path);
  if (cached) return cached;
  const loading = (async () => {
    const response = await rawRequest(path, { method: "GET" });
    if (!response.ok) throw await errorFromResponse(response);
    return URL.createObjectURL(await response.blob());
  })();
  blobs.set(path, loading);
  loading.catch(() => blobs.delete(path));
  return loading;
}
