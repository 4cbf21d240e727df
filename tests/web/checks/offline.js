// The web app: its first visit downloads each file once and at most 12 MB
// as served; after it the game plays with the network gone; a new build
// replaces the old one whole, and the old one's cache goes.
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { check, noConsoleErrors, assert } = require("../lib/checks");
const web = require("../lib/browser");
const serve = require("../../../scripts/web-serve.js");

const root = path.join(__dirname, "..", "..", "..");
const PLAY = [540, 1405];
const MAX_FIRST_VISIT = 12e6;

check("first_visit_size", async (t) => {
  const { page, log } = await t.open({ device: "phone" });
  await web.waitState(page, web.atMenu, "the menu", 60000);
  await web.waitKept(page, t.dist);
  const { bytes, paths } = t.server.stats;
  t.note(`first visit: ${bytes} bytes in ${paths.length} requests, gzip-compressed where it helps`);
  for (const f of ["chromalane.js", "chromalane.wasm", "chromalane.data"])
    assert.strictEqual(paths.filter((p) => p === "/" + f).length, 1, `${f} downloaded other than once: ${paths}`);
  assert.ok(bytes <= MAX_FIRST_VISIT, `the first visit downloads ${(bytes / 1e6).toFixed(2)} MB, more than 12 MB`);
  noConsoleErrors(log);
});

check("offline_reload", async (t) => {
  const { page, log } = await t.open({ device: "phone" });
  await web.waitState(page, web.atMenu, "the menu", 60000);
  await web.waitKept(page, t.dist);
  // No network: the server cuts every connection and the browser knows it
  // is offline.
  t.server.setOffline(true);
  await page.setOfflineMode(true);
  const before = t.server.stats.requests;
  log.errors.length = 0;
  await page.reload({ waitUntil: "load" });
  await web.waitShown(page);
  await web.waitState(page, web.atMenu, "the menu offline", 60000);
  await web.waitFrames(page, 120, "PLAY coming in");
  await web.tap(page, ...PLAY);
  await web.waitState(page, web.playing, "a game offline", 10000);
  assert.strictEqual(t.server.stats.requests, before, "the server answered while offline");
  // The browser says that it could not check for a new worker: nothing of
  // the game's.
  const own = log.errors.filter((e) => !/sw\.js|ServiceWorker|ERR_INTERNET_DISCONNECTED/.test(e));
  assert.deepStrictEqual(own, [], "errors on the console offline");
});

check("new_build", async (t) => {
  // A build of its own to change: the first build in a temporary folder.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "chromalane-web-build."));
  try {
    for (const f of fs.readdirSync(t.dist)) fs.copyFileSync(path.join(t.dist, f), path.join(dir, f));
    const server = await serve.start(dir);
    try {
      const { page, log } = await web.openGame(t.browser, server, { device: "phone" });
      await web.waitState(page, web.atMenu, "the menu", 60000);
      const first = await web.waitKept(page, dir);

      // The next build: another page, stamped anew.
      fs.appendFileSync(path.join(dir, "index.html"), "<!-- the next build -->\n");
      const next = "chromalane-" + execFileSync("bash", [path.join(root, "scripts", "web-stamp"), dir]).toString().trim();
      assert.notStrictEqual(next, first, "the changed build kept the old name");

      // The browser finds the new worker when the page is opened again; it
      // takes over once it holds the whole new build, and drops the old.
      await page.reload({ waitUntil: "load" });
      await web.waitKept(page, dir, next);
      await page.reload({ waitUntil: "load" });
      const html = await page.content();
      assert.ok(html.includes("the next build"), "the reloaded page is still the old build");
      await web.waitShown(page);
      await web.waitState(page, web.atMenu, "the menu of the new build", 60000);
      noConsoleErrors(log);
    } finally {
      await server.close();
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
