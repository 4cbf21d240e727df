// The sound in the page: the browser keeps the audio context suspended
// until a gesture, and the game lets it (nothing fails, nothing is said on
// the console); the first touch on a phone, or the first key on a desktop,
// starts it.
"use strict";
const { check, noConsoleErrors, assert } = require("../lib/checks");
const web = require("../lib/browser");

// Puppeteer's page.evaluate runs as a user gesture, which would start the
// sound: the page is read here through the DevTools protocol's own
// evaluation, which is none.
async function reader(page) {
  const client = await page.createCDPSession();
  return async (expression) => {
    const r = await client.send("Runtime.evaluate", { expression, returnByValue: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  };
}

async function waitFor(read, expression, want, what, timeoutMs = 90000) {
  const started = Date.now();
  let v;
  while ((v = await read(expression)) !== want) {
    if (Date.now() - started > timeoutMs) throw new Error(`${what}: ${expression} is ${v}, not ${want}`);
    await web.sleep(50);
  }
}

const AUDIO = "window.chromaLanePage ? window.chromaLanePage().audio : 'no page yet'";
const AT_MENU = "!!window.chromaLaneState && /(^|\\n)room=rm_menu\\n/.test(window.chromaLaneState())";
// A number of the game's state (NaN before there is one).
const stateNumber = (name) =>
  `window.chromaLaneState ? Number((/(^|\\n)${name}=(-?[0-9.]+)/.exec(window.chromaLaneState()) || [])[2]) : NaN`;

// Waits until the state's number passes `least`; the value.
async function waitNumber(read, name, least, what, timeoutMs = 30000) {
  const started = Date.now();
  let v;
  while (!((v = await read(stateNumber(name))) >= least)) {
    if (Date.now() - started > timeoutMs) throw new Error(`${what}: ${name} is ${v}, not ${least} or more`);
    await web.sleep(50);
  }
  return v;
}

check("audio_gesture", async (t) => {
  for (const device of ["phone", "desktop"]) {
    const page = await t.browser.newPage();
    const log = web.watchConsole(page);
    await log.ready;
    await web.emulate(page, device);
    const read = await reader(page);
    await page.goto(`${t.server.url}?test`, { waitUntil: "load" });
    await waitFor(read, AT_MENU, true, `${device}: the menu`);
    // The menu's music asked for (its handle in the state), and some frames
    // on, in which the sound would have started if the browser let it.
    await waitNumber(read, "menumusic", 0, `${device}: the menu's music`);
    const frame = await read(stateNumber("frame"));
    await waitNumber(read, "frame", frame + 60, `${device}: the frames after the music`);
    assert.strictEqual(await read("navigator.userActivation.hasBeenActive"), false, `${device}: a gesture already`);
    assert.strictEqual(await read(AUDIO), "suspended", `${device}: before any gesture`);
    if (device === "phone") await web.tap(page, 540, 1750);  // an empty part of the menu
    else await page.keyboard.press("q", { delay: 50 });  // a key the menu does nothing with
    await waitFor(read, AUDIO, "running", `${device}: after the first gesture`, 5000);
    noConsoleErrors(log, device);
    await page.close();
  }
});
