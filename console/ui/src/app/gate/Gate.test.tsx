// The gate on the desktop: local_start's answer decides where requests go.
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { jsonAnswer, scriptFetch } from "../../shared/api/testing";
import { resetSessionStoreForTests } from "../../shared/session/sessionStore";
import { setLocalAddress } from "../../shared/session/server";
import { placeholderScreens } from "../placeholders";
import { Gate } from "./Gate";

const CONFIG = { required: true, setup: false, local_setup: true, signup: false, methods: ["password"], verify_email: false, mail: false, organisation: false };

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  resetSessionStoreForTests();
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
