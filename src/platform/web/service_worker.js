// The page's files kept for use without the server, as one set per build:
// scripts/build-web.sh writes the build's name (a hash of every file of the
// page) and the list of the files into this script, so that a new build is
// a new script, which the browser takes at the next load, and a page is
// always served the program's JavaScript and WebAssembly of one build.
'use strict';

const build = '@BUILD@';
const files = @FILES@;
const cacheName = 'zorbit-page-' + build;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // Past the browser's own HTTP cache, so that no file of an earlier
    // build joins this one's set.
    await cache.addAll(files.map((name) => new Request(name, {cache: 'reload'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('zorbit-page-') && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page's own files come from this build's set, the page itself whatever
// its query (?sheet=NAME); anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || './';
  if (!files.includes(name) && request.mode !== 'navigate') return;
  const key = request.mode === 'navigate' ? './' : name;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const kept = await cache.match(key);
    return kept || fetch(request);
  })());
});
