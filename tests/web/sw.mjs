// The service worker (platform/web/site/sw.js) on a small site of its own in Chromium: what it
// caches for the first frame and for a stage, what it serves offline, and that a new build
// replaces the cache whole: a file of the next build is never served to a page of the last,
// the page reloads into the new build, and the old build's cache goes.
//
//   node tests/web/sw.mjs
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { check, launch, loadPlaywright, phone, root, run, serve, step } from './harness.mjs';

const { chromium, chromiumPath } = loadPlaywright();

// One build of the site: the page, a script of the first frame, a stage of two files and a
// file of the rest, each telling which build it is.
function writeBuild(dir, build) {
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(path.join(dir, 'stage-01'), { recursive: true });
  cpSync(path.join(root, 'platform/web/site/sw.js'), path.join(dir, 'sw.js'));
  const files = {
    'index.html':
      `<!doctype html><meta charset="utf-8"><title>build ${build}</title>\n` +
      '<script src="app.js"></script>\n' +
      // A stage file loaded before the worker is there, as the game's page loads ahead.
      "<script>fetch('stage-01/early.txt').then(() => navigator.serviceWorker.register('sw.js'));</script>\n",
    'app.js':
      `window.appBuild = '${build}';\n` +
      'window.load = async (p) => {\n' +
      '  try { const r = await fetch(p); return { status: r.status, text: await r.text() }; }\n' +
      '  catch (e) { return { status: 0, text: String(e) }; }\n' +
      '};\n',
    'stage-01/ドア@2x.txt': `door of build ${build}\n`,
    'stage-01/b.txt': `b of build ${build}\n`,
    'stage-01/early.txt': `early of build ${build}\n`,
    'rest.txt': `rest of build ${build}\n`,
  };
  const groups = { 'index.html': 'first', 'app.js': 'first', 'rest.txt': 'rest' };
  const manifest = { build: '', first: ['index.html', 'app.js'], files: {} };
  const all = createHash('sha256');
  for (const [name, text] of Object.entries(files)) {
    writeFileSync(path.join(dir, name), text);
    const bytes = Buffer.from(text);
    const sha256 = createHash('sha256').update(bytes).digest('hex');
    all.update(name + sha256);
    manifest.files[name] = { bytes: bytes.length, sha256, group: groups[name] || 'stage-01' };
  }
  manifest.build = all.digest('hex').slice(0, 16);
  writeFileSync(path.join(dir, 'files.json'), JSON.stringify(manifest));
  return manifest;
}

// Every build cache the page's origin holds, each file with its content's sha256.
const cacheState = (page) =>
  page.evaluate(async () => {
    const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
    const out = {};
    for (const name of await caches.keys()) {
      if (!name.startsWith('hitokoma-') || name === 'hitokoma-current') continue;
      const cache = await caches.open(name);
      out[name] = {};
      for (const req of await cache.keys()) {
        const body = await (await cache.match(req)).arrayBuffer();
        const p = decodeURIComponent(new URL(req.url).pathname.slice(1));
        out[name][p] = hex(await crypto.subtle.digest('SHA-256', body));
      }
    }
    return out;
  });

// Only this build's cache, and every file in it this build's.
function checkOnly(state, manifest, mustHold) {
  const names = Object.keys(state);
  check(
    names.length === 1 && names[0] === `hitokoma-${manifest.build}`,
    `caches ${JSON.stringify(names)}, expected only hitokoma-${manifest.build}`,
  );
  const files = state[names[0]];
  for (const [p, sha] of Object.entries(files)) {
    if (p === 'files.json') continue;
    check(manifest.files[p], `${p} is cached but not in the manifest`);
    check(manifest.files[p].sha256 === sha, `${p} in the cache is not build ${manifest.build}'s`);
  }
  for (const p of mustHold) check(files[p], `${p} is not cached (cached: ${Object.keys(files)})`);
  return files;
}

// Polls fn in the page (which may be reloading meanwhile) until it gives a truthy value.
async function until(page, fn, arg, what, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    try {
      last = await page.evaluate(fn, arg);
      if (last) return last;
    } catch (e) {
      last = e.message; // the page is between two loads
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${what} (last seen: ${JSON.stringify(last)})`);
}

await run(async (atEnd) => {
  const work = mkdtempSync(path.join(tmpdir(), 'hitokoma-sw-'));
  atEnd(() => rmSync(work, { recursive: true, force: true }));
  const site = path.join(work, 'site');
  const a = writeBuild(site, 'A');
  const server = await serve(site);
  atEnd(server.stop);
  const browser = await launch(chromium, chromiumPath);
  atEnd(() => browser.close());
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  page.setDefaultTimeout(15000);

  await step('first visit: the first frame cached, and what the page had loaded', 20, async () => {
    await page.goto(server.url);
    await until(page, () => navigator.serviceWorker.controller !== null, null,
      'the worker never took the page');
    await until(page, async () => !!(await caches.match('stage-01/early.txt')), null,
      'the stage file the page loaded before the worker came was never cached', 5);
    const files = checkOnly(await cacheState(page), a,
      ['index.html', 'app.js', 'files.json', 'stage-01/early.txt']);
    check(!files['stage-01/b.txt'] && !files['rest.txt'], `cached too much: ${Object.keys(files)}`);
  });

  await step("a stage's file loads its whole stage into the cache", 20, async () => {
    const got = await page.evaluate(() => window.load('stage-01/ドア@2x.txt'));
    check(got.status === 200 && got.text === 'door of build A\n', `got ${JSON.stringify(got)}`);
    await until(page, async () => !!(await caches.match('stage-01/b.txt')), null,
      "the stage's other file was never cached");
    const files = checkOnly(await cacheState(page), a, ['stage-01/ドア@2x.txt', 'stage-01/b.txt']);
    check(!files['rest.txt'], 'a file of no stage was cached before it was asked for');
  });

  await step('offline: the page, its script and the stage come from the cache', 20, async () => {
    await context.setOffline(true);
    // Offline, Chromium still answers from its HTTP cache: emptied, only the worker's is left.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.clearBrowserCache');
    await cdp.detach();
    await page.reload();
    check((await page.evaluate(() => window.appBuild)) === 'A', 'the page is not build A');
    const b = await page.evaluate(() => window.load('stage-01/b.txt'));
    check(b.status === 200 && b.text === 'b of build A\n', `stage-01/b.txt offline: ${JSON.stringify(b)}`);
    const rest = await page.evaluate(() => window.load('rest.txt'));
    check(rest.status !== 200, `rest.txt was never cached, yet came offline: ${JSON.stringify(rest)}`);
    await context.setOffline(false);
  });

  await step('a file of the next build: not served, the cache replaced whole, the page reloaded', 30, async () => {
    const b = writeBuild(site, 'B');
    // The page of build A asks for a file it has not cached; the network has build B's.
    const got = await page.evaluate(() => window.load('rest.txt'));
    check(got.status === 503, `a page of build A was handed ${JSON.stringify(got)}`);
    await until(page, () => window.appBuild === 'B', null, 'the page never reloaded into build B');
    checkOnly(await cacheState(page), b, ['index.html', 'app.js', 'files.json']);
    const rest = await page.evaluate(() => window.load('rest.txt'));
    check(rest.status === 200 && rest.text === 'rest of build B\n', `rest.txt in build B: ${JSON.stringify(rest)}`);
  });

  await step('a new build found at a page load: the page reloads into it', 30, async () => {
    const c = writeBuild(site, 'C');
    await page.reload();
    await until(page, () => window.appBuild === 'C', null, 'the page never reloaded into build C');
    checkOnly(await cacheState(page), c, ['index.html', 'app.js', 'files.json']);
  });

  await step('a page that stays on a replaced build is handed none of the new one', 30, async () => {
    // The page refuses to leave (its reload is asked and declined), so it is still build C's.
    await page.evaluate(() => {
      window.onbeforeunload = (e) => {
        e.preventDefault();
        e.returnValue = '';
      };
    });
    page.on('dialog', (dialog) => dialog.dismiss().catch(() => {}));
    await page.mouse.click(5, 5); // a page without a gesture may not refuse
    const d = writeBuild(site, 'D');
    const got = await page.evaluate(() => window.load('rest.txt'));
    check(got.status === 503, `a page of build C was handed ${JSON.stringify(got)}`);
    await until(page, async (build) => {
      const names = await caches.keys();
      return names.length === 2 && names.includes(`hitokoma-${build}`);
    }, d.build, 'build D was never taken up, or build C never went');
    checkOnly(await cacheState(page), d, ['index.html', 'app.js', 'files.json']);
    check((await page.evaluate(() => window.appBuild)) === 'C', 'the page left build C after all');
    // Build D's own file, not cached yet: right for D, wrong for this page.
    const b = await page.evaluate(() => window.load('stage-01/b.txt'));
    check(b.status === 503, `a page of build C was handed build D's ${JSON.stringify(b)}`);
  });
});
