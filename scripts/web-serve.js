#!/usr/bin/env node
// Serves the browser game (dist/web/) on 127.0.0.1, to play it locally:
//
//   node scripts/web-serve.js [--dir DIR] [--port PORT]
//
// (make web-serve.) Node's own http, nothing to install. Each file goes out
// with its type (the .wasm as application/wasm, which the browser needs to
// compile it as it arrives) and gzip-compressed when the browser takes it,
// as a web host would serve it. 127.0.0.1 counts as a secure origin, so the
// service worker installs and the game plays offline afterwards.
//
// The browser checks use it as a module too: start() serves a folder on a
// free port, counts the bytes it sends and can go offline (every request
// then fails at the connection, as with no network).
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".css": "text/css; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
};
// Already compressed: sent as they are.
const STORED = new Set([".png"]);

function start(dir, { port = 0, host = "127.0.0.1", log = null } = {}) {
  const root = path.resolve(dir);
  const compressed = new Map(); // path -> { mtime, bytes }
  const sockets = new Set();
  const stats = { requests: 0, bytes: 0, paths: [] };
  let offline = false;

  function gzipped(file, st) {
    const hit = compressed.get(file);
    if (hit && hit.mtime === st.mtimeMs && hit.size === st.size) return hit.bytes;
    const bytes = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
    compressed.set(file, { mtime: st.mtimeMs, size: st.size, bytes });
    return bytes;
  }

  const server = http.createServer((req, res) => {
    if (offline) {
      req.socket.destroy();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let st;
    try {
      st = fs.statSync(file);
    } catch {
      st = null;
    }
    if (!st || !st.isFile() || (req.method !== "GET" && req.method !== "HEAD")) {
      res.writeHead(st ? 405 : 404, { "Content-Type": "text/plain" }).end(st ? "method not allowed\n" : "not found\n");
      if (log) log(`${req.method} ${rel} ${st ? 405 : 404}`);
      return;
    }
    const ext = path.extname(file);
    const headers = {
      "Content-Type": TYPES[ext] || "application/octet-stream",
      // The service worker keeps the game; the browser's own cache checks
      // every file again, so that a new build is seen at once.
      "Cache-Control": "no-cache",
    };
    let body;
    if (!STORED.has(ext) && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      body = gzipped(file, st);
      headers["Content-Encoding"] = "gzip";
      headers["Vary"] = "Accept-Encoding";
    } else {
      body = fs.readFileSync(file);
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    res.end(body);
    stats.requests++;
    stats.bytes += body.length;
    stats.paths.push(rel);
    if (log) log(`GET ${rel} ${body.length} bytes`);
  });
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });

  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const { port: bound } = server.address();
      resolve({
        url: `http://${host}:${bound}/`,
        port: bound,
        stats,
        // Offline: open connections are cut and new ones refused at once.
        setOffline(on) {
          offline = !!on;
          if (offline) for (const s of sockets) s.destroy();
        },
        close() {
          for (const s of sockets) s.destroy();
          return new Promise((r) => server.close(() => r()));
        },
      });
    });
  });
}

// A command line's "--name value", or the fallback: the value of this
// script's options and of the other browser scripts' alike.
function option(args, name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}

module.exports = { start, option, TYPES };

if (require.main === module) {
  const args = process.argv.slice(2);
  const opt = (name, fallback) => option(args, name, fallback);
  const dir = opt("--dir", path.join(__dirname, "..", "dist", "web"));
  if (!fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`web-serve: no index.html in ${dir} (make web builds it)`);
    process.exit(1);
  }
  start(dir, { port: Number(opt("--port", 8080)) }).then(
    (s) => console.log(`web-serve: Chroma Lane at ${s.url} (Ctrl+C stops it)`),
    (e) => {
      console.error(`web-serve: ${e.message}`);
      process.exit(1);
    },
  );
}
