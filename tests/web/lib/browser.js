// Headless Chromium (Debian's) driven by puppeteer-core, and what the
// browser checks and benchmarks do with it: the page opened as a phone or a
// desktop would open it, the game's state read through its test export,
// touches in the room's coordinates, the console's errors, and whether the
// canvas shows anything.
"use strict";
const fs = require("fs");
const png = require("./png");

const CHROMIUM = process.env.CL_CHROMIUM || "/usr/bin/chromium";
const ROOM = { width: 1080, height: 1920 };
const NIGHT = [13, 2, 33];

let puppeteer;
function puppeteerCore() {
  if (!puppeteer) {
    try {
      puppeteer = require("puppeteer-core");
    } catch (e) {
      throw new Error(`puppeteer-core is not installed in tests/web/node_modules (scripts/setup installs it): ${e.message}`);
    }
  }
  return puppeteer;
}

// An Android phone's portrait screen: 412 x 915 CSS pixels at 2.6 device
// pixels each, touch, the phone's own browser.
const PHONE = {
  viewport: { width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: false },
  userAgent:
    "Mozilla/5.0 (Linux; Android 14; Pixel 8 Pro) AppleWebKit/537.36 (KHTML, like Gecko) " +
    "Chrome/124.0.0.0 Mobile Safari/537.36",
};
// A desktop browser's window: a mouse, no touch.
const DESKTOP = {
  viewport: { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false, isLandscape: true },
  userAgent:
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36",
};
const DEVICES = { phone: PHONE, desktop: DESKTOP };

// Software WebGL (SwiftShader): the machine has no GPU to lend a headless
// browser. Audio stays under the browser's own autoplay rule, which the
// game has to live with.
async function launch({ extraArgs = [] } = {}) {
  if (!fs.existsSync(CHROMIUM))
    throw new Error(`no Chromium at ${CHROMIUM} (scripts/setup installs Debian's chromium; CL_CHROMIUM names another)`);
  return puppeteerCore().launch({
    executablePath: CHROMIUM,
    headless: true,
    pipe: true,
    args: [
      "--no-sandbox",
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--mute-audio",
      ...extraArgs,
    ],
  });
}

// Everything the page says on its console, and its errors apart: its own
// console.error calls, its uncaught exceptions, and the browser's error
// entries (a file that failed to load, a refused call), but not Chrome's
// interventions: notes that the browser overrode the page, such as a
// touchstart dispatched uncancelable while the page is busy, whose
// preventDefault it then ignores (the canvas's touch-action: none keeps it
// from scrolling all the same).
function watchConsole(page) {
  const log = { lines: [], errors: [] };
  page.on("console", (msg) => log.lines.push(`${msg.type()}: ${msg.text()}`));
  page.on("pageerror", (e) => log.lines.push(`exception: ${e.message}`));
  log.ready = page.createCDPSession().then(async (client) => {
    client.on("Runtime.consoleAPICalled", (e) => {
      if (e.type !== "error" && e.type !== "assert") return;
      const text = e.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
      log.errors.push(text);
    });
    client.on("Runtime.exceptionThrown", (e) => {
      const d = e.exceptionDetails;
      log.errors.push(`uncaught: ${(d.exception && d.exception.description) || d.text}`);
    });
    client.on("Log.entryAdded", ({ entry }) => {
      if (entry.level !== "error") return;
      if (entry.source === "intervention") {
        log.lines.push(`intervention: ${entry.text}`);
        return;
      }
      log.errors.push(`${entry.text}${entry.url ? ` (${entry.url})` : ""}`);
    });
    await client.send("Runtime.enable");
    await client.send("Log.enable");
  });
  return log;
}

async function emulate(page, device, { landscape = false } = {}) {
  const d = DEVICES[device];
  if (!d) throw new Error(`no device '${device}' (phone or desktop)`);
  const viewport = { ...d.viewport };
  if (landscape) {
    [viewport.width, viewport.height] = [viewport.height, viewport.width];
    viewport.isLandscape = true;
  }
  await page.setUserAgent(d.userAgent);
  await page.setViewport(viewport);
}

// The page's cover gone (the game drew its first frame), or its message
// when it stopped or could not start.
async function waitShown(page, timeoutMs = 90000) {
  const started = Date.now();
  for (;;) {
    const s = await page.evaluate(() => {
      const c = document.getElementById("cover");
      if (!c) return "loading";
      if (c.classList.contains("gone")) return "shown";
      const bar = document.getElementById("bar");
      return bar && bar.style.display === "none" ? "stopped: " + document.getElementById("message").textContent : "loading";
    });
    if (s === "shown") return Date.now() - started;
    if (s !== "loading") throw new Error(`the page shows a problem: ${s}`);
    if (Date.now() - started > timeoutMs) throw new Error(`the game did not show in ${timeoutMs / 1000} s`);
    await sleep(100);
  }
}

// Opens the game with the test flag (and any more of the query) as the
// device would, and waits for its first frame.
async function openGame(browser, server, { device = "phone", landscape = false, query = "" } = {}) {
  const page = await browser.newPage();
  const log = watchConsole(page);
  await log.ready;
  await emulate(page, device, { landscape });
  const url = `${server.url}?test${query ? "&" + query : ""}`;
  await page.goto(url, { waitUntil: "load" });
  const firstFrameMs = await waitShown(page);
  return { page, log, firstFrameMs };
}

// The game's state, as the runner prints it (name=value lines), by name.
async function state(page) {
  const text = await page.evaluate(() =>
    typeof window.chromaLaneState === "function" ? String(window.chromaLaneState()) : null,
  );
  if (text === null) throw new Error("the page has no window.chromaLaneState() (opened without ?test?)");
  const out = {};
  for (const line of text.split("\n")) {
    const eq = line.indexOf("=");
    if (eq > 0) out[line.slice(0, eq)] = line.slice(eq + 1);
  }
  return out;
}

// Waits for the state to satisfy `test`; the last state seen goes in the
// error when it does not in time.
async function waitState(page, test, what, timeoutMs = 30000) {
  const started = Date.now();
  let s = null;
  for (;;) {
    s = await state(page);
    if (test(s)) return s;
    if (Date.now() - started > timeoutMs) {
      const brief = Object.entries(s)
        .filter(([k]) => !k.startsWith("count.glitter") && !k.startsWith("sbuy"))
        .map(([k, v]) => `${k}=${v}`)
        .join(" ");
      throw new Error(`${what}: not after ${timeoutMs / 1000} s; state: ${brief}`);
    }
    await sleep(50);
  }
}

// The most of one count the game's state showed on any animation frame
// since the watch began: a shot can live a few frames only (it meets a
// block low in the lane), fewer than a poll from outside the page sees on
// a loaded machine. The page reads its state on every frame itself.
async function watchCount(page, kind) {
  await page.evaluate((kind) => {
    const key = `count.${kind}=`;
    const watch = { max: 0, on: true };
    (window.__watches = window.__watches || {})[kind] = watch;
    const look = () => {
      if (!watch.on) return;
      const text = String(window.chromaLaneState());
      const at = text.indexOf("\n" + key);
      const n = at < 0 ? 0 : parseInt(text.slice(at + key.length + 1), 10);
      if (n > watch.max) watch.max = n;
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }, kind);
  return {
    max: () => page.evaluate((kind) => window.__watches[kind].max, kind),
    // Waits until the count reached n on some frame (or the time is up);
    // the most it reached.
    async until(n, timeoutMs) {
      const started = Date.now();
      let m = 0;
      while ((m = await this.max()) < n && Date.now() - started < timeoutMs) await sleep(50);
      return m;
    },
    stop: () => page.evaluate((kind) => { window.__watches[kind].on = false; }, kind),
  };
}

// Waits until the game has run n more logic frames (the state's frame
// count): what the game's own timing needs, whatever the machine's load
// does to the frames a second.
async function waitFrames(page, n, what = `${n} frames`, timeoutMs = 30000) {
  const start = Number((await state(page)).frame);
  if (!Number.isFinite(start)) throw new Error("the state has no frame count");
  return waitState(page, (s) => Number(s.frame) >= start + n, what, timeoutMs);
}

// Polls `read` (any async function) until `test` takes what it gives; that
// value. The last one seen goes in the error when the time is up.
async function until(read, test, what, timeoutMs = 10000, everyMs = 50) {
  const started = Date.now();
  for (;;) {
    const v = await read();
    if (test(v)) return v;
    if (Date.now() - started > timeoutMs) throw new Error(`${what}: not after ${timeoutMs / 1000} s (last seen: ${JSON.stringify(v)})`);
    await sleep(everyMs);
  }
}

const atMenu = (s) => s.room === "rm_menu" && s.play === "0";
const playing = (s) => s.play === "1" && s.gameover === "0";
const count = (s, kind) => Number(s[`count.${kind}`] || 0);

// The menu's controls take touches once they have come in (PLAY, the last,
// about 70 frames after the menu starts), a game's shoot buttons about 90
// frames into it, the skin store's arrows about 40 frames after it opens:
// the waits leave some frames more, counted in the game's frames, so that
// a loaded machine's slower frames only make them longer.
const MENU_IN_FRAMES = 120;
const BUTTONS_IN_FRAMES = 150;
const STORE_IN_FRAMES = 60;

// The menu shown and its controls in.
async function menuReady(page, what = "the menu") {
  await waitState(page, atMenu, what, 60000);
  return waitFrames(page, MENU_IN_FRAMES, `${what}'s controls coming in`);
}

// Where the room's point (x, y) is on the page, in CSS pixels: the room
// letterboxed into the canvas, centred, as large as it fits.
async function roomToPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  const scale = Math.min(r.w / ROOM.width, r.h / ROOM.height);
  return {
    x: r.x + (r.w - ROOM.width * scale) / 2 + x * scale,
    y: r.y + (r.h - ROOM.height * scale) / 2 + y * scale,
  };
}

// Fingers down at once on the room's points, held a few frames, lifted
// together: through the DevTools touch events, as a touch screen sends them.
async function touch(page, points, holdMs = 120) {
  const client = await page.createCDPSession();
  const touchPoints = [];
  for (const [i, p] of points.entries()) {
    const at = await roomToPage(page, p[0], p[1]);
    touchPoints.push({ x: at.x, y: at.y, id: i, radiusX: 4, radiusY: 4, force: 1 });
  }
  await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints });
  await sleep(holdMs);
  await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await client.detach();
}
const tap = (page, x, y) => touch(page, [[x, y]]);

// The picture on the screen, decoded, and the part of it the room covers.
async function screenshot(page) {
  const data = await page.screenshot({ type: "png", captureBeyondViewport: false });
  return png.decode(Buffer.from(data));
}

// Whether the canvas shows the game rather than a blank or a single
// colour: in the room's part of the screen, a good share of the pixels far
// from the night colour and many colours among them.
async function canvasLit(page) {
  const shot = await screenshot(page);
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  const tl = await roomToPage(page, 0, 0);
  const br = await roomToPage(page, ROOM.width, ROOM.height);
  const x0 = Math.max(0, Math.round(tl.x * dpr)), y0 = Math.max(0, Math.round(tl.y * dpr));
  const x1 = Math.min(shot.width, Math.round(br.x * dpr)), y1 = Math.min(shot.height, Math.round(br.y * dpr));
  let lit = 0, total = 0;
  const colours = new Set();
  for (let y = y0; y < y1; y += 2) {
    for (let x = x0; x < x1; x += 2) {
      const o = (y * shot.width + x) * 4;
      const r = shot.pixels[o], g = shot.pixels[o + 1], b = shot.pixels[o + 2];
      total++;
      if (Math.abs(r - NIGHT[0]) + Math.abs(g - NIGHT[1]) + Math.abs(b - NIGHT[2]) > 60) lit++;
      colours.add(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }
  }
  return { share: total ? lit / total : 0, colours: colours.size, shot };
}

// The files of a build folder that its service worker keeps: all but the
// worker itself.
function keptFiles(dist) {
  return fs.readdirSync(dist).filter((f) => f !== "sw.js").sort();
}

// The page's caches, each with the files it holds (by name, under the
// page's folder).
async function caches(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await window.caches.keys()) {
      const c = await window.caches.open(name);
      out[name] = (await c.keys()).map((r) => new URL(r.url).pathname.replace(/^.*\//, "")).sort();
    }
    return out;
  });
}

// Waits until the service worker controls the page and one cache (the one
// named so, if a name is given) holds every file of the build; its name.
async function waitKept(page, dist, name = null, timeoutMs = 60000) {
  const want = JSON.stringify(keptFiles(dist));
  const started = Date.now();
  let seen = {};
  for (;;) {
    const controlled = await page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller));
    seen = await caches(page);
    const names = Object.keys(seen);
    if (controlled && names.length === 1 && (!name || names[0] === name) && JSON.stringify(seen[names[0]]) === want)
      return names[0];
    if (Date.now() - started > timeoutMs)
      throw new Error(`the service worker did not keep the build (controlling: ${controlled}; caches: ${JSON.stringify(seen)})`);
    await sleep(200);
  }
}

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

module.exports = {
  CHROMIUM, ROOM, NIGHT, PHONE, DESKTOP,
  launch, openGame, emulate, waitShown, watchConsole,
  state, waitState, waitFrames, watchCount, atMenu, playing, count, until,
  MENU_IN_FRAMES, BUTTONS_IN_FRAMES, STORE_IN_FRAMES, menuReady,
  roomToPage, touch, tap, screenshot, canvasLit, sleep,
  keptFiles, caches, waitKept,
};
