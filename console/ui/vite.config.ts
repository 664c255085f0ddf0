// Build of the page (console/ui/dist) and its unit tests.
import { readdirSync, readFileSync } from "node:fs";
import react from "@vitejs/plugin-react";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";

// The network models go to dist/models/ under their own names: the scene asks for them so.
function models(): Plugin {
  const dir = new URL("./models/", import.meta.url);
  return {
    name: "vostrelane-models",
    apply: "build",
    generateBundle() {
      for (const name of readdirSync(dir).filter((n) => n.endsWith(".glb")).sort()) {
        this.emitFile({ type: "asset", fileName: `models/${name}`, source: readFileSync(new URL(name, dir)) });
      }
    },
  };
}

// The update channel's address from the console's release settings; empty
// under the development server, which never updates itself.
const release = JSON.parse(readFileSync(new URL("../release.json", import.meta.url), "utf8")) as { channel: string };

export default defineConfig(({ command }) => ({
  plugins: [react(), models()],
  define: { __VOSTRELANE_UPDATE_CHANNEL__: JSON.stringify(command === "build" ? release.channel : "") },
  base: "./",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  test: {
    include: ["src/**/*.test.{ts,tsx}"],
    environment: "happy-dom",
    pool: "threads",
    maxWorkers: 2,
  },
}));
