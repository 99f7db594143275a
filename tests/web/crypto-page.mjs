// The save tests compiled to wasm, run in a real page: Chromium loads crypto.js, then the
// test binary with the reference vectors embedded, and every test must pass. Then fresh pages
// time one save load: the wasm's alone, and the decryption through crypto.js, cold and warm.
//   node tests/web/crypto-page.mjs BUILD_DIR [TESTDATA_DIR]
// BUILD_DIR: an emcmake build that built hitokoma_save_tests; TESTDATA_DIR as the build's
// HK_TESTDATA_DIR (else $HK_TESTDATA, ../shared/testdata beside the project, /work/shared/testdata).
// Serves BUILD_DIR on 127.0.0.1 only; Chromium reaches nothing else.
import { createServer } from 'node:http';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { dirname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../../platform/web/package.json'));
const { chromium } = require('playwright-core');

if (process.argv.length < 3 || process.argv.length > 4) {
  console.error('usage: node tests/web/crypto-page.mjs BUILD_DIR [TESTDATA_DIR]');
  process.exit(2);
}
const root = resolve(process.argv[2]);
const beside = resolve(here, '../../../shared/testdata');
const testdata =
  process.argv[3] ?? process.env.HK_TESTDATA ?? (existsSync(beside) ? beside : '/work/shared/testdata');
const vectors = join(testdata, 'save');

const pages = {
  '/tests.html': `<!doctype html><meta charset="utf-8"><title>save tests</title>
<script src="crypto.js"></script>
<script>
  window.hkTest = { lines: [], status: null };
  var Module = {
    arguments: new URLSearchParams(location.search).getAll('arg'),
    print: (line) => hkTest.lines.push(line),
    printErr: (line) => hkTest.lines.push(line),
    onExit: (status) => { hkTest.status = status; },
  };
</script>
<script src="hitokoma_save_tests.js"></script>`,
  '/timing.html': `<!doctype html><meta charset="utf-8"><title>save load</title>
<script src="crypto.js"></script>`,
};
const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };

const server = createServer(async (req, res) => {
  const path = new URL(req.url, 'http://127.0.0.1').pathname;
  try {
    let body;
    if (pages[path]) body = pages[path];
    else body = await readFile(join(root, normalize(path)));
    const ext = path.slice(path.lastIndexOf('.'));
    res.writeHead(200, { 'Content-Type': types[ext] ?? 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
  ],
});
let ok = false;
try {
  const context = await browser.newContext();
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  await page.goto(`${base}/tests.html`);
  await page.waitForFunction(() => window.hkTest.status !== null, null, { timeout: 120000 });
  const run = await page.evaluate(() => window.hkTest);
  const summary = run.lines.filter((l) => /^\[  (PASSED|FAILED) +\]|^\[=+\]/.test(l));
  ok = run.status === 0 && run.lines.some((l) => l.startsWith('[  PASSED  ]'));
  if (!ok) console.log(run.lines.join('\n'));
  else console.log(summary.join('\n'));
  const load = run.lines.find((l) => l.includes('LoadsTheReferenceFileWithThreeStagesCleared ('));
  if (load) console.log(`one save load in wasm, after the other tests: ${load.replace(/.*\(/, '(')}`);
  for (const e of pageErrors) console.log(`page error: ${e}`);
  if (pageErrors.length > 0) ok = false;

  // One save load alone in a fresh page, so the first derivation's cost is in it.
  const cold = await (await browser.newContext()).newPage();
  await cold.goto(`${base}/tests.html?arg=--gtest_filter=SaveDataTest.LoadsTheReferenceFileWithThreeStagesCleared`);
  await cold.waitForFunction(() => window.hkTest.status !== null, null, { timeout: 120000 });
  const coldRun = await cold.evaluate(() => window.hkTest);
  const coldLoad = coldRun.lines.find((l) => l.startsWith('[       OK ] SaveDataTest.'));
  if (coldRun.status !== 0 || !coldLoad) {
    console.log(coldRun.lines.join('\n'));
    ok = false;
  } else {
    console.log(`one save load in wasm, alone in a fresh page: ${coldLoad.replace(/.*\(/, '(')}`);
  }

  // A fresh page: decode, derive and decrypt the three-cleared file, first call and warm.
  const fresh = await (await browser.newContext()).newPage();
  await fresh.goto(`${base}/timing.html`);
  const text = (await readFile(join(vectors, 'three-cleared.SaveData'), 'latin1')).trim();
  const json = await readFile(join(vectors, 'three-cleared.json'), 'utf8');
  const timing = await fresh.evaluate(({ text, salt, password }) => {
    const c = globalThis.hkCrypto;
    const enc = new TextEncoder();
    const once = () => {
      const t0 = performance.now();
      const d = c.pbkdf2Sha1(enc.encode(password), enc.encode(salt), 1000, 48);
      const plain = c.aes256CbcDecrypt(d.subarray(0, 32), d.subarray(32), c.base64Decode(text));
      return { ms: performance.now() - t0, plain: new TextDecoder().decode(plain) };
    };
    const first = once();
    const warm = [];
    for (let i = 0; i < 10; ++i) warm.push(once().ms);
    warm.sort((a, b) => a - b);
    return { first: first.ms, median: warm[5], plain: first.plain };
  }, { text, salt: 'mixeを常に9文字以下で', password: 'qwvbtrezuplomxjyhgf7' });
  if (timing.plain !== json) {
    console.log('crypto.js alone: three-cleared.SaveData does not decrypt to three-cleared.json');
    ok = false;
  }
  console.log(`one save decryption with crypto.js in a fresh page: first ${timing.first.toFixed(1)} ms, ` +
              `then ${timing.median.toFixed(1)} ms (median of 10)`);
} finally {
  await browser.close();
  server.close();
}
process.exit(ok ? 0 : 1);
