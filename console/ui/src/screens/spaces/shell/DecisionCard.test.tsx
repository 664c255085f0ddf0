// Decision cards: approving with the plan hash, declining only with a reason, the hold on risky
// changes, the operator name, and failures shown on the card with the typed reason kept.
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { jsonAnswer, scriptFetch } from "../../../shared/api/testing";
import { DecisionCards } from "./DecisionCards";
import type { NeedsYou } from "./estate";

const item = (over: Partial<NeedsYou> = {}): NeedsYou => ({
  domain: "network",
  change_id: "chg-7",
  asked_by: "Thandi Mokoena",
  says: "Raise the queue limit [10 → 20 Mbps]",
  said: "Give Acme more speed",
  where: "kyalami-sector-2",
  planned_at: new Date().toISOString(),
  reversibility: "R1",
  risk: "low",
  plan_hash: "hash-7",
  ...over,
});

beforeEach(() => localStorage.setItem("vostrelane.operator", "Sipho"));
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  localStorage.clear();
});

describe("decision cards", () => {
  it("approves with the plan hash and the inbox's reason, then refreshes", async () => {
    const sent = scriptFetch(jsonAnswer(200, { status: "approved" }));
    const decided = vi.fn();
    render(<DecisionCards items={[item()]} onDecided={decided} />);
    screen.getByRole("heading", { name: "Decide" });
    screen.getByText("Thandi Mokoena asks · Network");
    screen.getByText("10 → 20 Mbps");
    screen.getByText("Undo ready");
    screen.getByText(/· low risk/);
    expect(screen.getByRole("link", { name: "Details" }).getAttribute("href")).toBe("#/change/chg-7");
    fireEvent.click(screen.getByRole("button", { name: "Approve" }));
    await waitFor(() => expect(decided).toHaveBeenCalledTimes(1));
    expect(sent[0].url).toMatch(/\/api\/inlay\/changes\/chg-7\/approve$/);
    expect(sent[0].body).toEqual({ plan_hash: "hash-7", why: "approved from the decision inbox", by: "Sipho" });
  });

  it("declines only with a reason, and keeps it when the platform refuses", async () => {
    const sent = scriptFetch(jsonAnswer(409, { detail: "The change moved on meanwhile." }));
    const decided = vi.fn();
    render(<DecisionCards items={[item({ asked_by: null })]} onDecided={decided} />);
    screen.getByText("An agent proposes · Network");
    fireEvent.click(screen.getByRole("button", { name: "Not this" }));
    const decline = screen.getByRole("button", { name: "Decline" }) as HTMLButtonElement;
    expect(decline.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Why not? (the agents learn from it)"), { target: { value: "   " } });
    expect(decline.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Why not? (the agents learn from it)"), { target: { value: " wrong sector " } });
    fireEvent.click(decline);
    await screen.findByText("The change moved on meanwhile.");
    expect(sent[0].url).toMatch(/\/reject$/);
    expect(sent[0].body).toEqual({ why: "wrong sector", by: "Sipho" });
    expect((screen.getByLabelText("Why not? (the agents learn from it)") as HTMLTextAreaElement).value).toBe(" wrong sector ");
    expect(decided).not.toHaveBeenCalled();
  });

  it("approves a risky change only after a hold, never on a click", async () => {
    const sent = scriptFetch(jsonAnswer(200, {}));
    vi.useFakeTimers({ shouldAdvanceTime: true });
    render(<DecisionCards items={[item({ reversibility: "R3" })]} onDecided={() => {}} />);
    screen.getByText("No automatic undo");
    const hold = screen.getByRole("button", { name: "Hold to approve" });
    fireEvent.click(hold);
    fireEvent.keyDown(hold, { key: "Enter" });
    fireEvent.keyUp(hold, { key: "Enter" });
    await act(async () => vi.advanceTimersByTime(1000));
    expect(sent).toHaveLength(0);
    expect(screen.queryByRole("button", { name: "Approve" })).toBeNull();
    fireEvent.pointerDown(hold);
    act(() => vi.advanceTimersByTime(900));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0].body).toMatchObject({ plan_hash: "hash-7" });
  });

  it("asks for a name first and sends nothing without one", () => {
    localStorage.clear();
    const sent = scriptFetch();
    render(<DecisionCards items={[item()]} onDecided={() => {}} />);
    screen.getByText("Say who you are first (your name).");
    const approve = screen.getByRole("button", { name: "Approve" }) as HTMLButtonElement;
    expect(approve.disabled).toBe(true);
    fireEvent.click(approve);
    expect(sent).toHaveLength(0);
  });

  it("speaks plainly in the simple mode and hides the risk", () => {
    localStorage.setItem("vostrelane.experience", "simple");
    render(<DecisionCards items={[item()]} onDecided={() => {}} />);
    screen.getByRole("heading", { name: "Waiting for you" });
    screen.getByText("Give Acme more speed");
    expect(screen.queryByText(/low risk/)).toBeNull();
  });

  it("shows nothing without changes unless an empty text is given", () => {
    const { container, rerender } = render(<DecisionCards items={[]} onDecided={() => {}} />);
    expect(container.textContent).toBe("");
    rerender(<DecisionCards items={[]} onDecided={() => {}} empty="Nothing waits for you." />);
    screen.getByText("Nothing waits for you.");
  });
});
