// The sign-in screen's flows that the browser tests do not walk: email codes, missing mail, the organisation.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { jsonAnswer, scriptFetch } from "../../shared/api/testing";
import { getSession, resetSessionStoreForTests } from "../../shared/session/sessionStore";
import type { AuthConfig } from "../../shared/types/session";
import { SignInScreen } from "./SignInScreen";

const PASSWORD = "correct horse battery staple";
const config = (fields: Partial<AuthConfig>): AuthConfig => ({
  required: true, setup: false, local_setup: false, signup: true, methods: ["password"],
  verify_email: false, mail: true, organisation: false, ...fields,
});

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  resetSessionStoreForTests();
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function show(cfg: AuthConfig) {
  render(<SignInScreen config={cfg} onChangeServer={vi.fn()} onLostWayIn={vi.fn()} onInvited={vi.fn()} />);
}
const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

describe("sign-in screen", () => {
  it("proves the email with a code before creating the account", async () => {
    const sent = scriptFetch(
      jsonAnswer(200, { sent: true }),
      jsonAnswer(200, { proof: "p-1" }),
      jsonAnswer(201, { username: "lwazi@isp.example" }),
      jsonAnswer(200, { token: "t-1", person: "Lwazi", workspace: { name: "Lwazi's workspace", kind: "personal" } }),
    );
    show(config({ verify_email: true }));
    fireEvent.click(screen.getByRole("tab", { name: "Create account" }));
    expect(screen.getByRole("heading").textContent).toBe("Create your account");
    type("Your name", "Lwazi");
    type("Email", "lwazi@isp.example");
    type("Password", PASSWORD);
    fireEvent.click(screen.getByRole("button", { name: "Send me a code" }));
    await screen.findByLabelText("The six digits we sent you");
    expect(screen.getByText("Sent to lwazi@isp.example. It works for 10 minutes.")).toBeTruthy();
    const confirm = screen.getByRole("button", { name: "Confirm and create account" }) as HTMLButtonElement;
    type("The six digits we sent you", "12345");
    expect(confirm.disabled).toBe(true);
    type("The six digits we sent you", "123456");
    fireEvent.click(confirm);
    await vi.waitFor(() => expect(getSession()?.token).toBe("t-1"));
    expect(sent.map((s) => [s.url, s.body])).toEqual([
      ["/api/auth/email/start", { email: "lwazi@isp.example" }],
      ["/api/auth/email/confirm", { email: "lwazi@isp.example", code: "123456" }],
      ["/api/auth/sign-up", { email: "lwazi@isp.example", person: "Lwazi", password: PASSWORD, email_proof: "p-1" }],
      ["/api/auth/sign-in", { username: "lwazi@isp.example", password: PASSWORD, surface: "web" }],
    ]);
    expect(localStorage.getItem("vostrelane.organisation")).toBe("Lwazi's workspace");
  });

  it("cannot send a code when the server has no mail", () => {
    show(config({ verify_email: true, mail: false }));
    fireEvent.click(screen.getByRole("tab", { name: "Create account" }));
    expect(screen.getByText("This server cannot send you a code yet: its operator has to set up mail. Ask them, or use an invitation.")).toBeTruthy();
    type("Your name", "Lwazi");
    type("Email", "lwazi@isp.example");
    type("Password", PASSWORD);
    expect((screen.getByRole("button", { name: "Send me a code" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("names the organisation when asked to, pre-filled from the last one", async () => {
    localStorage.setItem("vostrelane.organisation", "Vostrelane");
    const sent = scriptFetch(jsonAnswer(200, { token: "t-2", workspace: { name: "Vostrelane" } }));
    show(config({ signup: false, organisation: true }));
    expect(screen.getByText("Accounts on this server are made by its administrator.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Sign in to a particular organisation" }));
    expect((screen.getByLabelText("Organisation") as HTMLInputElement).value).toBe("Vostrelane");
    type("Email", "sipho@isp.example");
    type("Password", "x");
    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
    await vi.waitFor(() => expect(getSession()?.token).toBe("t-2"));
    expect(sent[0].body).toEqual({ username: "sipho@isp.example", password: "x", surface: "web", organisation: "Vostrelane" });
  });
});

describe("passkey sign-in", () => {
  it("aborts the background passkey request before the button's own", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const signals: AbortSignal[] = [];
    const get = vi.fn((request: { signal: AbortSignal }) => {
      signals.push(request.signal);
      return new Promise<never>((_, reject) => request.signal.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError"))));
    });
    vi.stubGlobal("PublicKeyCredential", class {});
    Object.defineProperty(navigator, "credentials", { configurable: true, value: { create: vi.fn(), get } });
    const options = { challenge_id: "c", options: { challenge: "AQID", rpId: "localhost" } };
    scriptFetch(jsonAnswer(200, options), jsonAnswer(200, options));
    try {
      show(config({ methods: ["password", "passkey"] }));
      await vi.advanceTimersByTimeAsync(400);
      await vi.waitFor(() => expect(get).toHaveBeenCalledTimes(1));
      expect(get.mock.calls[0][0]).toMatchObject({ mediation: "conditional" });
      fireEvent.click(screen.getByRole("button", { name: "Sign in with a passkey" }));
      expect(signals[0].aborted).toBe(true);
      await vi.waitFor(() => expect(get).toHaveBeenCalledTimes(2));
      expect(get.mock.calls[1][0]).not.toHaveProperty("mediation");
    } finally {
      vi.useRealTimers();
      Reflect.deleteProperty(navigator, "credentials");
    }
  });
});
