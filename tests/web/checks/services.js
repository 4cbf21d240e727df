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

check("store_tab", async (t) => {
  const { page, log } = await t.open({ device: "desktop" });
  await web.waitState(page, web.atMenu, "the menu", 60000);
  await web.sleep(2500);
  const opened = t.browser.waitForTarget((target) => target.type() === "page" && /^https:\/\/play\./.test(target.url()),
    { timeout: 10000 });
  const at = await web.roomToPage(page, ...RATE);
  await page.mouse.click(at.x, at.y);
  const target = await opened;
  const tab = await target.page();
  if (tab) await tab.close().catch(() => {});
  assert.strictEqual(await page.evaluate(() => window.opener), null);
  noConsoleErrors(log);
});

check("screenshot_download", async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "chromalane-download."));
  try {
    const { page, log } = await t.open({ device: "desktop" });
    const client = await page.createCDPSession();
    await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir });
    await web.waitState(page, web.atMenu, "the menu", 60000);
    await web.sleep(2500);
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
