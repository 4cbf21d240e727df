#!/usr/bin/env node
// The browser game's benchmarks, in Debian's headless Chromium on this
// machine's software WebGL (SwiftShader), at a phone's screen (412 x 915
// CSS pixels at 2.6):
//
//   node bench/web/run.js [--dist DIR] [--seconds S] [--runs N]   (make web-bench)
//
// - navigation to the first lit frame (the page's cover goes once the game
//   has shown its first frame): on a first visit, an empty profile, the
//   files from the local server; and again once the service worker keeps
//   them; the median of N runs each;
// - the frame time over S seconds (20) of a wave-40 lane (?test&wave=40:
//   the bot brings the game there and plays on), beside an empty page
//   that clears a canvas as large every animation frame, in the same
//   browser, one after the other: the time between animation frames
//   (median, 99th percentile) and the time the frame's callbacks take, and
//   the game's over the empty page's as a ratio.
"use strict";
const path = require("path");
const serve = require("../../scripts/web-serve.js");
const web = require("../../tests/web/lib/browser");

const args = process.argv.slice(2);
const opt = (name, fallback) => serve.option(args, name, fallback);
const dist = path.resolve(opt("--dist", path.join(__dirname, "..", "..", "dist", "web")));
const seconds = Number(opt("--seconds", 20));
const runs = Number(opt("--runs", 3));

const EMPTY_PAGE = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;background:#0d0221;overflow:hidden}canvas{position:fixed;inset:0;width:100%;height:100%}</style>
<canvas id="canvas"></canvas><script>
const c = document.getElementById("canvas");
c.width = Math.round(innerWidth * devicePixelRatio);
c.height = Math.round(innerHeight * devicePixelRatio);
const gl = c.getContext("webgl");
function frame() { gl.clearColor(0.05, 0.01, 0.13, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script>`;

// Times every animation frame's callbacks and the time between frames,
// from before the page's own scripts run.
const FRAME_PROBE = () => {
  const raf = window.requestAnimationFrame.bind(window);
  const probe = { on: false, gaps: [], work: [], last: 0, frameWork: 0, seen: -1 };
  window.__probe = probe;
  window.requestAnimationFrame = (cb) =>
    raf((t) => {
      if (probe.seen !== t) {
        // A new frame: close the last one.
        if (probe.on && probe.last) {
          probe.gaps.push(t - probe.last);
          probe.work.push(probe.frameWork);
        }
        probe.last = t;
        probe.seen = t;
        probe.frameWork = 0;
      }
      const t0 = performance.now();
      try {
        cb(t);
      } finally {
        probe.frameWork += performance.now() - t0;
      }
    });
};

const median = (xs) => quantile(xs, 0.5);
function quantile(xs, q) {
  if (!xs.length) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}
const ms = (x) => `${x.toFixed(2)} ms`;

async function firstFrames(server) {
  const cold = [], warm = [];
  for (let i = 0; i < runs; i++) {
    const browser = await web.launch();
    try {
      const page = await browser.newPage();
      await web.emulate(page, "phone");
      for (const into of [cold, warm]) {
        if (into === cold) await page.goto(server.url, { waitUntil: "load" });
        else await page.reload({ waitUntil: "load" });
        await web.waitShown(page);
        into.push(await page.evaluate(() => window.chromaLaneFirstFrame));
        if (into === cold) await web.waitKept(page, dist);
      }
    } finally {
      await browser.close();
    }
  }
  return { cold, warm };
}

async function frames(browser, url, setup) {
  const page = await browser.newPage();
  await web.emulate(page, "phone");
  await page.evaluateOnNewDocument(FRAME_PROBE);
  const said = [];
  page.on("console", (m) => said.push(m.text()));
  await page.goto(url, { waitUntil: "load" });
  const info = setup ? await setup(page) : {};
  info.said = said;
  await web.sleep(2000);  // settled
  await page.evaluate(() => { window.__probe.on = true; });
  await web.sleep(seconds * 1000);
  const r = await page.evaluate(() => { window.__probe.on = false; return { gaps: window.__probe.gaps, work: window.__probe.work }; });
  if (setup && setup.after) Object.assign(info, await setup.after(page));
  await page.close();
  return { ...r, ...info };
}

async function main() {
  const server = await serve.start(dist);
  try {
    console.log(`web bench: ${dist}, Chromium ${web.CHROMIUM}, software WebGL, a phone's screen`);
    const ff = await firstFrames(server);
    console.log(`first lit frame after navigation, median of ${runs}: first visit ${ms(median(ff.cold))} ` +
      `(${ff.cold.map((x) => x.toFixed(0)).join(", ")}), kept by the service worker ${ms(median(ff.warm))} ` +
      `(${ff.warm.map((x) => x.toFixed(0)).join(", ")})`);

    const browser = await web.launch();
    try {
      const emptyUrl = server.url + "__empty.html";
      // The empty page from the same server, same origin, same browser.
      const emptyPage = await browser.newPage();
      await emptyPage.setRequestInterception(true);
      emptyPage.on("request", (r) =>
        r.url() === emptyUrl ? r.respond({ status: 200, contentType: "text/html", body: EMPTY_PAGE }) : r.continue());
      await web.emulate(emptyPage, "phone");
      await emptyPage.evaluateOnNewDocument(FRAME_PROBE);
      await emptyPage.goto(emptyUrl, { waitUntil: "load" });
      await web.sleep(2000);
      await emptyPage.evaluate(() => { window.__probe.on = true; });
      await web.sleep(seconds * 1000);
      const empty = await emptyPage.evaluate(() => ({ gaps: window.__probe.gaps, work: window.__probe.work }));
      await emptyPage.close();

      // The bot says on the console which wave it brought the game to;
      // the state says whether the game is still on at the end.
      const setup = async (page) => {
        await web.waitShown(page, 300000);
        return {};
      };
      setup.after = async (page) => {
        try {
          const s = await web.state(page);
          return { onAtEnd: web.playing(s) ? "still in play" : "over" };
        } catch {
          return { onAtEnd: "not known (no state export)" };
        }
      };
      const game = await frames(browser, server.url + "?test&wave=40", setup);

      const row = (name, r) =>
        console.log(`  ${name.padEnd(18)} ${String(r.gaps.length).padStart(5)} frames; between frames median ` +
          `${ms(median(r.gaps))}, p99 ${ms(quantile(r.gaps, 0.99))}; callbacks median ${ms(median(r.work))}, ` +
          `p99 ${ms(quantile(r.work, 0.99))}`);
      console.log(`frame time over ${seconds} s:`);
      row("empty page", empty);
      row(`wave-40 lane`, game);
      console.log(`  ${game.said.filter((l) => /the bot/.test(l)).join("; ") || "the bot said nothing"}; the game at the end: ${game.onAtEnd}`);
      console.log(`  ratio, lane / empty page: between frames median ${(median(game.gaps) / median(empty.gaps)).toFixed(2)}, ` +
        `p99 ${(quantile(game.gaps, 0.99) / quantile(empty.gaps, 0.99)).toFixed(2)}; ` +
        `frames in ${seconds} s ${(game.gaps.length / empty.gaps.length).toFixed(2)}`);
    } finally {
      await browser.close();
    }
  } finally {
    await server.close();
  }
}

main().catch((e) => {
  console.error(`web bench: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
