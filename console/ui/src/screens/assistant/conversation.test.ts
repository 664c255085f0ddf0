import { describe, expect, it } from "vitest";
import { assistantTurn, edited, fromStorage, history, mergedWithServer, resultSentence, toStorage, uiFragment, upToLastPerson, wordTitle } from "./conversation";
import type { PersonTurn, Turn } from "./types";

const person = (id: string, text = id, files: PersonTurn["files"] = []): PersonTurn => ({ id, role: "person", text, at: "", files });
const answer = (id: string, text = id): Turn => assistantTurn({ reply: text }, id, "", []);

describe("history sent", () => {
  it("sends the last 30 turns with placeholders, the last person turn's files as attachments", () => {
    const turns: Turn[] = Array.from({ length: 40 }, (_, i) => (i % 2 ? answer(`a${i}`) : person(`p${i}`)));
    const file = { id: "f1", name: "a.pdf", kind: "pdf", media_type: "application/pdf" };
    turns.push(answer("empty", ""), person("files", "", [file]));
    const sent = history(turns);
    expect(sent).toHaveLength(30);
    expect(sent.at(-2)).toEqual({ role: "assistant", text: "(looked things up)" });
    expect(sent.at(-1)).toEqual({ role: "person", text: "(attached files)", attachments: ["f1"] });
    expect(sent.filter((s) => s.attachments)).toHaveLength(1);
  });
});

describe("editing and retrying", () => {
  const four: Turn[] = [person("1"), answer("2"), person("3"), answer("4")];
  it("editing turn k resends turns 1 to k", () => {
    const next = edited(four, 2, "changed", []);
    expect(next.map((t) => t.id)).toEqual(["1", "2", "3"]);
    expect(next[2]).toMatchObject({ text: "changed", edited: true });
    expect(edited(four, 1, "x", [])).toBe(four); // an answer is not edited
  });
  it("after a Stop two person turns may stand together; ask again resends up to the last", () => {
    const stopped: Turn[] = [person("1"), person("2"), answer("3")];
    expect(upToLastPerson(stopped).map((t) => t.id)).toEqual(["1", "2"]);
    expect(edited(stopped, 0, "first", []).map((t) => t.id)).toEqual(["1"]);
  });
});

describe("ui entries", () => {
  it.each([
    [{ screen: "knowledge", id: "device:a/b" }, "#/thing/device%3Aa%2Fb"],
    [{ screen: "incident", id: "c1" }, "#/case/c1"],
    [{ screen: "incidents", focus: "c-9" }, "#/incidents?focus=c-9"],
    [{ screen: "sent", id: "s1" }, "#/sent/s1"],
    [{ screen: "settings" }, "#/settings"],
  ])("%j opens %s", (entry, fragment) => expect(uiFragment(entry)).toBe(fragment));
});

describe("result sentences", () => {
  it.each([
    [{ kind: "message", sent: true }, "Sent on the customer’s ticket."],
    [{ kind: "message", sent: false, why: "the tool is in draft mode" }, "Approved. Not sent: the tool is in draft mode."],
    [{ kind: "setting", sent: true }, "Setting changed; the Dedurar applies it from its next pass."],
    [{ kind: "fact" }, "Recorded as your evidence in the knowledge layer."],
    [{ kind: "action" }, "Recorded."],
    [{}, "Done."],
  ])("%j", (result, sentence) => expect(resultSentence(result)).toBe(sentence));
});

describe("trim and restore", () => {
  it("keeps 60 turns in storage, reopens busy proposals, and completes a trimmed copy from the server", () => {
    const turns: Turn[] = Array.from({ length: 75 }, (_, i) => person(`t${i}`));
    const busy = assistantTurn({ reply: "x", proposals: [{ id: "p", summary: "s" }] }, "a", "", []);
    if (busy.role === "assistant") busy.proposals[0].state = "busy";
    const kept = fromStorage(toStorage("c1", [...turns, busy]));
    expect(kept.turns).toHaveLength(60);
    expect(kept.trimmed).toBe(true);
    const last = kept.turns.at(-1);
    expect(last?.role === "assistant" && last.proposals[0].state).toBe("open");
    expect(mergedWithServer([...turns, busy], kept.turns)).toHaveLength(76);
    expect(fromStorage("{broken")).toEqual({ id: null, turns: [], trimmed: false });
  });
});

describe("Word title", () => {
  it.each([
    ["\n\n## **Open cases** today\nmore", "Open cases today"],
    ["", "Vostrelane answer"],
    ["x".repeat(80), "x".repeat(60)],
  ])("%j", (markdown, title) => expect(wordTitle(markdown)).toBe(title));
});
