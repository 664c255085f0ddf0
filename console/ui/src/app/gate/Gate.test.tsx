// The gate on the desktop: local_start's answer decides where requests go; and
// an account that cannot be loaded leaves the person a way on.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { jsonAnswer, scriptFetch, type Sent } from "../../shared/api/testing";
import { dropAccount } from "../../shared/session/accountStore";
import { resetSessionStoreForTests } from "../../shared/session/sessionStore";
import { setLocalAddress } from "../../shared/session/server";
import { placeholderScreens } from "../placeholders";
import { Gate } from "./Gate";

const CONFIG = { required: true, setup: false, local_setup: true, signup: false, methods: ["password"], verify_email: false, mail: false, organisation: false };

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  resetSessionStoreForTests();
  dropAccount();
  setLocalAddress(null);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  delete window.__VOSTRELANE_IPC__;
});

describe("the gate on the desktop", () => {
  it.each([
    ["no-runtime", "http://localhost:8000/api/auth/config"],
    ["http://127.0.0.1:8123/", "http://127.0.0.1:8123/api/auth/config"],
  ])("when local_start answers %j it asks %s", async (answer, url) => {
    window.__VOSTRELANE_IPC__ = {
      invoke: vi.fn(() => (answer === "no-runtime" ? Promise.reject(answer) : Promise.resolve(answer))),
    };
    const sent = scriptFetch(jsonAnswer(200, CONFIG));
    render(<Gate screens={placeholderScreens} />);
    await screen.findByRole("heading", { name: "Welcome back" });
    expect(window.__VOSTRELANE_IPC__.invoke).toHaveBeenCalledWith("local_start", undefined);
    expect(sent[0].url).toBe(url);
    expect(sent[0].headers.get("x-vostrelane-surface")).toBe("desktop");
  });
});

describe("an account the server refuses to load", () => {
  const SESSION = { token: "t-1", person: "Lwazi", username: "lwazi@isp.example", mfa_required: false, must_change_password: false };
  const ACCOUNT = { person: "Lwazi", username: "lwazi@isp.example", may: [], mfa: { required: false, enrolled: false, passkeys: 0 } };

  it.each([
    [403, "Not allowed", "This account is suspended."],
    [422, "Not done", "The account record is incomplete."],
    [503, "The server could not do this", "The account store is starting."],
  ])("after a %i, offers Try again and Sign out", async (status, title, text) => {
    sessionStorage.setItem("vostrelane.session", JSON.stringify(SESSION));
    let refusals = 1;
    const answer = (sent: Sent) => {
      if (sent.url.endsWith("/auth/config")) return jsonAnswer(200, CONFIG);
      if (sent.url.endsWith("/auth/me")) return refusals-- > 0 ? jsonAnswer(status, { detail: text }) : jsonAnswer(200, ACCOUNT);
      return new Response(null, { status: 204 });
    };
    const sent = scriptFetch(...Array(8).fill(answer));
    render(<Gate screens={placeholderScreens} />);
    const notice = await screen.findByRole("alert");
    expect(notice.textContent).toBe(title + text);
    expect(screen.queryByRole("button", { name: "Retry" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await vi.waitFor(() => expect(sent.filter((s) => s.url.endsWith("/auth/me"))).toHaveLength(2));
    await vi.waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });

  it("signs out from there, forgetting the kept session", async () => {
    sessionStorage.setItem("vostrelane.session", JSON.stringify(SESSION));
    const answer = (sent: Sent) => {
      if (sent.url.endsWith("/auth/config")) return jsonAnswer(200, CONFIG);
      if (sent.url.endsWith("/auth/me")) return jsonAnswer(403, { detail: "This account is suspended." });
      return new Response(null, { status: 204 });
    };
    const sent = scriptFetch(...Array(6).fill(answer));
    render(<Gate screens={placeholderScreens} />);
    fireEvent.click(await screen.findByRole("button", { name: "Sign out" }));
    await screen.findByRole("heading", { name: "Welcome back" });
    expect(screen.getByRole("alert").textContent).toBe("You signed out.");
    expect(sessionStorage.getItem("vostrelane.session")).toBeNull();
    expect(sent.some((s) => s.url.endsWith("/auth/sign-out") && s.method === "POST")).toBe(true);
  });
});
