// The page's life: a hidden page gets no frames and comes back paused,
// with no burst of frames caught up; a fast display does not speed the
// game up.
"use strict";
const { check, noConsoleErrors, assert } = require("../lib/checks");
const web = require("../lib/browser");

const PLAY = [540, 1405];

check("hidden_page", async (t) => {
  const { page, log } = await t.open({ device: "phone" });
  await web.menuReady(page);
  await web.tap(page, ...PLAY);
  await web.waitState(page, web.playing, "a game", 10000);
  await web.waitFrames(page, 90, "the game under way");
  assert.strictEqual((await web.state(page)).pause, "0", "paused before leaving");
  // From the moment the page shows again: the game's frame before the
  // first animation frame, and after each of the next ones.
  await page.evaluate(() => {
    window.__back = null;
    const frame = () => Number(/(^|\n)frame=(\d+)/.exec(window.chromaLaneState())[2]);
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState !== "visible") return;
      const seen = [frame()];
      window.__back = seen;
      const next = () => {
        seen.push(frame());
        if (seen.length < 6) requestAnimationFrame(next);
      };
      requestAnimationFrame(next);
    });
  });

  // Another tab in front hides this one.
  const other = await t.browser.newPage();
  await other.bringToFront();
  await web.until(() => page.evaluate(() => document.visibilityState), (v) => v === "hidden", "the page hidden", 5000);
  const hiddenAt = Number((await web.state(page)).frame);
  await web.sleep(3000);  // a while in the background, by the clock: no frames come
  assert.strictEqual(Number((await web.state(page)).frame), hiddenAt, "the game ran while its page was hidden");

  await other.close();
  await page.bringToFront();
  const back = await (async () => {
    for (let i = 0; i < 100; i++) {
      const b = await page.evaluate(() => window.__back && window.__back.length >= 6 && window.__back);
      if (b) return b;
      await web.sleep(50);
    }
    throw new Error("no frames after the page came back");
  })();
  assert.ok(back[1] - back[0] <= 1, `a burst of ${back[1] - back[0]} frames on coming back (${back})`);
  const s = await web.waitState(page, (s) => Number(s.frame) > back[5], "frames after coming back", 5000);
  assert.strictEqual(s.pause, "1", "leaving the page did not pause the game, as a loss of focus does");
  noConsoleErrors(log);
});

// A display of 144 Hz (animation frames, with their times, 144 a second):
// the logic keeps to 60 frames a second.
check("fast_display", async (t) => {
  const b = t.browser;
  const original = b.newPage.bind(b);
  b.newPage = async () => {
    const page = await original();
    await page.evaluateOnNewDocument(() => {
      window.__frames = 0;
      window.requestAnimationFrame = (cb) => setTimeout(() => {
        window.__frames++;
        cb(performance.now());
      }, 1000 / 144);
    });
    return page;
  };
  const { page, log } = await t.open({ device: "desktop" });
  await web.waitState(page, web.atMenu, "the menu", 60000);
  const read = () => page.evaluate(() => [window.__frames, Number(/(^|\n)frame=(\d+)/.exec(window.chromaLaneState())[2]),
                                           performance.now()]);
  const [a0, f0, t0] = await read();
  await web.sleep(5000);
  const [a1, f1, t1] = await read();
  const seconds = (t1 - t0) / 1000;
  const display = (a1 - a0) / seconds, logic = (f1 - f0) / seconds;
  t.note(`${display.toFixed(0)} animation frames a second, ${logic.toFixed(1)} logic frames`);
  assert.ok(display > 90, `the stand-in display ran at ${display.toFixed(0)} Hz only`);
  assert.ok(logic <= 62 && logic >= 45, `${logic.toFixed(1)} logic frames a second on a ${display.toFixed(0)} Hz display`);
  noConsoleErrors(log);
});
