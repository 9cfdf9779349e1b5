// The service worker: after one visit the game starts and plays offline. It keeps one version of
// the site (VERSION, made from every file's hash) in a cache of its own and answers from it
// first. A new version is fetched into a new cache while the old one keeps serving; it takes
// over when no page of the old one is open, or when a new visit asks for it before fetching
// anything, and then that page starts afresh. File names carry their content's hash, so a page
// never mixes old and new files.
// build-site.mjs fills in the version and the file lists.
const kVersion = '__VERSION__';
const kShared = __SHARED__;
const kSets = __SETS__;
const kCache = `gelarion-${kVersion}`;
// The page registers it for what it draws: its picture set, its device class and the
// background its store chose (loader.js).
const kAsked = new URL(self.location.href).searchParams;
const kSet = kSets[kAsked.get('set')] || kSets['1x'];
const kClass = kSet.classes[kAsked.get('class')] || kSet.classes['0'];
const kChosen = kClass.chosen[kAsked.get('bg')];
const kFiles = ['./', ...kShared, ...kSet.files, ...kClass.files, ...(kChosen ? [kChosen] : [])];
// The days' signs come one by one as the store reaches their days; each that passes is kept.
const kSigns = new Set(Object.values(kSets).flatMap((s) => s.days));

self.addEventListener('install', (event) => {
  // The page registers this worker once it has everything, so these come from the HTTP cache.
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

// A page opening while a new version waits asks for it before it fetches anything (loader.js).
self.addEventListener('message', (event) => {
  if (event.data === 'gelarion-take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('gelarion-') && k !== kCache)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const page = request.mode === 'navigate' || url.pathname === scope.pathname ||
    url.pathname === `${scope.pathname}index.html`;
  const sign = !page && url.pathname.startsWith(scope.pathname) &&
    kSigns.has(url.pathname.slice(scope.pathname.length));
  // A sign is in the cache before the page has it, so a page that has it can play offline.
  const keep = (cache) => fetch(request).then((res) => (res.ok
    ? cache.put(url.href, res.clone()).then(() => res, () => res) : res));
  event.respondWith(caches.open(kCache).then((cache) =>
    cache.match(page ? './' : request, { ignoreSearch: page }).then((hit) => hit || (sign ? keep(cache) : fetch(request)))));
});
