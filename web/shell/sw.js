// The installable game's service worker: the program and the first screens are cached at install, so a
// second visit starts offline; every other file of the site (a level's files) is cached the first time it
// is fetched, so a level once played opens offline too. The files the page fetched before this worker took
// it over are named by the page once the worker is active, and cached then. A new build has a new cache
// name and drops the old.
"use strict";

const CACHE = "dressup-@SITE_VERSION@";
const PRECACHE = @PRECACHE@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PRECACHE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("dressup-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // Only this site's own files; the ad, promotion and statistics servers are always asked afresh.
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((answer) => {
        if (answer.ok && answer.status === 200) cache.put(request, answer.clone());
        return answer;
      }))));
});

// The page's list of this site's files it fetched before the worker controlled it (the first visit's title,
// map and any level played meanwhile). Each is cached on its own: one that fails is left for next time.
self.addEventListener("message", (event) => {
  const data = event.data;
  if (!data || data.type !== "cache" || !Array.isArray(data.urls)) return;
  const urls = data.urls.filter((u) => {
    try {
      const url = new URL(u, self.location.href);
      return url.origin === self.location.origin && url.protocol.startsWith("http");
    } catch {
      return false;
    }
  });
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(urls.map((u) =>
    cache.match(u, { ignoreSearch: true }).then((hit) => hit || fetch(u).then((answer) => {
      if (answer.ok && answer.status === 200) return cache.put(u, answer);
    })).catch(() => {})))));
});
