// Checks the page build (dist/) against the asset table the console embeds: only the
// kinds of file it lists, no shared chunk beyond them, a clean index.html, and the
// 3D engine kept out of the main bundle. Exits non-zero with every fault listed.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";

const dist = new URL("../dist/", import.meta.url).pathname;

// The script modules the build may emit, by the name before the content hash.
const SCREENS = ["Wall", "NetworkScene", "Map", "Incidents", "Handover", "Space", "CloudSpace", "SecuritySpace", "OtherSpaces"];
const SHELL = ["bridge", "appInfo", "update", "notification", "process"];
const PDF = ["pdfViewer", "pdfWorkerUrl"];
const MODELS = ["core_router", "cpe", "data_centre", "house", "pop_cabinet", "ptp_radio", "rack", "router_desktop", "router_rack", "sector_ap", "switch", "tower", "ups"];
const FONTS = [
  ...["latin", "latin-ext", "cyrillic", "cyrillic-ext", "vietnamese"].flatMap((subset) =>
    ["400", "500"].flatMap((weight) => ["woff", "woff2"].map((ext) => `ibm-plex-mono-${subset}-${weight}-normal.${ext}`)),
  ),
  ...["ibm-plex-sans", "source-serif-4"].flatMap((family) =>
    ["latin", "latin-ext", "cyrillic", "cyrillic-ext", "vietnamese", "greek"].map((s) => `${family}-${s}-wght-normal.woff2`),
  ),
];
const TABLE_SIZE = 66;

const faults = [];
const files = [];
(function walk(dir) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path);
    else files.push("/" + relative(dist, path));
  }
})(dist);

const hashed = (path) => path.replace(/^\/assets\//, "").replace(/-[A-Za-z0-9_-]{8}(\.[a-z0-9]+)$/, "$1");
const kinds = { page: [], icon: [], stylesheet: [], main: [], screens: [], shell: [], pdf: [], fonts: [], models: [] };

for (const path of files) {
  const base = hashed(path);
  const stem = base.replace(/\.[a-z0-9]+$/, "");
  if (path === "/index.html") kinds.page.push(path);
  else if (path === "/favicon.svg") kinds.icon.push(path);
  else if (/^\/assets\/[^/]+\.css$/.test(path)) kinds.stylesheet.push(path);
  else if (/^\/assets\/index-[^/]+\.js$/.test(path)) kinds.main.push(path);
  else if (/^\/assets\/[^/]+\.m?js$/.test(path) && SCREENS.includes(stem)) kinds.screens.push(path);
  else if (/^\/assets\/[^/]+\.js$/.test(path) && SHELL.includes(stem)) kinds.shell.push(path);
  else if (/^\/assets\/[^/]+\.m?js$/.test(path) && (PDF.includes(stem) || stem.startsWith("pdf.worker"))) kinds.pdf.push(path);
  else if (/^\/assets\/[^/]+\.woff2?$/.test(path) && FONTS.includes(base)) kinds.fonts.push(path);
  else if (/^\/models\/[^/]+\.glb$/.test(path) && MODELS.includes(stem.replace(/^\/models\//, ""))) kinds.models.push(path);
  else faults.push(`not a file the console embeds (an extra shared chunk or an unlisted kind): ${path}`);
}

const most = { page: 1, icon: 1, stylesheet: 1, main: 1, screens: SCREENS.length, shell: SHELL.length, pdf: 3, fonts: FONTS.length, models: MODELS.length };
for (const [kind, limit] of Object.entries(most)) {
  if (kinds[kind].length > limit) faults.push(`${kinds[kind].length} ${kind} files, at most ${limit}: ${kinds[kind].join(", ")}`);
}
for (const kind of ["page", "stylesheet", "main"]) if (kinds[kind].length !== 1) faults.push(`expected one ${kind} file`);
if (kinds.fonts.length !== FONTS.length) {
  const have = new Set(kinds.fonts.map(hashed));
  faults.push(`fonts missing: ${FONTS.filter((f) => !have.has(f)).join(", ")}`);
}
if (kinds.screens.length === SCREENS.length && files.length !== TABLE_SIZE) {
  faults.push(`every screen is built, so the table should hold ${TABLE_SIZE} files, not ${files.length}`);
}

const html = readFileSync(join(dist, "index.html"), "utf8");
const scripts = [...html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g)];
const modules = scripts.filter(([, attrs]) => /type="module"/.test(attrs) && /\bsrc=/.test(attrs));
if (modules.length !== 1 || scripts.length !== 1) faults.push(`index.html has ${scripts.length} scripts, ${modules.length} module scripts; one module script expected`);
if (scripts.some(([, attrs, body]) => !/\bsrc=/.test(attrs) || body.trim())) faults.push("index.html has an inline script");
const sheets = [...html.matchAll(/<link\b[^>]*rel="stylesheet"[^>]*>/g)];
if (sheets.length !== 1) faults.push(`index.html links ${sheets.length} stylesheets, one expected`);
if (/<link\b[^>]*rel="modulepreload"/.test(html)) faults.push("index.html preloads a module: a shared chunk was split off");
for (const [what, pattern] of [["language", /<html[^>]*\blang="en"/], ["theme", /<html[^>]*\bdata-theme="dark"/], ["title", /<title>Vostrelane · Dedurar console<\/title>/], ["root", /<div id="root"><\/div>/]]) {
  if (!pattern.test(html)) faults.push(`index.html lacks its ${what}`);
}

const main = kinds.main[0] ? readFileSync(join(dist, kinds.main[0]), "utf8") : "";
if (/WebGLRenderer|THREE\.WebGL|three\.module/.test(main)) faults.push("the 3D engine is in the main bundle");
// The 3D engine belongs to the network scene alone: not the wall, not the map around it.
const screen = (name) => kinds.screens.find((p) => hashed(p) === `${name}.js`);
for (const name of ["Wall", "Map"]) {
  const path = screen(name);
  if (path && /WebGLRenderer/.test(readFileSync(join(dist, path), "utf8"))) faults.push(`the 3D engine is in ${name}`);
}
const scene = screen("NetworkScene");
if (scene && !/WebGLRenderer/.test(readFileSync(join(dist, scene), "utf8"))) faults.push("the network scene lacks the 3D engine");

const total = files.length;
if (faults.length) {
  console.error(`build check: ${faults.length} fault(s) in ${total} files\n- ` + faults.join("\n- "));
  process.exit(1);
}
console.log(`build check: ${total} files, every one of a kind the console embeds (${Object.entries(kinds).map(([k, v]) => `${k} ${v.length}`).join(", ")})`);
