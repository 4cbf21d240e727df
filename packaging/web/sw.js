// The game's service worker: it keeps the game's files in a cache named
// after the build, so that the game plays offline after the first visit.
// scripts/web-build writes the build's name and its files in place of the
// two marks below.
//
// On the first visit the page waits for this worker to take charge before
// it loads the game, and every file the game fetches is kept as it passes:
// the files are downloaded once. A new build's worker downloads the whole
// new build into a cache of its own before it takes over, so that a page
// never mixes two builds, and drops every older build's cache once it has.
"use strict";
const BUILD = "@BUILD@";
const FILES = [@FILES@];
const PREFIX = "chromalane-";
const CACHE = PREFIX + BUILD;
// Small enough to fetch again at once: the page, its manifest and icons.
const SHELL = FILES.filter((f) => !/\.(js|wasm|data)$/.test(f));

const scope = () => new URL(self.registration.scope);
const url = (file) => new URL(file, scope()).href;
// The page under its own name, whatever query it was opened with.
const key = (request) => {
  const u = new URL(request.url);
  u.search = "";
  u.hash = "";
  if (u.href === scope().href) u.pathname += "index.html";
  return u.href;
};
const ours = new Set();

self.addEventListener("install", (event) => {
  FILES.forEach((f) => ours.add(url(f)));
  // An update downloads all of the new build now; a first visit only the
  // shell (the page itself is fetching the rest through this worker).
  const update = !!self.registration.active;
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll((update ? FILES : SHELL).map((f) => new Request(url(f), { cache: "no-cache" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  if (!ours.size) FILES.forEach((f) => ours.add(url(f)));
  const k = request.mode === "navigate" ? url("index.html") : key(request);
  if (!ours.has(k)) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(k).then((hit) => {
        if (hit) return hit;
        return fetch(k, { cache: "no-cache" }).then((response) => {
          if (response.ok) {
            const kept = cache.put(k, response.clone());
            event.waitUntil(kept);
          }
          return response;
        });
      }),
    ),
  );
});
