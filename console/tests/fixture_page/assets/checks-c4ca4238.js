// The test page's checks: each is recorded as a line, and the page paints itself
// green when every one passed (red, with the failed check, otherwise).
const list = document.getElementById("checks");
const results = [];

function record(name, ok, detail) {
  results.push(ok);
  const item = document.createElement("li");
  item.textContent = `${ok ? "ok" : "FAILED"} ${name}: ${detail}`;
  list.appendChild(item);
}

export async function check(name, run) {
  try {
    const detail = await run();
    record(name, true, String(detail));
  } catch (error) {
    record(name, false, String(error));
  }
}

export function fail(name, error) {
  record(name, false, String(error));
}

export function expect(condition, text) {
  if (!condition) throw new Error(text);
}

export function within(ms, promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

export function say(text) {
  document.getElementById("summary").textContent = text;
}

export function finish() {
  const passed = results.length > 0 && results.every(Boolean);
  say(passed ? "all checks passed" : "a check failed");
  document.documentElement.dataset.verdict = passed ? "pass" : "fail";
}
