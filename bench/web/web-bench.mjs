// The web build's figures: the bundle's size (raw and gzip -9, by kind, and what the first
// frame needs, files.json's "first") and the time to the first interactive frame in headless
// Chromium (hitokoma.firstFrameMs of a normal page load, each in a fresh context: nothing
// cached), as a median with its min and max. scripts/web-bench runs it.
//
//   node bench/web/web-bench.mjs [--web DIR] [--runs N] [--json]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, loadPlaywright, phone, root, run, serve, step } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
};
const webDir = path.resolve(option('--web', path.join(root, 'build/web')));
const runs = Math.max(1, Number(option('--runs', '7')) || 7);
const asJson = args.includes('--json');

const kindOf = (p) =>
  p.startsWith('content/') ? 'content' : p.endsWith('.wasm') ? 'wasm' : p.endsWith('.js') ? 'js' : 'page';

function sizes() {
  const manifest = JSON.parse(readFileSync(path.join(webDir, 'files.json'), 'utf8'));
  const first = new Set(manifest.first || []);
  const sum = () => ({ files: 0, raw: 0, gzip: 0 });
  const out = { wasm: sum(), js: sum(), content: sum(), page: sum(), all: sum(), first: sum() };
  const add = (s, raw, gz) => {
    s.files += 1;
    s.raw += raw;
    s.gzip += gz;
  };
  // The manifest lists every file but itself, which the page loads first too.
  const paths = [...Object.keys(manifest.files), 'files.json'];
  first.add('files.json');
  for (const p of paths) {
    const bytes = readFileSync(path.join(webDir, p));
    const gz = gzipSync(bytes, { level: 9 }).length;
    add(out[kindOf(p)], bytes.length, gz);
    add(out.all, bytes.length, gz);
    if (first.has(p)) add(out.first, bytes.length, gz);
  }
  return { build: manifest.build, ...out, firstList: [...first] };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

await run(async (atEnd) => {
  const size = sizes();
  const { chromium, chromiumPath } = loadPlaywright();
  const server = await serve(webDir);
  atEnd(server.stop);
  const browser = await launch(chromium, chromiumPath);
  atEnd(() => browser.close());
  const times = [];
  for (let i = 0; i < runs; i++) {
    times.push(
      await step(`page load ${i + 1} of ${runs}`, 60, async () => {
        const context = await browser.newContext(phone);
        try {
          const page = await context.newPage();
          await page.goto(server.url);
          await page.waitForFunction(() => window.hitokoma && window.hitokoma.ready, null, { timeout: 30000 });
          return await page.evaluate(() =>
            window.hitokoma.ready.then(() => {
              const at = window.hitokoma.firstFrameMs;
              // What the page really fetched for it, beside what files.json says.
              const loaded = performance
                .getEntriesByType('resource')
                .filter((e) => e.responseEnd <= at)
                .map((e) => decodeURIComponent(new URL(e.name).pathname.slice(1)));
              return { ms: at, loaded };
            }),
          );
        } finally {
          await context.close();
        }
      }),
    );
  }
  const ms = times.map((t) => t.ms);
  const frame = { runs, median: median(ms), min: Math.min(...ms), max: Math.max(...ms), times: ms };
  // The files the first load fetched before its first frame (the page itself comes first).
  const fetchedFirst = { files: 0, raw: 0, gzip: 0, notInFirst: [] };
  const firstSet = new Set([...(size.firstList || [])]);
  for (const p of new Set(['index.html', ...times[0].loaded])) {
    let bytes;
    try {
      bytes = readFileSync(path.join(webDir, p === '' ? 'index.html' : p));
    } catch {
      continue;
    }
    fetchedFirst.files += 1;
    fetchedFirst.raw += bytes.length;
    fetchedFirst.gzip += gzipSync(bytes, { level: 9 }).length;
    if (!firstSet.has(p)) fetchedFirst.notInFirst.push(p);
  }
  size.fetchedFirst = fetchedFirst;
  delete size.firstList;
  if (asJson) {
    console.log(JSON.stringify({ size, firstFrameMs: frame }, null, 2));
    return;
  }
  console.log(`web build ${size.build} (${webDir})`);
  console.log('| part | files | raw | gzip -9 |');
  console.log('| --- | ---: | ---: | ---: |');
  const names = { wasm: 'wasm', js: 'js (with sw.js)', content: 'content', page: 'page, files.json, manifest, icons', all: 'all', first: 'first frame (files.json "first")' };
  for (const [key, label] of Object.entries(names)) {
    const s = size[key];
    console.log(`| ${label} | ${s.files} | ${kb(s.raw)} | ${kb(s.gzip)} |`);
  }
  const f = size.fetchedFirst;
  console.log(`| fetched before the first frame | ${f.files} | ${kb(f.raw)} | ${kb(f.gzip)} |`);
  if (f.notInFirst.length) {
    console.log(`(of them not in "first": ${f.notInFirst.length} files: ${f.notInFirst.slice(0, 8).join(', ')}${f.notInFirst.length > 8 ? ', ...' : ''})`);
  }
  console.log(
    `first interactive frame (hitokoma.firstFrameMs, ${runs} fresh loads): median ${frame.median.toFixed(0)} ms, ` +
      `min ${frame.min.toFixed(0)} ms, max ${frame.max.toFixed(0)} ms`,
  );
});
