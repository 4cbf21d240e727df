// The identity the device gives the game: a phone plays as the phone game
// (no quit button; the browser's Back and Esc as its Back key, vibration
// through the browser, the network state from the browser's), a desktop as
// the desktop game (the quit button, a click asking for fullscreen, the
// browser's own way out of it kept as the player's choice); a test may
// force either.
"use strict";
const { check, noConsoleErrors, assert } = require("../lib/checks");
const web = require("../lib/browser");

const PLAY = [540, 1405];
const SHOOT = [[252, 1620], [540, 1620], [828, 1620]];  // green, red, blue
const INI = "/libsdl/LanternWorks/ChromaLane/settings.ini";

const identity = async (page) => (await page.evaluate(() => window.chromaLanePage())).identity;
const quitButton = (s) => web.count(s, "button_quit_small");

check("identity", async (t) => {
  const cases = [
    { device: "phone", query: "", want: "android", quit: 0 },
    { device: "desktop", query: "", want: "desktop", quit: 1 },
    { device: "desktop", query: "identity=android", want: "android", quit: 0 },
    { device: "phone", query: "identity=desktop", want: "desktop", quit: 1 },
  ];
  for (const c of cases) {
    const { page, log } = await t.open({ device: c.device, query: c.query });
    const what = `a ${c.device}${c.query ? " with " + c.query : ""}`;
    assert.strictEqual(await identity(page), c.want, what);
    const s = await web.menuReady(page);
    assert.strictEqual(quitButton(s), c.quit, `${what}: the quit button`);
    noConsoleErrors(log, what);
    await page.close();
  }
});

check("phone_back", async (t) => {
  const { page, log } = await t.open({ device: "phone" });
  await web.menuReady(page);
  await web.tap(page, ...PLAY);
  await web.waitState(page, web.playing, "a game", 10000);
  await web.waitFrames(page, 60, "the game under way");
  const length = await page.evaluate(() => history.length);
  // The browser's Back pauses the game, as a phone's Back key does, and the
  // page stays.
  await page.evaluate(() => history.back());
  await web.waitState(page, (s) => s.pause === "1", "a pause after the browser's Back", 5000);
  assert.strictEqual(await page.evaluate(() => history.length), length, "Back left an entry more or less");
  assert.ok((await page.evaluate(() => location.search)).includes("test"), "Back left the page");
  await web.waitFrames(page, 120, "the pause coming in");
  // Esc is the Back key too: from the pause, back to the menu.
  await page.keyboard.press("Escape", { delay: 50 });
  await web.waitState(page, (s) => s.play === "0", "the menu after Esc in the pause", 5000);
  // And the browser's Back from the pause, as a phone's Back.
  await web.waitFrames(page, web.MENU_IN_FRAMES, "the menu's controls coming in");
  await web.tap(page, ...PLAY);
  await web.waitState(page, web.playing, "a second game", 10000);
  await web.waitFrames(page, 60, "the game under way");
  await page.evaluate(() => history.back());
  await web.waitState(page, (s) => s.pause === "1", "a pause after the browser's Back", 5000);
  await web.waitFrames(page, 120, "the pause coming in");
  await page.evaluate(() => history.back());
  await web.waitState(page, (s) => s.play === "0", "the menu after the browser's Back in the pause", 5000);
  noConsoleErrors(log);
});

check("phone_vibration_network", async (t) => {
  const { page, log } = await t.open({ device: "phone" });
  await page.evaluate(() => {
    window.__vibrations = [];
    navigator.vibrate = (ms) => {
      window.__vibrations.push(ms);
      return true;
    };
  });
  await web.menuReady(page);
  await web.tap(page, ...PLAY);
  await web.waitState(page, (s) => web.playing(s) && s.blocks.length > 0, "a game with a block", 15000);
  await web.waitFrames(page, web.BUTTONS_IN_FRAMES, "the shoot buttons coming in");
  // A shot of the wrong colour costs a life, and the phone shakes.
  const s = await web.state(page);
  const wrong = s.blocks[0] === "g" ? SHOOT[1] : SHOOT[0];
  await web.tap(page, ...wrong);
  await web.waitState(page, (n) => Number(n.lives) < Number(s.lives), "a life lost to a wrong shot", 10000);
  const vibrations = await web.until(() => page.evaluate(() => window.__vibrations), (v) => v.length > 0,
    "a vibration for the life lost", 5000);
  assert.ok(vibrations.every((ms) => ms > 0), `vibrations: ${JSON.stringify(vibrations)}`);

  const online = async () => (await page.evaluate(() => window.chromaLanePage())).online;
  assert.strictEqual(await online(), true, "online at first");
  await page.setOfflineMode(true);
  await web.until(online, (on) => on === false, "offline with the network off", 5000);
  await page.setOfflineMode(false);
  await web.until(online, (on) => on === true, "online with the network back", 5000);
  noConsoleErrors(log);
});

check("desktop_fullscreen", async (t) => {
  const { page, log } = await t.open({ device: "desktop" });
  // Each time the page asks the browser for fullscreen.
  await page.evaluate(() => {
    window.__fullscreenAsked = 0;
    const ask = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...args) {
      window.__fullscreenAsked++;
      return ask.apply(this, args);
    };
  });
  const asked = () => page.evaluate(() => window.__fullscreenAsked);
  await web.menuReady(page);
  const click = async (x, y) => {
    const at = await web.roomToPage(page, x, y);
    await page.mouse.click(at.x, at.y);
  };
  const fullscreen = () => page.evaluate(() => !!document.fullscreenElement);
  const windowed = () => page.evaluate((ini) => {
    try {
      return (/global\.windowed=(\S*)/.exec(FS.readFile(ini, { encoding: "utf8" })) || [])[1] || null;
    } catch (e) {
      return null;  // no settings file yet
    }
  }, INI);
  await click(540, 1750);  // an empty part of the menu
  await web.until(fullscreen, (on) => on, "a click making the page fullscreen", 5000);
  assert.strictEqual(await asked(), 1, "fullscreen asked for other than once");
  // The player leaves it through the browser (Esc): taken as F11 on the
  // desktop, a choice kept, and clicks leave the window as it is.
  await page.evaluate(() => document.exitFullscreen());
  await web.until(windowed, (w) => w === "1", "leaving fullscreen through the browser kept", 5000);
  await click(540, 1750);
  // The game takes a click on its next frame: some frames on, it would
  // have asked.
  await web.waitFrames(page, 30, "the frames after the click");
  assert.strictEqual(await asked(), 1, "a click asked for fullscreen again after the player left it");
  assert.ok(!(await fullscreen()), "a click made the page fullscreen again after the player left it");
  noConsoleErrors(log);
});
