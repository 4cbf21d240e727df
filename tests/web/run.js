#!/usr/bin/env node
// Runs browser checks on the browser game:
//
//   node tests/web/run.js [--dist DIR] [--out DIR] [--list] CHECK...
//
// Each check gets dist/web (or DIR) served on 127.0.0.1 at a free port
// (scripts/web-serve.js) and a headless Chromium of its own, with an empty
// profile. A failing check leaves a screenshot of each page it opened and
// the pages' console in the --out folder (build/web-checks by default).
"use strict";
const fs = require("fs");
const path = require("path");
const serve = require("../../scripts/web-serve.js");
const browser = require("./lib/browser");
const { table } = require("./lib/checks");

const root = path.join(__dirname, "..", "..");
for (const f of fs.readdirSync(path.join(__dirname, "checks")).sort())
  if (f.endsWith(".js")) require(path.join(__dirname, "checks", f));

async function runOne(c, dist, outDir) {
  const server = await serve.start(dist);
  const b = await browser.launch();
  const pages = [];
  const t = {
    dist,
    server,
    browser: b,
    async open(opts = {}) {
      const opened = await browser.openGame(b, server, opts);
      pages.push(opened);
      return opened;
    },
    // A browser of the check's own (other flags, or a second one on the
    // same server); the check closes it.
    async relaunch(opts = {}) {
      return browser.launch(opts);
    },
    note: (text) => console.log(`web_${c.name}: ${text}`),
  };
  let timer;
  try {
    await Promise.race([
      c.fn(t),
      new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`timed out after ${c.timeoutMs / 1000} s`)), c.timeoutMs);
      }),
    ]);
  } catch (e) {
    fs.mkdirSync(outDir, { recursive: true });
    for (const [i, p] of pages.entries()) {
      try {
        const file = path.join(outDir, `${c.name}-${i}.png`);
        fs.writeFileSync(file, await p.page.screenshot({ type: "png" }));
        console.error(`web_${c.name}: screenshot of page ${i}: ${file}`);
      } catch {}
      for (const line of p.log.lines.slice(-40)) console.error(`web_${c.name}: page ${i} console: ${line}`);
    }
    throw e;
  } finally {
    clearTimeout(timer);
    await b.close().catch(() => {});
    await server.close();
  }
}

async function main() {
  const args = process.argv.slice(2);
  let dist = path.join(root, "dist", "web");
  let outDir = path.join(root, "build", "web-checks");
  const names = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "--dist") dist = path.resolve(args[++i]);
    else if (args[i] === "--out") outDir = path.resolve(args[++i]);
    else if (args[i] === "--list") {
      for (const n of table.keys()) console.log(n);
      return 0;
    } else names.push(args[i]);
  }
  if (!fs.existsSync(path.join(dist, "index.html"))) {
    console.error(`web checks: no index.html in ${dist} (make web builds it)`);
    return 1;
  }
  let failed = 0;
  for (const n of names.length ? names : [...table.keys()]) {
    const c = table.get(n);
    if (!c) {
      console.error(`web checks: no check named '${n}' (--list lists them)`);
      failed++;
      continue;
    }
    const started = Date.now();
    try {
      await runOne(c, dist, outDir);
      console.log(`web_${n}: passed (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      console.error(`web_${n}: FAILED: ${e && e.stack ? e.stack : e}`);
      failed++;
    }
  }
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.error(`web checks: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
