// The settings file in the browser's IndexedDB: a purchase is there after a
// reload and after the browser is killed once the page has synced it; a
// store the browser refuses (no IndexedDB, a full one) is told once, on the
// console and by the game's notice, and the game plays on.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { check, noConsoleErrors, assert } = require("../lib/checks");
const web = require("../lib/browser");

const FOLDER = "/libsdl/LanternWorks/ChromaLane";
const INI = `${FOLDER}/settings.ini`;
// The menu's top row and the skin store (room coordinates): the glintras
// counter opens the store, its right arrow shows the next skin, and the
// button under the skins buys the one shown.
const CURRENCY = [680, 68];
const NEXT_SKIN = [940, 1500];
const BUY = [540, 1380];
const MUSIC = [234, 70];
const PLAY = [540, 1405];

const page_ = (page) => page.evaluate(() => window.chromaLanePage());

// Waits until every sync the page started has answered; the page's record.
async function synced(page, atLeast, timeoutMs = 15000) {
  const started = Date.now();
  for (;;) {
    const p = await page_(page);
    if (!p.syncing && p.syncs >= atLeast) return p;
    if (Date.now() - started > timeoutMs) throw new Error(`the settings were not synced: ${JSON.stringify(p)}`);
    await web.sleep(50);
  }
}

// The settings file as IndexedDB itself holds it (not the page's copy).
function storedText(page) {
  return page.evaluate((folder, ini) => new Promise((resolve) => {
    const open = indexedDB.open(folder);
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const get = open.result.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get(ini);
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => resolve(null);
    };
  }), FOLDER, INI);
}

// Glintras to spend, put in the page's settings folder and synced, as a
// player's earlier games would have left them; the page is then loaded anew.
async function withGlintras(page, n) {
  await web.waitState(page, web.atMenu, "the menu", 60000);
  const err = await page.evaluate((ini, n) => new Promise((resolve) => {
    FS.writeFile(ini, `[mydata]\nglobal.glintras=${n}\n`);
    FS.syncfs(false, (e) => resolve(e ? String(e) : null));
  }), INI, n);
  assert.strictEqual(err, null, "seeding the settings failed");
  await page.reload({ waitUntil: "load" });
  await web.waitShown(page);
  const s = await web.waitState(page, web.atMenu, "the menu after seeding", 60000);
  assert.strictEqual(s.glintras, String(n), "the seeded glintras were not read");
}

// Buys the next skin in the store: the state once the game has it.
async function buyNextSkin(page, skinKey) {
  await web.waitFrames(page, web.MENU_IN_FRAMES, "the menu's controls coming in");
  await web.tap(page, ...CURRENCY);
  const open = await web.waitState(page, (s) => web.count(s, "button_buy") === 1, "the store open", 10000);
  await web.waitFrames(page, web.STORE_IN_FRAMES, "the store's arrows coming in");
  await web.tap(page, ...NEXT_SKIN);
  await web.waitState(page, (s) => s.skin !== open.skin, "the next skin shown", 10000);
  await web.tap(page, ...BUY);
  return web.waitState(page, (s) => s[skinKey] === "1", `${skinKey} bought`, 10000);
}

check("purchase_reload", async (t) => {
  const { page, log } = await t.open({ device: "phone" });
  await withGlintras(page, 500);
  const before = (await page_(page)).syncs;
  const bought = await buyNextSkin(page, "sbuy2");
  assert.ok(Number(bought.glintras) < 500, `the purchase cost nothing (${bought.glintras} glintras)`);
  await synced(page, before + 1);
  const stored = await storedText(page);
  assert.ok(stored && stored.includes("global.sbuy2=1") && stored.includes(`global.glintras=${bought.glintras}`),
    `IndexedDB does not hold the purchase: ${JSON.stringify(stored)}`);
  await page.reload({ waitUntil: "load" });
  await web.waitShown(page);
  const s = await web.waitState(page, web.atMenu, "the menu after the reload", 60000);
  assert.strictEqual(s.sbuy2, "1", "the skin bought is not there after a reload");
  assert.strictEqual(s.glintras, bought.glintras, "the glintras after a reload");
  noConsoleErrors(log);
});

check("purchase_killed", async (t) => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "chromalane-profile."));
  try {
    const first = await web.launch({ extraArgs: [`--user-data-dir=${profile}`] });
    const { page } = await web.openGame(first, t.server, { device: "phone" });
    await withGlintras(page, 40);
    const before = (await page_(page)).syncs;
    const bought = await buyNextSkin(page, "sbuy2");
    await synced(page, before + 1);
    // No pagehide, no unload: the browser ends at once.
    first.process().kill("SIGKILL");
    await new Promise((r) => first.process().once("exit", r));

    const second = await web.launch({ extraArgs: [`--user-data-dir=${profile}`] });
    try {
      const { page: again, log } = await web.openGame(second, t.server, { device: "phone" });
      const s = await web.waitState(again, web.atMenu, "the menu after the kill", 60000);
      assert.strictEqual(s.sbuy2, "1", "the skin bought is gone after the browser was killed");
      assert.strictEqual(s.glintras, bought.glintras, "the glintras after the browser was killed");
      noConsoleErrors(log);
    } finally {
      await second.close().catch(() => {});
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// A refused store: said once on the console (a warning, not an error), the
// game playing on. (The notice on the screen is the game's, held by its own
// tests.)
async function refusedStore(t, how) {
  const { page, log } = await t.open({ device: "phone", query: "identity=android" });
  await web.menuReady(page);
  if (how === "full") {
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    });
  } else if (how === "aborted") {
    // The browser gives up the write's transaction (as it may when the
    // disk is full): Emscripten's IDBFS then never answers.
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const r = put.apply(this, args);
        this.transaction.abort();
        return r;
      };
    });
  }
  const settingsBefore = await web.state(page);
  const failedBefore = (await page_(page)).storeFailures;
  await web.tap(page, ...MUSIC);
  await web.waitState(page, (s) => s.music_volume !== settingsBefore.music_volume, "the music switched", 5000);
  await web.tap(page, ...MUSIC);
  await web.waitState(page, (s) => s.music_volume === settingsBefore.music_volume, "the music switched back", 5000);
  // Each switch stores the settings: both stores refused and the page done
  // with them (a store that does not answer is given 5 s, one after the
  // other), so that a second telling would have come.
  const p = await web.until(() => page_(page), (p) => !p.syncing && p.storeFailures >= failedBefore + 2,
    "both stores refused", 20000);
  t.note(`refused: ${p.storeError}`);
  const told = log.lines.filter((l) => l.includes("progress is not being saved"));
  assert.strictEqual(told.length, 1, `told ${told.length} times: ${JSON.stringify(told)}`);
  await web.tap(page, ...PLAY);
  await web.waitState(page, web.playing, "a game with the store refused", 10000);
  noConsoleErrors(log);
}
check("store_full", (t) => refusedStore(t, "full"));
check("store_aborted", (t) => refusedStore(t, "aborted"));
check("store_missing", async (t) => {
  // A browser without IndexedDB: the page's own scripts see none.
  const b = t.browser;
  const original = b.newPage.bind(b);
  b.newPage = async () => {
    const page = await original();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
    });
    return page;
  };
  await refusedStore(t, "missing");
});
