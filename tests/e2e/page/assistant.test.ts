// The assistant in Chromium against the scripted platform: steps before the answer, a cut-off
// answer and "Try again", confirming a proposal, the file limit, model text kept inert, a PDF
// opened with its worker, every turn kept across a reload, Enter during composition, the verdict
// on the last answer and dictation.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { PASSWORD, expectAccessible, pageToken, useStage, OWNER, setUpOwner } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  await setUpOwner(platform);
  await signIn(browser.page, "#/home");
});

async function signIn(page: Page, fragment: string) {
  await page.goto(stage.platform.url + "/" + fragment);
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("navigation", { name: "Navigation" }).waitFor();
}

const panel = () => stage.browser.page.getByRole("complementary", { name: "Assistant" });

async function openPanel() {
  const { page } = stage.browser;
  // The frame first: right after a load the panel may not be drawn yet, though it is open.
  await page.getByRole("button", { name: "Ask Vostrelane" }).waitFor();
  if ((await panel().count()) === 0) await page.getByRole("button", { name: "Ask Vostrelane" }).click();
  await panel().waitFor();
  await panel().getByRole("button", { name: "New conversation" }).click();
}

async function ask(text: string) {
  const box = panel().getByRole("textbox", { name: "Message" });
  await box.fill(text);
  await box.press("Enter");
}

const answers = () => panel().getByRole("article", { name: "Answer" });

describe("the assistant", () => {
  it("shows the steps while it works, then the answer, in the panel and on #/ask", async () => {
    const { page } = stage.browser;
    await openPanel();
    await panel().getByText("How can I help?").waitFor();
    await expectAccessible(page);
    await ask("What needs me right now?");
    // The status shows a step before the answer has come.
    await panel().getByText(/^(Reading what you asked|Looking up .*)…$/).waitFor();
    expect(await answers().count()).toBe(0);
    await answers().first().getByText(/^There are \d+ open cases/).waitFor();
    await answers().first().getByText("From your systems: open cases, waiting changes").waitFor();
    await expectAccessible(page);

    await page.evaluate(() => (location.hash = "#/ask"));
    const main = page.getByRole("main");
    await main.getByRole("article", { name: "Answer" }).first().getByText(/^There are \d+ open cases/).waitFor();
  });

  it("turns a cut-off answer into an error with Try again", async () => {
    const { page } = stage.browser;
    await page.evaluate(() => (location.hash = "#/home"));
    await openPanel();
    await ask("please cut off");
    const failed = panel().getByRole("article", { name: "An answer that failed" });
    await failed.getByText("The answer was cut off before it finished. Try again.").waitFor();
    await failed.getByText("That did not go through.").waitFor();
    const sent = page.waitForRequest((r) => r.url().includes("/api/assistant/chat/stream"));
    await failed.getByRole("button", { name: "Try again" }).click();
    expect(JSON.parse((await sent).postData() ?? "{}").messages.at(-1)).toEqual({ role: "person", text: "please cut off" });
    // The repeat streams for a second or more before it is cut off again.
    await expect
      .poll(() => panel().getByRole("article", { name: "An answer that failed" }).count(), { timeout: 15_000 })
      .toBe(1);
  });

  it("confirms a proposal once and says what became of it", async () => {
    await openPanel();
    await ask("propose a message to Gridline");
    const card = panel().getByRole("region", { name: "Ask Gridline for the restoration time" });
    await card.getByText("Proposed: waits for you").waitFor();
    await card.getByText("This tool is in draft mode: it will be recorded, not sent.").waitFor();
    await card.getByText("as Thandi Mokoena").waitFor();
    await card.getByRole("button", { name: "Confirm" }).click();
    await card.getByText(/^Approved\. Not sent: the ticket tool is in draft mode/).waitFor();
    await card.getByText("Done", { exact: true }).waitFor();
    expect(await card.getByRole("button", { name: "Confirm" }).count()).toBe(0);
  });

  it("refuses a seventh file and keeps the first six", async () => {
    await openPanel();
    const files = Array.from({ length: 7 }, (_, i) => ({ name: `log-${i}.txt`, mimeType: "text/plain", buffer: Buffer.from(`line ${i}\n`) }));
    await panel().locator('input[type="file"]').setInputFiles(files);
    await panel().getByText("At most 6 files in one message.").waitFor();
    const attached = panel().getByRole("list", { name: "Attached files" }).getByRole("listitem");
    await expect.poll(() => attached.count()).toBe(6);
    await expect.poll(() => attached.filter({ hasText: "ready" }).count()).toBe(6);
    await attached.first().getByRole("button").click();
    await expect.poll(() => attached.count()).toBe(5);
  });

  it("keeps model text inert: no raw HTML, no script links, no remote documents", async () => {
    const { page } = stage.browser;
    const final = {
      reply: "<script>window.__ran = 1</script>\n\n<img src=x onerror=\"window.__ran = 2\">\n\n[x](javascript:window.__ran=3) [y](java\tscript:window.__ran=4)\n\n![remote](https://evil.example/p.png)",
      steps: [], calls: [], basis: null, asking: [], proposals: [], ui: [],
      documents: [{ id: "https://evil.example/r.pdf", name: "remote.pdf", kind: "report", media_type: "application/pdf" }],
    };
    const remote: string[] = [];
    page.on("request", (r) => r.url().includes("evil.example") && remote.push(r.url()));
    await page.route("**/api/assistant/chat/stream", (route) =>
      route.fulfill({ status: 200, contentType: "application/x-ndjson", body: `{"step":"Reading"}\n${JSON.stringify({ final })}\n` }));
    try {
      await openPanel();
      await ask("show me something odd");
      const answer = answers().last();
      await answer.getByText("x", { exact: true }).waitFor();
      expect(await answer.locator("script, img, [onerror]").count()).toBe(0);
      expect(await answer.locator("a").count()).toBe(0);
      await answer.getByRole("button", { name: "remote.pdf" }).click();
      await page.getByRole("dialog", { name: "remote.pdf" }).getByText("Only files kept on this server are opened here.").waitFor();
      await page.keyboard.press("Escape");
      expect(await page.evaluate(() => (window as unknown as { __ran?: number }).__ran)).toBeUndefined();
      expect(remote).toEqual([]);
    } finally {
      await page.unroute("**/api/assistant/chat/stream");
    }
  });

  it("opens an attached PDF in the viewer with its worker", async () => {
    const { page } = stage.browser;
    await openPanel();
    await ask("make a report");
    await answers().last().getByRole("button", { name: "open-cases.pdf" }).waitFor();
    // The report, attached back as the person's own file.
    const token = await pageToken(page);
    const listed = await (await stage.platform.api("/conversations", { token })).json() as { id: string }[];
    const kept = await (await stage.platform.api(`/conversations/${listed[0].id}`, { token })).json() as { messages: { documents?: { id: string }[] }[] };
    const url = kept.messages.flatMap((m) => m.documents ?? [])[0].id;
    const pdf = Buffer.from(await (await fetch(`http://127.0.0.1:${stage.platform.port}${url}`, { headers: { Authorization: `Bearer ${token}` } })).arrayBuffer());
    await panel().locator('input[type="file"]').setInputFiles([{ name: "supplier.pdf", mimeType: "application/pdf", buffer: pdf }]);
    await panel().getByRole("list", { name: "Attached files" }).getByText("ready").waitFor();
    await ask("what does it say?");
    await answers().last().getByText(/"supplier\.pdf" has 1 page; it begins "/).waitFor();
    const worker = page.waitForRequest((r) => /pdf\.worker\.min-[^/]+\.mjs$/.test(r.url()));
    await panel().getByRole("list", { name: "Files sent" }).getByRole("button", { name: "supplier.pdf" }).click();
    const viewer = page.getByRole("dialog", { name: "supplier.pdf" });
    await viewer.getByRole("img", { name: "Page 1 of supplier.pdf" }).waitFor();
    await worker;
    await viewer.getByText("1 pages").waitFor();
    await page.keyboard.press("Escape");
  });

  it("keeps every turn when a trimmed copy is restored after a reload, then saved", async () => {
    const { page } = stage.browser;
    const token = await pageToken(page);
    const turns = Array.from({ length: 70 }, (_, i) => ({
      id: `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`, role: i % 2 ? "assistant" : "person", text: `turn ${i}`,
      at: "2026-01-01T08:00:00Z", files: [], steps: [], calls: [], asking: [], proposals: [], moved: [], documents: [],
    }));
    const saved = await (await stage.platform.api("/conversations", { token, body: { id: null, messages: turns, context: {} } })).json() as { id: string };
    await page.evaluate(({ id, turns }) => sessionStorage.setItem("vostrelane.assistant", JSON.stringify({ id, turns: turns.slice(-60), trimmed: true })), { id: saved.id, turns });
    await page.reload();
    await panel().waitFor();
    await panel().getByText("turn 69").waitFor();
    await ask("What needs me right now?");
    await expect.poll(async () => {
      const kept = await (await stage.platform.api(`/conversations/${saved.id}`, { token })).json() as { messages: unknown[] };
      return kept.messages.length;
    }, { timeout: 15_000 }).toBe(72);
  });

  it("does not send on Enter while an input method is composing", async () => {
    const { page } = stage.browser;
    await openPanel();
    const box = panel().getByRole("textbox", { name: "Message" });
    await box.fill("こんにちは");
    await box.evaluate((el) => el.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, isComposing: true })));
    expect(await panel().getByRole("article", { name: "You asked" }).count()).toBe(0);
    expect(await box.inputValue()).toBe("こんにちは");
    await box.press("Enter");
    await panel().getByRole("article", { name: "You asked" }).getByText("こんにちは").waitFor();
    await answers().first().waitFor();
    void page;
  });

  it("takes a verdict on the last answer only, with what was wrong", async () => {
    const { page } = stage.browser;
    await openPanel();
    await ask("What needs me right now?");
    await answers().first().getByText(/^There are \d+ open cases/).waitFor();
    await ask("What changes wait for an approval?");
    await expect.poll(() => answers().count()).toBe(2);
    const verdict = panel().getByRole("group", { name: "Was this answer right?" });
    await verdict.waitFor();
    expect(await verdict.count()).toBe(1);
    await verdict.getByRole("button", { name: "Not right" }).click();
    await verdict.getByLabel("What was wrong?").fill("It");
    expect(await verdict.getByRole("button", { name: "Tell it" }).isDisabled()).toBe(true);
    await verdict.getByLabel("What was wrong?").fill("It missed the Kestrel change");
    await expectAccessible(page);
    await verdict.getByRole("button", { name: "Tell it" }).click();
    await panel().getByText("Thank you: it will use what you said next time.").waitFor();
  });

  it("adds the words heard to what was typed, on the device once its speech is there", async () => {
    const { page } = stage.browser;
    await page.addInitScript(() => {
      type Handler = ((event: unknown) => void) | null;
      class FakeSpeech {
        static available = async () => "downloadable";
        static install = async () => true;
        lang = "";
        continuous = false;
        interimResults = false;
        processLocally = false;
        onresult: Handler = null;
        onerror: Handler = null;
        onend: (() => void) | null = null;
        start() {
          (window as unknown as { heard: FakeSpeech }).heard = this;
        }
        stop() {
          this.onend?.();
        }
        abort() {
          this.onend?.();
        }
      }
      (window as unknown as { SpeechRecognition: unknown }).SpeechRecognition = FakeSpeech;
    });
    await page.reload();
    await openPanel();
    const box = panel().getByRole("textbox", { name: "Message" });
    await box.fill("Why is");
    await panel().getByRole("button", { name: "Speak" }).click();
    await panel().getByRole("button", { name: "Stop listening" }).waitFor();
    const heard = (words: string, isFinal: boolean) =>
      page.evaluate(([words, isFinal]) => {
        const speech = (window as unknown as { heard: { lang: string; processLocally: boolean; continuous: boolean; onresult: (e: unknown) => void } }).heard;
        const result = Object.assign([{ transcript: words }], { isFinal });
        speech.onresult({ resultIndex: 0, results: [result] });
        return { lang: speech.lang === (navigator.language || "en-ZA"), local: speech.processLocally, continuous: speech.continuous };
      }, [words, isFinal] as const);
    expect(await heard("Kestrel", false)).toEqual({ lang: true, local: true, continuous: true });
    await expect.poll(() => box.inputValue()).toBe("Why is Kestrel");
    await heard("Kestrel down", true);
    await expect.poll(() => box.inputValue()).toBe("Why is Kestrel down");
    await panel().getByRole("button", { name: "Stop listening" }).click();
    await panel().getByRole("button", { name: "Speak" }).waitFor();
    expect(await panel().getByRole("article", { name: "You asked" }).count()).toBe(0); // heard, not sent
  });
});
