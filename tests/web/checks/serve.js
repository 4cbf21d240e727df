// The local server the checks and `make web-serve` use: each file of the
// build with its type (the browser compiles a .wasm while it downloads only
// as application/wasm), gzip where the browser asks for it, nothing outside
// the folder, and offline when told.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const { check, assert } = require("../lib/checks");

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

check("server", async (t) => {
  const base = t.server.url;
  const dist = t.dist;
  const types = [
    ["", "text/html"],
    ["chromalane.js", "text/javascript"],
    ["chromalane.wasm", "application/wasm"],
    ["chromalane.data", "application/octet-stream"],
  ];
  for (const [file, type] of types) {
    const plain = await get(base + file);
    assert.strictEqual(plain.status, 200, `${file || "/"}: status`);
    assert.ok(plain.headers["content-type"].startsWith(type), `${file || "/"}: ${plain.headers["content-type"]}, not ${type}`);
    assert.strictEqual(plain.headers["content-encoding"], undefined, `${file || "/"} compressed unasked`);
    assert.ok(plain.body.equals(fs.readFileSync(path.join(dist, file || "index.html"))), `${file || "/"}: other bytes`);
    const gz = await get(base + file, { "Accept-Encoding": "gzip, deflate" });
    assert.strictEqual(gz.headers["content-encoding"], "gzip", `${file || "/"}: not gzip when asked`);
    assert.ok(zlib.gunzipSync(gz.body).equals(plain.body), `${file || "/"}: gzip of other bytes`);
  }
  assert.strictEqual((await get(base + "no-such-file")).status, 404);
  for (const out of ["..%2f..%2fMakefile", "%2e%2e/%2e%2e/Makefile", "../../Makefile"])
    assert.notStrictEqual((await get(base + out)).status, 200, `${out}: a file out of the folder was served`);

  t.server.setOffline(true);
  await assert.rejects(get(base), "the server answered while offline");
  t.server.setOffline(false);
  assert.strictEqual((await get(base)).status, 200, "the server did not come back online");
});
