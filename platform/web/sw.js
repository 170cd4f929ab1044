// sw.js: the page's service worker. Keeps every file of the published site
// (publish.cmake lists them) in a cache of this version, so that the game
// starts without the network once it has been opened. The files whose names
// hold their hash are taken from the cache first; the page itself (the
// site's folder, index.html) from the network first, so a new version is
// found, and from the cache when the network fails.
'use strict';
var VERSION = 'dorplewander-@VERSION@';
var FILES = ['./', @CACHED@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(VERSION).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('dorplewander-') === 0 && n !== VERSION;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

function isPage(url) {
  var path = new URL(url).pathname;
  return path.endsWith('/') || path.endsWith('/index.html');
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (isPage(request.url)) {
    event.respondWith(fetch(request).catch(function () {
      return caches.match(request, { ignoreSearch: true }).then(function (r) {
        return r || caches.match('./');
      });
    }));
    return;
  }
  event.respondWith(caches.match(request).then(function (hit) {
    return hit || fetch(request);
  }));
});
