// The service worker: one build's files, kept under a cache named by the
// build's content and served from there, with or without a network. The
// build fills in the version and every file's SHA-256; a file fetched with
// other content (a build being replaced on the server) fails the install,
// which the browser tries again on a later visit, so a cache never holds a
// mix of two builds.
const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = 'vortrel-' + kVersion;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fill() {
  const cache = await caches.open(kCache);
  for (const [name, sum] of Object.entries(kFiles)) {
    // Revalidated with the server (a file already in the browser's cache comes back as "not modified").
    const response = await fetch(name, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const bytes = await response.clone().arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== sum) throw new Error(`${name} is not of build ${kVersion}`);
    await cache.put(name, response);
  }
}

self.addEventListener('install', (event) => event.waitUntil(fill()));

// The old builds' caches go once this one serves.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('vortrel-') && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page asks a waiting worker to take over when the game has not started.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) name = 'index.html';
  if (name === null || !(name in kFiles)) return;
  event.respondWith((async () => {
    const cached = await (await caches.open(kCache)).match(name);
    return cached || fetch(request);
  })());
});
