// The web build end to end, in Debian's Chromium as a phone (390x844 at 3x, touch, ja-JP):
// a real touch starts the game; stage 1's solution clears it; after a reload stage 2 is
// unlocked; with the network cut, a reload comes from the service worker's cache and stage 2
// clears. Each page load's event log must equal the headless runner's for the same script,
// content, screen and save, and the saved progress the desktop's file, byte for byte.
//
//   node tests/web/e2e.mjs [--web DIR] [--hitokoma EXE] [--out DIR]
//
// DIR defaults to build/web (scripts/play --web --build-only makes it), EXE to
// build/hitokoma, the screenshots go to build/web-e2e/.
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { check, launch, loadPlaywright, phone, root, run, serve, step } from './harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? path.resolve(args[i + 1]) : fallback;
};
const webDir = option('--web', path.join(root, 'build/web'));
const hitokoma = option('--hitokoma', path.join(root, 'build/hitokoma'));
const outDir = option('--out', path.join(root, 'build/web-e2e'));

const { chromium, chromiumPath } = loadPlaywright();

// The start button's place on the title panel (content/main.json), in world units from the
// screen's centre; the camera shows 5.625 units across on every screen.
const START_BUTTON = { x: 0, y: -2.75 };
const VIEW_WIDTH = 5.625;

const script = (rel) => readFileSync(path.join(root, rel), 'utf8');
const STAGE_1 = script('tests/scenarios/01-key-door.script');
const STAGE_2 = script('tests/scenarios/02-hungry-dog.script');
// From the title through the stage select: StageButton2 starts stage 2 only when unlocked.
const SELECT_STAGE_2 = [
  'wait 1',
  'tapobj SkipButton',
  'wait 0.5',
  'tapobj StartButton',
  'wait 0.5',
  'tapobj StageButton2',
  'wait 1',
  '',
].join('\n');
// Frames before the touch, and from it (its press and release among them) for the stage
// select to open.
const BEFORE_TOUCH = 40;
const AFTER_TOUCH = 10;
// After stage 1's script, for the clear screen's buttons to settle before the screenshot;
// after stage 2's, to the frame of the desktop's docs/screenshots/clear-ja.png (12 s).
const CLEAR_SETTLE = 40;
const CLEAR_2_SETTLE = 220;

const STAGE_1_CLEAR = '"ev":"clear","n":0}';
const STAGE_2_START = '"ev":"stage","n":1}';
const STAGE_2_CLEAR = '"ev":"clear","n":1}';

// The headless runner's log of a script on the page's content and screen, and its save.
function headless(work, name, text, { screen, dataDir, offline }) {
  const file = path.join(work, `${name}.script`);
  const log = path.join(work, `${name}.log`);
  writeFileSync(file, text);
  const content = existsSync(path.join(webDir, 'content/main.json'))
    ? path.join(webDir, 'content')
    : path.join(root, 'content');
  const argv = ['run', '--content', content, '--script', file, '--log', log, '--lang', 'ja',
    '--screen', `${screen.w}x${screen.h}`, '--data-dir', dataDir];
  if (offline) argv.push('--offline');
  try {
    execFileSync(hitokoma, argv, { stdio: ['ignore', 'ignore', 'pipe'], timeout: 120000 });
  } catch (e) {
    throw new Error(`${hitokoma} ${argv.join(' ')} failed: ${e.stderr || e.message}`);
  }
  return readFileSync(log, 'utf8').split('\n').filter((l) => l !== '');
}

function sameLog(page, desk, what, work) {
  if (page.length === desk.length && page.every((l, i) => l === desk[i])) return;
  const i = page.findIndex((l, k) => l !== desk[k]);
  const at = i < 0 ? Math.min(page.length, desk.length) : i;
  writeFileSync(path.join(outDir, `${what}.page.log`), page.join('\n') + '\n');
  writeFileSync(path.join(outDir, `${what}.headless.log`), desk.join('\n') + '\n');
  throw new Error(
    `the page's event log differs from the headless runner's at line ${at + 1} ` +
      `(page ${page.length} lines, headless ${desk.length}):\n  page:     ${page[at] ?? '(end)'}\n` +
      `  headless: ${desk[at] ?? '(end)'}\nboth logs: ${outDir}/${what}.{page,headless}.log (work: ${work})`,
  );
}

function noErrors(log, what) {
  const errors = log.filter((l) => l.includes('"ev":"log"'));
  check(errors.length === 0, `${what}: the game logged errors:\n  ${errors.slice(0, 3).join('\n  ')}`);
}

// The page's game, its first interactive frame drawn, in test mode.
async function gameReady(page) {
  await page.waitForFunction(() => window.hitokoma && window.hitokoma.ready, null, { timeout: 30000 });
  await page.evaluate(() => window.hitokoma.ready.then(() => true));
}

const point = (v) => (Array.isArray(v) ? { x: v[0], y: v[1] } : v);

async function runScript(page, text, name) {
  const r = await page.evaluate(([t, n]) => window.hitokoma.runScript(t, n), [text, name]);
  check(r && r.ok, `hitokoma.runScript(${name}) failed: ${r ? r.error : 'no result'}`);
  return r;
}

const pageLog = (page) => page.evaluate(() => window.hitokoma.log());
const savedText = (page) => page.evaluate(() => localStorage.getItem('hitokoma:SaveData'));

function sameSave(page, dataDir, what) {
  const file = path.join(dataDir, 'SaveData');
  check(existsSync(file), `${what}: the headless run wrote no save file`);
  check(page !== null, `${what}: the page saved nothing under localStorage "hitokoma:SaveData"`);
  check(page === readFileSync(file, 'utf8'), `${what}: the page's save differs from the headless runner's ${file}`);
}

await run(async (atEnd) => {
  await step('find the web build and the headless runner', 5, async () => {
    check(existsSync(path.join(webDir, 'index.html')) && existsSync(path.join(webDir, 'files.json')),
      `${webDir} holds no web build (index.html, files.json): scripts/play --web --build-only makes it`);
    check(existsSync(hitokoma), `no headless runner at ${hitokoma}: build it first (cmake --build build)`);
  });
  mkdirSync(outDir, { recursive: true });
  const work = mkdtempSync(path.join(tmpdir(), 'hitokoma-e2e-'));
  atEnd(() => rmSync(work, { recursive: true, force: true }));

  const server = await step('serve the web build on 127.0.0.1', 15, () => serve(webDir));
  atEnd(server.stop);
  const browser = await step('start Chromium', 30, () => launch(chromium, chromiumPath));
  atEnd(() => browser.close());
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  page.setDefaultTimeout(60000);
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e.message));
  // Files of the first frame and of stage 2 that got no response: offline, each one is a file
  // the cache lacked. (The page also loads other stages ahead, which the cache need not hold.)
  const files = JSON.parse(readFileSync(path.join(webDir, 'files.json'), 'utf8')).files;
  const failedRequests = [];
  page.on('requestfailed', (r) => {
    const p = decodeURIComponent(new URL(r.url()).pathname.slice(1));
    const group = files[p]?.group;
    if (group === 'first' || group === 'stage-02') failedRequests.push(`${p} (${r.failure()?.errorText})`);
  });
  const noPageErrors = (what) =>
    check(pageErrors.length === 0, `${what}: the page threw: ${pageErrors.join('; ')}`);
  const url = `${server.url}?test`;

  // First visit: a real touch on the start button, then stage 1's solution.
  let screen;
  await step('open the page in test mode', 60, async () => {
    await page.goto(url);
    await gameReady(page);
    screen = await page.evaluate(() => {
      const r = document.querySelector('canvas').getBoundingClientRect();
      const a = window.hitokoma.toGame(r.left, r.top);
      const b = window.hitokoma.toGame(r.right, r.bottom);
      return { a, b };
    });
    const a = point(screen.a), b = point(screen.b);
    screen = { w: Math.round(b.x - a.x), h: Math.round(b.y - a.y) };
    check(screen.w > 0 && screen.h > screen.w, `the game's screen is ${screen.w}x${screen.h}`);
    noPageErrors('opening the page');
  });

  const k = screen.w / VIEW_WIDTH;
  const start = {
    x: Math.round(screen.w / 2 + START_BUTTON.x * k),
    y: Math.round(screen.h / 2 - START_BUTTON.y * k),
  };
  await step('a touch on the start button opens the stage select', 60, async () => {
    await page.evaluate((n) => window.hitokoma.step(n), BEFORE_TOUCH);
    const at = point(await page.evaluate(([x, y]) => window.hitokoma.toPage(x, y), [start.x, start.y]));
    await page.touchscreen.tap(at.x, at.y);
    await page.evaluate((n) => window.hitokoma.step(n), AFTER_TOUCH);
    const log = await pageLog(page);
    check(log.some((l) => l.includes('"ev":"active","obj":"SelectPanel","on":true')),
      `a tap at CSS ${at.x},${at.y} (game ${start.x},${start.y}) did not open the stage select`);
  });

  await step("stage 1's solution clears it, and the clear screen shows", 120, async () => {
    await runScript(page, STAGE_1, '01-key-door.script');
    await page.evaluate((n) => window.hitokoma.step(n), CLEAR_SETTLE);
    const log = await pageLog(page);
    check(log.some((l) => l.includes(STAGE_1_CLEAR)), 'no clear of stage 1 in the log');
    await page.locator('canvas').screenshot({ path: path.join(outDir, 'clear.png') });
    noPageErrors('stage 1');
  });

  const data1 = path.join(work, 'data-1');
  await step("the first visit's log and save are the headless runner's", 120, async () => {
    mkdirSync(data1);
    const whole = `frames ${BEFORE_TOUCH}\ntap ${start.x} ${start.y}\nframes ${AFTER_TOUCH - 2}\n` +
      `${STAGE_1}\nframes ${CLEAR_SETTLE}\n`;
    const desk = headless(work, 'first-visit', whole, { screen, dataDir: data1 });
    const log = await pageLog(page);
    noErrors(log, 'the first visit');
    sameLog(log, desk, 'first-visit', work);
    sameSave(await savedText(page), data1, 'after stage 1');
  });

  await step('the page is a web app a phone can add to its home screen', 30, async () => {
    await page
      .waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 })
      .catch(() => {
        throw new Error('the service worker never took the page (sw.js did not install in 20 s)');
      });
    const cdp = await context.newCDPSession(page);
    const { errors, manifest } = await cdp.send('Page.getAppManifest');
    // A test's context is a private window, where nothing installs; that is all it may say.
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    await cdp.detach();
    check(errors.length === 0, `manifest.webmanifest: ${errors.map((e) => e.message).join('; ')}`);
    check(manifest && manifest.display === 'kFullscreen' && manifest.orientation === 'PORTRAIT',
      `the manifest is not full screen in portrait: ${JSON.stringify(manifest)}`);
    const blocking = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
    check(blocking.length === 0, `not installable: ${blocking.map((e) => e.errorId).join(', ')}`);
  });

  // A reload: the save kept, stage 2's button unlocked.
  const data2 = path.join(work, 'data-2');
  await step('after a reload stage 2 is unlocked', 120, async () => {
    await page.reload();
    await gameReady(page);
    check(await page.evaluate(() => navigator.serviceWorker.controller !== null),
      'the service worker does not control the page after a reload');
    await runScript(page, SELECT_STAGE_2, 'select-stage-2.script');
    const log = await pageLog(page);
    check(log.some((l) => l.includes(STAGE_2_START)), 'StageButton2 did not start stage 2: still locked');
    cpSync(data1, data2, { recursive: true });
    const desk = headless(work, 'select-stage-2', SELECT_STAGE_2, { screen, dataDir: data2 });
    noErrors(log, 'the reload');
    sameLog(log, desk, 'select-stage-2', work);
  });

  // Offline: everything from the cache.
  const data3 = path.join(work, 'data-3');
  await step("with the network cut, a reload comes from the worker's cache", 60, async () => {
    await context.setOffline(true);
    // Offline, Chromium still answers from its HTTP cache: emptied, only the worker's is left.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.clearBrowserCache');
    await cdp.detach();
    const probe = await page.evaluate(() =>
      fetch(`offline-probe-${Date.now()}`, { cache: 'no-store' }).then(() => 'reached', (e) => String(e)));
    check(probe !== 'reached', 'the server is still reached after context.setOffline(true)');
    failedRequests.length = 0;
    await page.reload();
    await gameReady(page);
    await page.evaluate(() => window.hitokoma.setOffline && window.hitokoma.setOffline(true));
    noPageErrors('the offline reload');
  });

  await step("offline, stage 2's solution clears it as headless", 120, async () => {
    await runScript(page, STAGE_2, '02-hungry-dog.script');
    await page.evaluate((n) => window.hitokoma.step(n), CLEAR_2_SETTLE);
    const log = await pageLog(page);
    check(log.some((l) => l.includes(STAGE_2_CLEAR)), 'no clear of stage 2 in the log');
    await page.locator('canvas').screenshot({ path: path.join(outDir, 'clear-2.png') });
    cpSync(data2, data3, { recursive: true });
    const desk = headless(work, 'stage-2-offline', `${STAGE_2}\nframes ${CLEAR_2_SETTLE}\n`,
      { screen, dataDir: data3, offline: true });
    noErrors(log, 'stage 2 offline');
    sameLog(log, desk, 'stage-2-offline', work);
    sameSave(await savedText(page), data3, 'after stage 2');
    noPageErrors('stage 2 offline');
    check(failedRequests.length === 0,
      `offline, the cache lacked ${failedRequests.length} files of the first frame or stage 2: ` +
        failedRequests.slice(0, 5).join(', '));
  });

  // A full storage refuses the write: the last save must stay, never be taken for a deleted file.
  await step('a save the browser cannot keep leaves the last one', 120, async () => {
    const before = await savedText(page);
    await page.evaluate(() => {
      Storage.prototype.setItem = function () {
        throw new DOMException('the quota is used up', 'QuotaExceededError');
      };
    });
    await runScript(page, STAGE_1, '01-key-door.script');
    await page.evaluate((n) => window.hitokoma.step(n), CLEAR_SETTLE);
    const log = await pageLog(page);
    check(log.filter((l) => l.includes('"ev":"save"')).length > 0, 'the replayed stage 1 saved nothing');
    check((await savedText(page)) === before, 'the last save was lost when the next could not be kept');
  });
});
