// The request layer: error mapping, headers, 401s, operator attribution, step-up, encoded paths.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearSession, getSession, resetSessionStoreForTests, setSession, signOutReason } from "../session/sessionStore";
import { pendingStepUp } from "../session/stepUp";
import { ApiError } from "./ApiError";
import { api } from "./client";
import { create, read, remove } from "./request";
import { htmlAnswer, jsonAnswer, scriptFetch } from "./testing";

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  resetSessionStoreForTests();
});
afterEach(() => vi.unstubAllGlobals());

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  try {
    await promise;
  } catch (error) {
    expect(error).toBeInstanceOf(ApiError);
    return error as ApiError;
  }
  throw new Error("the request did not fail");
}

describe("error mapping", () => {
  it.each([
    ["detail text", jsonAnswer(409, { detail: "Someone changed it." }), 409, "Someone changed it.", undefined],
    ["detail object", jsonAnswer(400, { detail: { message: "Pick one.", code: "choose_workspace", workspaces: [] } }), 400, "Pick one.", "choose_workspace"],
    ["validation list", jsonAnswer(422, { detail: [{ loc: ["body", "x"], msg: "required" }] }), 422, '[{"loc":["body","x"],"msg":"required"}]', undefined],
    ["empty detail", jsonAnswer(500, { detail: "" }), 500, "HTTP 500", undefined],
    ["unreadable JSON", new Response("{", { status: 500, statusText: "Internal Server Error", headers: { "content-type": "application/json" } }), 500, "Internal Server Error", undefined],
    ["HTML 404", htmlAnswer(404), 404, "That address answers with a web page, not Vostrelane. Check the address (your administrator has it).", "not_vostrelane"],
    ["HTML 503", htmlAnswer(503), 503, "The address answered, but the Vostrelane service behind it is not running right now. Try again shortly, or tell its administrator.", "gateway"],
    ["HTML 418", htmlAnswer(418, "I'm a teapot"), 418, "The server answered 418 I'm a teapot", "http"],
  ])("%s", async (_, answer, status, message, code) => {
    scriptFetch(answer);
    const error = await failure(read("/things"));
    expect([error.status, error.message, error.code]).toEqual([status, message, code]);
  });

  it("keeps the whole detail object as data", async () => {
    scriptFetch(jsonAnswer(400, { detail: { message: "Pick one.", code: "choose_workspace", workspaces: [{ name: "A" }] } }));
    const error = await failure(read("/x"));
    expect(error.data).toEqual({ message: "Pick one.", code: "choose_workspace", workspaces: [{ name: "A" }] });
  });

  it("says the server cannot be reached, with the browser's reason unless it is the generic one", async () => {
    scriptFetch(new TypeError("Failed to fetch"), new TypeError("net::ERR_NAME_NOT_RESOLVED"));
    const first = await failure(read("/health"));
    expect([first.status, first.code, first.message]).toEqual([
      0,
      "unreachable",
      "No Vostrelane answers at that address. Check the address (its administrator has it) and your connection.",
    ]);
    expect((await failure(read("/health"))).message).toMatch(/connection\. \(net::ERR_NAME_NOT_RESOLVED\)$/);
  });

  it("passes a cancelled request on unchanged", async () => {
    scriptFetch(new DOMException("aborted", "AbortError"));
    await expect(read("/x")).rejects.toMatchObject({ name: "AbortError" });
  });

  it("refuses a good answer that is not JSON", async () => {
    scriptFetch(new Response("<html>", { status: 200, headers: { "content-type": "text/html" } }));
    expect((await failure(read("/x"))).code).toBe("not_vostrelane");
  });

  it("takes an empty 204 as done for a write whose answer is ignored, not for a read", async () => {
    scriptFetch(new Response(null, { status: 204 }), new Response(null, { status: 204 }));
    await expect(api.signOut()).resolves.toBeUndefined();
    expect((await failure(read("/x"))).code).toBe("not_vostrelane");
  });
});

describe("headers and the session", () => {
  it("sends the surface, the JSON type and the token", async () => {
    setSession({ token: "t0k" });
    const sent = scriptFetch(jsonAnswer(200, {}));
    await read("/console/overview");
    expect(sent[0].url).toBe("/api/console/overview");
    expect(sent[0].headers.get("authorization")).toBe("Bearer t0k");
    expect(sent[0].headers.get("x-vostrelane-surface")).toBe("web");
    expect(sent[0].headers.get("content-type")).toBe("application/json");
  });

  it.each([
    ["/console/overview", true],
    ["/auth/me", true],
    ["/auth/sign-in", false],
    ["/auth/mfa", false],
    ["/auth/reauth", false],
    ["/auth/passkey/reauth", false],
  ])("a 401 from %s ends the session: %s", async (path, ends) => {
    setSession({ token: "t0k" });
    scriptFetch(jsonAnswer(401, { detail: "Wrong password." }));
    await failure(create(path, {}));
    expect(getSession() === null).toBe(ends);
    expect(signOutReason()).toBe(ends ? "Your session has ended. Sign in again." : null);
  });
});

describe("operator attribution", () => {
  beforeEach(() => localStorage.setItem("vostrelane.operator", "  Thandi M "));

  it.each([
    ["/console/cases?hours=72", "/api/console/cases?hours=72&by=Thandi%20M"],
    ["/console/overview", "/api/console/overview?by=Thandi%20M"],
    ["/org/lens?by=Sipho", "/api/org/lens?by=Sipho"],
  ])("a read of %s goes to %s", async (path, url) => {
    const sent = scriptFetch(jsonAnswer(200, {}));
    await read(path);
    expect(sent[0].url).toBe(url);
  });

  it("adds by to plain object bodies only, and to deletes", async () => {
    const sent = scriptFetch(...Array.from({ length: 4 }, () => jsonAnswer(200, {})));
    await create("/a", { x: 1 });
    await create("/b", [1, 2]);
    await create("/c");
    await remove("/views/v 1");
    expect(sent.map((s) => s.body)).toEqual([{ x: 1, by: "Thandi M" }, [1, 2], undefined, undefined]);
    expect(sent[3].url).toBe("/api/views/v 1?by=Thandi%20M");
  });

  it("adds nothing once someone is signed in", async () => {
    setSession({ token: "t" });
    const sent = scriptFetch(jsonAnswer(200, {}), jsonAnswer(200, {}));
    await read("/console/overview");
    await create("/a", { x: 1 });
    expect([sent[0].url, sent[1].body]).toEqual(["/api/console/overview", { x: 1 }]);
  });
});

describe("step-up", () => {
  const refusal = () => jsonAnswer(403, { detail: { message: "Confirm it is you.", code: "step_up_required" } });

  it("repeats the request once after the person confirmed", async () => {
    const sent = scriptFetch(refusal(), jsonAnswer(200, { done: true }));
    const result = create("/inlay/changes/c1/approve", { note: "ok" });
    await vi.waitFor(() => expect(pendingStepUp()?.message).toBe("Confirm it is you."));
    pendingStepUp()!.confirm();
    await expect(result).resolves.toEqual({ done: true });
    expect(sent.map((s) => s.body)).toEqual([{ note: "ok" }, { note: "ok" }]);
  });

  it("raises a second refusal instead of asking again", async () => {
    scriptFetch(refusal(), refusal());
    const result = failure(create("/x", {}));
    await vi.waitFor(() => expect(pendingStepUp()).not.toBeNull());
    pendingStepUp()!.confirm();
    expect((await result).code).toBe("step_up_required");
    expect(pendingStepUp()).toBeNull();
  });

  it("a cancel fails the request; a newer request replaces a waiting one", async () => {
    scriptFetch(refusal(), refusal());
    const first = failure(create("/one", {}));
    await vi.waitFor(() => expect(pendingStepUp()).not.toBeNull());
    const second = failure(create("/two", {}));
    expect((await first).message).toBe("Replaced by a newer request.");
    await vi.waitFor(() => expect(pendingStepUp()).not.toBeNull());
    pendingStepUp()!.cancel();
    expect((await second).message).toBe("Not confirmed: nothing was changed.");
  });
});

describe("paths", () => {
  it("encodes placeholders and query values", async () => {
    const sent = scriptFetch(jsonAnswer(200, {}), jsonAnswer(200, {}), jsonAnswer(200, {}));
    await api.case("a/b?c");
    await api.search("fibre & radio #2");
    await api.accountAct("o'neil@x.co", "reset password");
    expect(sent.map((s) => s.url)).toEqual([
      "/api/console/cases/a%2Fb%3Fc",
      "/api/console/search?q=fibre+%26+radio+%232",
      "/api/auth/accounts/o'neil%40x.co/reset%20password",
    ]);
  });

  it("clears the session without a reason when asked", () => {
    setSession({ token: "t" });
    clearSession();
    expect([getSession(), signOutReason()]).toEqual([null, null]);
  });
});
