// The bell and its panel: the count, answering a record question with a correction, marking read on
// close, and refusals shown where they happened.
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { jsonAnswer, scriptFetch } from "../../../shared/api/testing";
import { NotificationsPanel } from "./NotificationsPanel";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const watches = {
  watches: [{ id: "w1", says: "Tell me when Kestrel gives an ETR" }],
  notifications: [
    { id: "n1", says: "Kestrel sent a team", text: "On the way.", at: "2026-12-15T10:00:00Z", case_id: "c1", read: false },
    { id: "n2", says: "Cullinan is back", text: "Stable.", at: "2026-12-15T09:00:00Z", read: true },
  ],
  unread: 1,
};
const questions = [
  { id: "q1", says: "Does Fourways Logistics have a gold service level?", why_asked: "billing says gold", case_id: "c2", kind: "record", attribute: "sla_tier" },
];

describe("NotificationsPanel", () => {
  it("counts unread notifications and open questions, and answers a record question with a correction", async () => {
    const sent = scriptFetch(jsonAnswer(200, { id: "q1", verdict: "no", value: "silver" }), jsonAnswer(200, { read: 1 }));
    const changed = vi.fn();
    render(<NotificationsPanel watches={watches} questions={questions} onChanged={changed} />);
    fireEvent.click(screen.getByRole("button", { name: "Notifications, 2 new" }));
    screen.getByText("Asked because billing says gold");
    screen.getByRole("link", { name: "the incident" });
    expect(screen.getAllByRole("link", { name: "open" })).toHaveLength(1);
    screen.getByRole("button", { name: "Stop" });

    fireEvent.click(screen.getByRole("button", { name: "No" }));
    fireEvent.change(screen.getByLabelText("The right sla tier (optional)"), { target: { value: " silver " } });
    fireEvent.click(screen.getByRole("button", { name: "Send “no”" }));
    await waitFor(() => expect(changed).toHaveBeenCalledTimes(1));
    expect(sent[0]).toMatchObject({ method: "POST", body: { verdict: "no", value: "silver" } });
    expect(sent[0].url).toMatch(/\/api\/org\/questions\/q1\/answer$/);

    fireEvent.click(screen.getByRole("button", { name: "Notifications, 2 new" })); // closing marks all read
    await waitFor(() => expect(sent).toHaveLength(2));
    expect(sent[1]).toMatchObject({ method: "POST", body: { ids: [] } });
    expect(sent[1].url).toMatch(/\/api\/org\/notifications\/read$/);
  });

  it("says so when nothing was noticed, and closing marks nothing when all was read", () => {
    const sent = scriptFetch();
    render(<NotificationsPanel watches={{ watches: [], notifications: [], unread: 0 }} questions={[]} onChanged={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "Notifications" }));
    screen.getByText("Nothing yet. Ask the assistant, e.g. “tell me when Kestrel gives an ETR on this one”.");
    fireEvent.click(screen.getByRole("button", { name: "Notifications" }));
    expect(sent).toHaveLength(0);
  });

  it("keeps a refused answer, stop or mark-read as it was and shows the platform's message", async () => {
    const sent = scriptFetch(
      jsonAnswer(403, { detail: "Only the case's owner may answer this." }),
      jsonAnswer(500, { detail: "The watch store is locked." }),
      jsonAnswer(200, { id: "q1", verdict: "yes" }),
      jsonAnswer(409, { detail: { message: "Someone else read them first.", code: "conflict" } }),
    );
    const changed = vi.fn();
    render(<NotificationsPanel watches={watches} questions={questions} onChanged={changed} />);
    fireEvent.click(screen.getByRole("button", { name: "Notifications, 2 new" }));

    const question = screen.getByText("Does Fourways Logistics have a gold service level?").closest("li")!;
    fireEvent.click(within(question).getByRole("button", { name: "Yes, that is right" }));
    const refusal = await within(question).findByRole("alert");
    expect(refusal.textContent).toBe("Not allowed" + "Only the case's owner may answer this.");
    within(question).getByRole("button", { name: "Yes, that is right" });

    const watch = screen.getByText("Tell me when Kestrel gives an ETR").closest("li")!;
    fireEvent.click(within(watch).getByRole("button", { name: "Stop" }));
    expect((await within(watch).findByRole("alert")).textContent).toBe("The server could not do this" + "The watch store is locked.");
    within(watch).getByRole("button", { name: "Stop" });
    expect(changed).not.toHaveBeenCalled();

    // Answering again clears the old refusal.
    fireEvent.click(within(question).getByRole("button", { name: "Yes, that is right" }));
    await waitFor(() => expect(changed).toHaveBeenCalledTimes(1));
    expect(within(question).queryByRole("alert")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Notifications, 2 new" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Changed by someone else meanwhile" + "Someone else read them first.");
    expect(sent.map((s) => s.url.replace(/^.*\/api/, ""))).toEqual([
      "/org/questions/q1/answer", "/org/watches/w1/stop", "/org/questions/q1/answer", "/org/notifications/read",
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Notifications, 2 new" })); // opening again puts it away
    expect(screen.queryByText("Someone else read them first.")).toBeNull();
  });
});
