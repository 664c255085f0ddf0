// The checks of an installed copy that updates itself. As 0.1.2 it makes an
// account on the local platform, downloads the offered 0.1.3, stops the
// platform, installs and restarts; as 0.1.3 it signs in with that account.
// An offer whose notes say it "must be refused" is a package the install has
// to refuse: the platform then starts again and still knows the account.
import { check, expect, fail, say } from "./checks-c4ca4238.js";

const KEPT = "vostrelane.e2e.update";
const EVENTS = "update.download";

function newPassword() {
  const bytes = crypto.getRandomValues(new Uint8Array(18));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

async function api(address, path, body, token) {
  const headers = { "content-type": "application/json" };
  if (token) headers.authorization = `Bearer ${token}`;
  const answer = await fetch(`${address}/api${path}`, body === undefined
    ? { headers }
    : { method: "POST", headers, body: JSON.stringify(body) });
  const text = await answer.text();
  expect(answer.ok, `${path} answered ${answer.status} ${text}`);
  return text ? JSON.parse(text) : null;
}

async function healthy(address) {
  const answer = await fetch(`${address}/api/health`);
  const body = await answer.json();
  expect(answer.ok && body.status === "ok", `health ${answer.status} ${JSON.stringify(body)}`);
}

async function signIn(ipc, account) {
  const address = await ipc.invoke("local_start");
  await healthy(address);
  const session = await api(address, "/auth/sign-in", { ...account.credentials, surface: "desktop" });
  const me = await api(address, "/auth/me", undefined, session.token);
  expect(me.username === account.credentials.username, `signed in as ${me.username}`);
  return `${me.username} at ${address}`;
}

// The download with its events: "Started" with the length, "Progress" chunks
// that add up to it, then "Finished".
async function download(ipc, id) {
  const seen = { length: undefined, got: 0, finished: false };
  const unlisten = ipc.listen(EVENTS, (message) => {
    if (message.event === "Started") seen.length = message.data.contentLength;
    if (message.event === "Progress") seen.got += message.data.chunkLength;
    if (message.event === "Finished") seen.finished = true;
  });
  try {
    expect((await ipc.invoke("update.download", { id })) === null, "the download answered a value");
    // Events and the answer travel separately: the last event may follow it.
    for (let tries = 0; !seen.finished && tries < 50; tries += 1) await new Promise((r) => setTimeout(r, 100));
  } finally {
    unlisten();
  }
  expect(seen.finished, "no Finished event");
  expect(seen.length > 0 && seen.got === seen.length, `got ${seen.got} of ${seen.length} bytes`);
  return `${seen.got} bytes`;
}

async function beforeUpdate(ipc, offer) {
  let account;
  await check("offered", async () => {
    const version = await ipc.invoke("app.version");
    expect(version === "0.1.2", `running ${version}`);
    expect(offer && offer.version === "0.1.3" && offer.currentVersion === "0.1.2",
      `offered ${JSON.stringify(offer)}`);
    return `${offer.currentVersion} → ${offer.version}`;
  });
  await check("account made", async () => {
    const address = await ipc.invoke("local_start");
    const credentials = { username: "update-check@isp.example", password: newPassword() };
    await api(address, "/auth/setup", { email: credentials.username, person: "Update Check", password: credentials.password });
    account = { credentials };
    localStorage.setItem(KEPT, JSON.stringify(account));
    return credentials.username;
  });
  await check("downloaded", () => download(ipc, offer.id));
  await check("platform stopped", async () => {
    const address = await ipc.invoke("local_start");
    expect((await ipc.invoke("local_stop")) === null, "local_stop answered a value");
    try {
      await fetch(`${address}/api/health`);
    } catch {
      return "gone";
    }
    throw new Error("the platform still answers");
  });
  if (/must be refused/.test(offer.body)) {
    await check("install refused", async () => {
      try {
        await ipc.invoke("update.install", { id: offer.id });
      } catch (error) {
        expect(String(error).startsWith("the update package was refused: "), `refused with ${error}`);
        return error;
      }
      throw new Error("the package was installed");
    });
    await check("platform back with the account", () => signIn(ipc, account));
    return;
  }
  await check("installed", async () => {
    expect((await ipc.invoke("update.install", { id: offer.id })) === null, "the install answered a value");
    localStorage.setItem(KEPT, JSON.stringify({ ...account, installed: "0.1.3" }));
    return "0.1.3";
  });
  say("restarting as 0.1.3…");
  await ipc.invoke("process.restart").catch((error) => fail("restart", error));
}

async function afterUpdate(ipc, offer, account) {
  await check("running the update", async () => {
    const version = await ipc.invoke("app.version");
    expect(version === account.installed, `running ${version}`);
    expect(offer === null, `still offered ${JSON.stringify(offer)}`);
    return version;
  });
  await check("signed in with the account", () => signIn(ipc, account));
}

export async function updateChecks(ipc, offer) {
  let account = null;
  try {
    account = JSON.parse(localStorage.getItem(KEPT) ?? "null");
  } catch {
    account = null;
  }
  if (account?.installed) await afterUpdate(ipc, offer, account);
  else await beforeUpdate(ipc, offer);
}
