// The site's offline copy. Every file of the site is cached when this worker
// installs; the cache is named after the build (a digest of the site's files,
// stamped in when it is built), so a new build installs a fresh copy and the
// old one is dropped once the new worker takes over.
const kVersion = '@MINIMART_SITE_VERSION@';
const kCache = `minimart-${kVersion}`;
const kFiles = ['./', 'index.html', 'minimart.js', 'minimart.wasm', 'minimart.data',
                'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'favicon.ico'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Fetched afresh, past the browser's own cache, so the copy is this build's.
    await cache.addAll(kFiles.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('minimart-') && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The site's own files come from the copy, so a start needs no network; the
// rest (nothing else, so far) goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const url = new URL(request.url);
    const hit = await cache.match(url.pathname.endsWith('/') ? './' : request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
