// The checks of a copy that does not update itself: the bridge, the content
// policy, a restart, notifications, a download, navigation, a module worker and
// the local platform across origins.
import { check, expect, fail, say, within } from "./checks-c4ca4238.js";

export async function shellChecks(ipc) {
  // The first load restarts the program once; the page's storage must survive it.
  const RESTARTED = "vostrelane.e2e.restarted";
  if (ipc && !localStorage.getItem(RESTARTED)) {
    localStorage.setItem(RESTARTED, "yes");
    say("restarting…");
    await ipc.invoke("process.restart").catch((error) => fail("restart", error));
  }

  await check("bridge present", () => {
    expect(ipc && typeof ipc.invoke === "function", "window.__VOSTRELANE_IPC__ is missing");
    return "yes";
  });
  await check("inline script blocked", () => {
    expect(document.documentElement.dataset.inline !== "ran", "the inline script ran");
    return "blocked";
  });
  await check("version", async () => {
    const version = await ipc.invoke("app.version");
    expect(version === "0.1.2", `got ${version}`);
    return version;
  });
  await check("unknown command refused", async () => {
    try {
      await ipc.invoke("no.such.command");
    } catch (error) {
      expect(error === "unknown command no.such.command", `rejected with ${JSON.stringify(error)}`);
      return error;
    }
    throw new Error("it was answered");
  });
  await check("update not allowed", async () => {
    try {
      await ipc.invoke("update.check");
    } catch (error) {
      expect(typeof error === "string" && error.includes("not allowed"), `rejected with ${error}`);
      return error;
    }
    throw new Error("it was answered");
  });
  await check("restarted with storage kept", () => {
    expect(localStorage.getItem(RESTARTED) === "yes", "the page's storage was lost");
    return "yes";
  });
  // The test may give the console a notification service that never answers:
  // showing must still answer at once and hold up no other command.
  await check("notifications hold nothing up", async () => {
    expect((await ipc.invoke("notification.permission")) === true, "permission not granted");
    const shown = ["first", "second"].map((n) =>
      ipc.invoke("notification.show", { title: `Vostrelane test notification ${n}`, body: "A test notification." }));
    const answers = await within(3000, Promise.all(shown), "notification.show");
    expect(answers.every((answer) => answer === null), `answered ${JSON.stringify(answers)}`);
    const version = await within(3000, ipc.invoke("app.version"), "app.version after two notifications");
    return `shown, then version ${version}`;
  });
  // The test finds the file in the person's download folder.
  await check("file saved for the person", () => {
    const url = URL.createObjectURL(new Blob(["made by the test page\n"], { type: "text/plain" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = "vostrelane-check.txt";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
    expect(window.location.href.startsWith("vostrelane://app/"), `now at ${window.location.href}`);
    return "asked";
  });
  await check("navigation away refused", async () => {
    window.location.assign("http://127.0.0.1:9/elsewhere.html");
    await new Promise((resolve) => setTimeout(resolve, 800));
    expect(window.location.href.startsWith("vostrelane://app/"), `now at ${window.location.href}`);
    return "stayed";
  });
  await check("module worker", () => new Promise((resolve, reject) => {
    const worker = new Worker("/assets/worker-3c59dc04.mjs", { type: "module" });
    worker.onmessage = (event) => (event.data === "worker:hi" ? resolve(event.data) : reject(new Error(event.data)));
    worker.onerror = () => reject(new Error("the worker did not load"));
    worker.postMessage("hi");
  }));
  await check("platform reached", async () => {
    const address = await ipc.invoke("local_start");
    expect(/^http:\/\/127\.0\.0\.1:\d+$/.test(address), `address ${address}`);
    const answer = await fetch(`${address}/api/health`);
    const body = await answer.json();
    expect(answer.ok && body.status === "ok", `health ${answer.status} ${JSON.stringify(body)}`);
    return `${address} ${body.status}`;
  });
  await check("script from another origin blocked", async () => {
    const address = await ipc.invoke("local_start");
    const violation = new Promise((resolve) =>
      document.addEventListener("securitypolicyviolation", (event) => resolve(event), { once: true }));
    try {
      await import(`${address}/remote.js`);
      throw new Error("a remote module ran");
    } catch (error) {
      if (String(error).includes("a remote module ran")) throw error;
    }
    const event = await violation;
    expect(event.effectiveDirective.startsWith("script-src"), `violated ${event.effectiveDirective}`);
    return `${event.effectiveDirective} ${event.blockedURI}`;
  });
  await check("platform stopped through the stop file", async () => {
    const address = await ipc.invoke("local_start");
    const stopped = await ipc.invoke("local_stop");
    expect(stopped === null, `local_stop answered ${JSON.stringify(stopped)}`);
    try {
      await fetch(`${address}/api/health`);
    } catch {
      return "gone";
    }
    throw new Error("the platform still answers");
  });
}
