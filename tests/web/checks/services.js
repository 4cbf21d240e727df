// The page's services on the desktop: the rating button opens the store
// page in a new tab, and Print Screen offers the picture as a download.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { check, noConsoleErrors, assert } = require("../lib/checks");
const web = require("../lib/browser");
const png = require("../lib/png");

const RATE = [72, 70];
// The store page config.ini names, which the rating button opens.
const STORE_PAGE = /^\[store\][^[]*?^page=(\S+)/m.exec(
  fs.readFileSync(path.join(__dirname, "..", "..", "..", "config.ini"), "utf8"))[1];

check("store_tab", async (t) => {
  // No host but the game's resolves: the store's tab opens and loads
  // nothing, and the check needs no network.
  const b = await t.relaunch({ extraArgs: ["--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"] });
  try {
    await storeTab(b, t);
  } finally {
    await b.close().catch(() => {});
  }
});

async function storeTab(b, t) {
  const { page, log } = await web.openGame(b, t.server, { device: "desktop" });
  await web.menuReady(page);
  const opened = b.waitForTarget((target) => target.type() === "page" && target.url() === STORE_PAGE,
    { timeout: 10000 });
  const at = await web.roomToPage(page, ...RATE);
  await page.mouse.click(at.x, at.y);
  const target = await opened;
  const tab = await target.page();
  if (tab) await tab.close().catch(() => {});
  noConsoleErrors(log);
}

check("screenshot_download", async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "chromalane-download."));
  try {
    const { page, log } = await t.open({ device: "desktop" });
    const client = await page.createCDPSession();
    await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir });
    await web.menuReady(page);
    await page.keyboard.press("PrintScreen", { delay: 50 });
    const file = path.join(dir, "Screen 0.png");
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await web.sleep(100);
    assert.ok(fs.existsSync(file), `no download (the folder holds ${JSON.stringify(fs.readdirSync(dir))})`);
    const picture = png.decode(fs.readFileSync(file));
    assert.deepStrictEqual([picture.width, picture.height], [web.ROOM.width, web.ROOM.height], "the picture's size");
    await web.waitState(page, (s) => s.scr_num === "1", "the screenshot counted", 5000);
    noConsoleErrors(log);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
