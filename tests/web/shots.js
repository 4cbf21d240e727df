#!/usr/bin/env node
// The browser game's screenshots for the README, from an emulated phone
// (412 x 915 CSS pixels at 2.6 device pixels each, touch):
//
//   node tests/web/shots.js [--dist DIR] [--out DIR]   (make web-shot)
//
// the menu, and the lane a few seconds after a touch on PLAY, written to
// docs/screenshots/web-phone-menu.png and web-phone-lane.png at half the
// phone's pixels (ImageMagick's convert).
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const serve = require("../../scripts/web-serve.js");
const web = require("./lib/browser");

const args = process.argv.slice(2);
const opt = (name, fallback) => serve.option(args, name, fallback);
const root = path.join(__dirname, "..", "..");
const dist = path.resolve(opt("--dist", path.join(root, "dist", "web")));
const out = path.resolve(opt("--out", path.join(root, "docs", "screenshots")));

async function save(page, name) {
  const tmp = path.join(os.tmpdir(), `chromalane-${process.pid}-${name}`);
  await page.screenshot({ path: tmp, type: "png" });
  const file = path.join(out, name);
  execFileSync("convert", [tmp, "-resize", "50%", "-strip", file]);
  fs.unlinkSync(tmp);
  console.log(`web-shot: ${path.relative(root, file)}`);
}

(async () => {
  const server = await serve.start(dist);
  const browser = await web.launch();
  try {
    const { page, log } = await web.openGame(browser, server, { device: "phone" });
    await web.waitState(page, web.atMenu, "the menu", 60000);
    await web.waitFrames(page, 150, "the menu's entrance");
    await save(page, "web-phone-menu.png");
    await web.tap(page, 540, 1405);
    await web.waitState(page, web.playing, "a game", 10000);
    await web.waitFrames(page, 420, "the first blocks well down the lane");
    await save(page, "web-phone-lane.png");
    if (log.errors.length) throw new Error(`the page logged errors: ${log.errors.join("; ")}`);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error(`web-shot: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
