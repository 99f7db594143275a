// The web app's service worker: after the first visit the game plays offline.
//
// One cache per build, "hitokoma-" + files.json's "build", holding only files whose bytes
// match that build's sha256. The first frame's files are cached when a build is taken up; a
// stage's files as it loads. A file from the network that does not match means a newer
// build is out: it is neither cached nor served, the newer build is cached whole in a cache
// of its own, the old one goes, and the open pages reload into the new one. So a page never
// runs on a mix of two builds.
//
// This file is the same for every build (the build's id lives in files.json), so the worker
// itself finds a new build, at each page load, rather than waiting for its own update.
'use strict';

const PREFIX = 'hitokoma-';
// Which build is served: one entry, its text the build id. Switched only once the new build's
// cache is complete.
const POINTER = 'hitokoma-current';
const MANIFEST = 'files.json';
const PAGE = 'index.html';
// Taken up with the first frame's files: the page and what adds it to a home screen.
const APP_FILES = [PAGE, 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

const scope = new URL(self.registration.scope);

class StaleBuild extends Error {}

// A path relative to the scope, decoded, as files.json names it; null outside the scope.
function pathOf(url) {
  const u = new URL(url);
  if (u.origin !== scope.origin || !u.pathname.startsWith(scope.pathname)) return null;
  try {
    const p = decodeURIComponent(u.pathname.slice(scope.pathname.length));
    return p === '' ? PAGE : p;
  } catch {
    return null;
  }
}

// The one URL a path is cached under, whatever query or spelling the page asked with.
const keyOf = (path) => new URL(path, scope).href;

async function sha256Hex(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file at path from the network, as a response to cache, when it is the one the manifest
// lists; StaleBuild when it is not.
async function fetchChecked(path, manifest) {
  const res = await fetch(keyOf(path), { cache: 'no-store' });
  if (!res.ok) throw new Error(`${path}: HTTP ${res.status}`);
  const body = await res.arrayBuffer();
  const want = manifest.files[path];
  if (want && (body.byteLength !== want.bytes || (await sha256Hex(body)) !== want.sha256)) {
    throw new StaleBuild(`${path} is not build ${manifest.build}'s`);
  }
  return new Response(body, { status: 200, headers: res.headers });
}

async function fetchManifest() {
  const res = await fetch(keyOf(MANIFEST), { cache: 'no-store' });
  if (!res.ok) throw new Error(`${MANIFEST}: HTTP ${res.status}`);
  const text = await res.text();
  const manifest = JSON.parse(text);
  if (typeof manifest.build !== 'string' || typeof manifest.files !== 'object') {
    throw new Error(`${MANIFEST}: no "build" or "files"`);
  }
  return { manifest, text };
}

// The build being served: {build, manifest, cache}, or null before the first one is cached.
let served = null;
async function current() {
  if (!served) {
    served = (async () => {
      const pointer = await (await caches.open(POINTER)).match('current');
      if (!pointer) return null;
      const build = await pointer.text();
      const cache = await caches.open(PREFIX + build);
      const stored = await cache.match(keyOf(MANIFEST));
      if (!stored) return null;
      return { build, manifest: await stored.json(), cache };
    })();
    served.then((s) => s || (served = null), () => (served = null));
  }
  return served;
}

// Caches the build the network has now, whole for the first frame, and serves it from then
// on; the caches of every other build go. Returns the build id.
async function takeUpLatest() {
  for (let attempt = 0; ; attempt++) {
    const { manifest, text } = await fetchManifest();
    const name = PREFIX + manifest.build;
    const cur = await current();
    if (cur && cur.build === manifest.build) return manifest.build;
    try {
      const cache = await caches.open(name);
      const wanted = new Set(manifest.first || []);
      for (const path of APP_FILES) if (manifest.files[path]) wanted.add(path);
      for (const path of wanted) {
        if (await cache.match(keyOf(path))) continue;
        await cache.put(keyOf(path), await fetchChecked(path, manifest));
      }
      // Last: a cache holding its manifest is complete.
      await cache.put(
        keyOf(MANIFEST),
        new Response(text, { headers: { 'Content-Type': 'application/json' } }),
      );
    } catch (e) {
      // The build changed while it was being fetched: start again from the newer manifest.
      await caches.delete(name);
      if (e instanceof StaleBuild && attempt < 2) continue;
      throw e;
    }
    await (await caches.open(POINTER)).put('current', new Response(manifest.build));
    served = null;
    await dropOtherBuilds(manifest.build);
    return manifest.build;
  }
}

async function dropOtherBuilds(build) {
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== POINTER && name !== PREFIX + build) {
      await caches.delete(name);
    }
  }
}

// Looks for a newer build; when there is one, takes it up and reloads the open pages into it.
let checking = null;
function checkForUpdate() {
  if (!checking) {
    checking = (async () => {
      const before = (await current())?.build;
      let after;
      try {
        after = await takeUpLatest();
      } catch {
        return; // offline, or the server is broken: stay on this build
      }
      if (after === before) return;
      self.registration.update().catch(() => {});
      for (const client of await self.clients.matchAll({ type: 'window' })) {
        client.postMessage({ type: 'hitokoma-build', build: after });
        client.navigate(client.url).catch(() => {});
      }
    })().finally(() => (checking = null));
  }
  return checking;
}

// The build each open page was loaded from, so that a page of a replaced build gets no file
// of the new one while it reloads.
const pageBuild = new Map();
const groupsCaching = new Set();

// Caches the rest of a stage's group behind its first file, so the whole stage plays offline.
async function cacheGroup(cur, group) {
  if (groupsCaching.has(cur.build + group)) return;
  groupsCaching.add(cur.build + group);
  for (const [path, file] of Object.entries(cur.manifest.files)) {
    if (file.group !== group || (await cur.cache.match(keyOf(path)))) continue;
    try {
      await cur.cache.put(keyOf(path), await fetchChecked(path, cur.manifest));
    } catch (e) {
      groupsCaching.delete(cur.build + group);
      if (e instanceof StaleBuild) await checkForUpdate();
      return;
    }
  }
}

const stale = () =>
  new Response('a newer build of the game is out; the page reloads into it', {
    status: 503,
    headers: { 'Content-Type': 'text/plain; charset=utf-8' },
  });

async function respond(event, path) {
  const cur = await current();
  if (!cur) return fetch(event.request);
  const navigate = event.request.mode === 'navigate';
  if (navigate) {
    if (path !== PAGE) return fetch(event.request);
    if (event.resultingClientId) pageBuild.set(event.resultingClientId, cur.build);
    event.waitUntil(checkForUpdate());
  } else {
    const build = pageBuild.get(event.clientId);
    if (build && build !== cur.build) return stale();
  }
  const cached = await cur.cache.match(keyOf(path));
  if (cached) return cached;
  const file = cur.manifest.files[path];
  if (!file) return fetch(event.request); // not part of the game: never cached
  try {
    const res = await fetchChecked(path, cur.manifest);
    await cur.cache.put(keyOf(path), res.clone());
    if (typeof file.group === 'string' && file.group.startsWith('stage-')) {
      event.waitUntil(cacheGroup(cur, file.group));
    }
    return res;
  } catch (e) {
    if (!(e instanceof StaleBuild)) return Response.error();
    event.waitUntil(checkForUpdate());
    return stale();
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(takeUpLatest().then(() => self.skipWaiting()));
});

// What the page fetched before this worker took it, as the browser's own cache still holds it
// (no network), goes into this build's cache when it is this build's: on a first visit the
// page has loaded much by then, and a file of a stage, loaded whole, triggers nothing later.
async function adoptLoaded(cur) {
  for (const [path, file] of Object.entries(cur.manifest.files)) {
    if (path === 'sw.js' || (await cur.cache.match(keyOf(path)))) continue;
    let res;
    try {
      res = await fetch(keyOf(path), { cache: 'only-if-cached', mode: 'same-origin' });
    } catch {
      continue;
    }
    if (!res.ok) continue;
    const body = await res.arrayBuffer();
    if (body.byteLength !== file.bytes || (await sha256Hex(body)) !== file.sha256) continue;
    await cur.cache.put(keyOf(path), new Response(body, { status: 200, headers: res.headers }));
  }
}

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      const cur = await current();
      if (cur) await dropOtherBuilds(cur.build);
      await self.clients.claim();
      if (cur) await adoptLoaded(cur);
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const path = pathOf(event.request.url);
  if (path === null || path === 'sw.js') return;
  event.respondWith(respond(event, path));
});
