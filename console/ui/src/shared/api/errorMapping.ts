// Turns a failed answer (status outside 200-299) into an ApiError.
import { ApiError } from "./ApiError";
import { GATEWAY_MESSAGE, WEB_PAGE_MESSAGE, isJson } from "./connectionTexts";

export async function errorFromResponse(response: Response): Promise<ApiError> {
  const { status } = response;
  if (!isJson(response)) {
    if (status >= 502 && status <= 504) return new ApiError(status, GATEWAY_MESSAGE, "gateway");
    if (status === 404 || status === 405 || status === 200) return new ApiError(status, WEB_PAGE_MESSAGE, "not_vostrelane");
    return new ApiError(status, `The server answered ${status} ${response.statusText}`.trim(), "http");
  }
  let message = "";
  let code: string | undefined;
  let data: Record<string, unknown> | undefined;
  try {
    const body = await response.json();
    const detail = body && typeof body === "object" ? (body as { detail?: unknown }).detail : undefined;
    if (typeof detail === "string") {
      message = detail;
    } else if (detail && typeof detail === "object" && !Array.isArray(detail) && "message" in detail) {
      const fields = detail as Record<string, unknown>;
      message = String(fields.message ?? "");
      code = typeof fields.code === "string" ? fields.code : undefined;
      data = fields;
    } else {
      message = JSON.stringify(detail) ?? "";
    }
  } catch {
    message = response.statusText;
  }
  return new ApiError(status, message || `HTTP ${status}`, code, data);
}
