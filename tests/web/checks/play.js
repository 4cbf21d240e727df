// The game in the page on a phone and on a desktop: it reaches the menu
// with the canvas lit and a quiet console, and a phone's touches play it,
// in portrait and turned to landscape.
"use strict";
const { check, noConsoleErrors, assert } = require("../lib/checks");
const web = require("../lib/browser");

// The room's points the touches aim at: PLAY on the menu, and the three
// shoot buttons (left to right, 1.5 x their 128 pixel image apart, 300
// above the bottom).
const PLAY = [540, 1405];
const SHOOT = [[252, 1620], [540, 1620], [828, 1620]];

// Drawn, not blank: a share of the room far from the night colour, in
// many colours (the menu's sun, title and grid).
function assertLit(lit, what) {
  assert.ok(lit.share > 0.05 && lit.colours > 40,
    `${what}: the canvas looks blank (${(lit.share * 100).toFixed(1)} % lit, ${lit.colours} colours)`);
}

async function reachesMenu(t, device) {
  const { page, log, firstFrameMs } = await t.open({ device });
  t.note(`first frame after ${firstFrameMs} ms`);
  await web.waitState(page, web.atMenu, "the menu", 60000);
  // A few frames more: the menu's own entrance has begun.
  await web.waitFrames(page, 90, "the menu coming in");
  assertLit(await web.canvasLit(page), `the menu on a ${device}`);
  noConsoleErrors(log);
}
check("menu_phone", (t) => reachesMenu(t, "phone"));
check("menu_desktop", (t) => reachesMenu(t, "desktop"));

// From the menu into a game by a touch on PLAY, its shoot buttons in.
async function startGame(page, what = "") {
  await web.tap(page, ...PLAY);
  const s = await web.waitState(page, web.playing, `a game after a touch on PLAY${what}`, 10000);
  await web.waitFrames(page, web.BUTTONS_IN_FRAMES, "the shoot buttons coming in");
  return s;
}

// The shots a touch makes: the most in flight at once on any frame after
// it (a shot lives until it meets a block, a few frames when the block is
// low, or fades out in 3 s), once the shots it should make are out and the
// game has run a second more, in which a shot too many (the mouse events
// the browser makes up from a touch, say) would show.
async function shotsAfter(page, fingers) {
  const watch = await web.watchCount(page, "bullet");
  await web.touch(page, fingers);
  await watch.until(fingers.length, 5000);
  await web.waitFrames(page, 60, "the frames after the touch");
  const most = await watch.max();
  await watch.stop();
  return most;
}

check("touch_play_shoot", async (t) => {
  const { page, log } = await t.open({ device: "phone" });
  await web.menuReady(page);
  const s = await startGame(page);
  assert.strictEqual(web.count(s, "bullet"), 0, "a shot before any touch on a shoot button");
  assert.strictEqual(await shotsAfter(page, [SHOOT[1]]), 1, "shots after a touch on the middle shoot button");
  noConsoleErrors(log);
});

// Two fingers, each on its own button, in the same instant: two shots,
// one of each button's colour (a mouse has one pointer and fires one).
check("two_fingers", async (t) => {
  const { page, log } = await t.open({ device: "phone", query: "identity=android" });
  await web.menuReady(page);
  await startGame(page);
  assert.strictEqual(await shotsAfter(page, [SHOOT[0], SHOOT[2]]), 2, "shots after two fingers on two shoot buttons");
  noConsoleErrors(log);
});

// Turned to landscape: the portrait room stands in the middle with the
// night colour on both sides, and a touch still lands where the room's
// button is drawn.
check("landscape", async (t) => {
  const { page, log } = await t.open({ device: "phone" });
  await web.menuReady(page);
  await web.emulate(page, "phone", { landscape: true });
  const size = await web.until(() => page.evaluate(() => [innerWidth, innerHeight]), (s) => s[0] > s[1],
    "the page in landscape", 5000);
  // The canvas laid out and drawn at the new size.
  await web.waitFrames(page, 10, "frames in landscape");

  const lit = await web.canvasLit(page);
  assertLit(lit, "the menu in landscape");
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  const left = await web.roomToPage(page, 0, 0);
  const right = await web.roomToPage(page, web.ROOM.width, web.ROOM.height);
  // Centred: the bars on either side are as wide as each other, within
  // a pixel, and the room fills the height.
  assert.ok(Math.abs(left.x - (size[0] - right.x)) < 1.5 && left.y < 1 && right.y > size[1] - 1,
    `the room is not centred: ${JSON.stringify({ left, right, size })}`);
  // The bars hold the night colour and nothing else; the room's edge
  // columns are drawn.
  const shot = lit.shot;
  const bar = (x0, x1) => {
    let off = 0;
    for (let y = 0; y < shot.height; y += 4)
      for (let x = x0; x < x1; x += 3) {
        const o = (y * shot.width + x) * 4;
        const d = Math.abs(shot.pixels[o] - web.NIGHT[0]) + Math.abs(shot.pixels[o + 1] - web.NIGHT[1]) +
                  Math.abs(shot.pixels[o + 2] - web.NIGHT[2]);
        if (d > 12) off++;
      }
    return off;
  };
  const inner = (cssX) => Math.round(cssX * dpr);
  assert.strictEqual(bar(0, inner(left.x) - 3), 0, "the left bar is not the night colour");
  assert.strictEqual(bar(inner(right.x) + 3, shot.width), 0, "the right bar is not the night colour");

  // The touch mapped to the room: PLAY, then a shoot button.
  await startGame(page, " in landscape");
  assert.strictEqual(await shotsAfter(page, [SHOOT[2]]), 1, "shots after a touch on a shoot button in landscape");
  noConsoleErrors(log);
});
