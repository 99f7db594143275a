// What the browser tests share: Debian's Chromium on a fresh profile that reaches nothing but
// 127.0.0.1, a static server on a free port, and named steps that each end in a timeout.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const require = createRequire(import.meta.url);

// Exit code that ctest reads as "skipped" (SKIP_RETURN_CODE): no browser or no npm packages.
export const SKIP = 77;

export function loadPlaywright() {
  const chromiumPath = process.env.HK_CHROMIUM || '/usr/bin/chromium';
  if (!existsSync(chromiumPath)) {
    console.log(`skipped: no Chromium at ${chromiumPath} (scripts/setup installs it)`);
    process.exit(SKIP);
  }
  try {
    const { chromium } = require(path.join(root, 'platform/web/node_modules/playwright-core'));
    return { chromium, chromiumPath };
  } catch {
    console.log('skipped: no playwright-core (npm ci --prefix platform/web)');
    process.exit(SKIP);
  }
}

// Without the resolver rule Chromium still asks for updates at start.
export const chromiumArgs = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
];

export async function launch(chromium, chromiumPath) {
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
}

export const phone = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  locale: 'ja-JP',
};

// Serves dir on 127.0.0.1 at a port the system picks; resolves to {url, stop}.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn(
      'python3',
      ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    );
    let out = '';
    const timer = setTimeout(() => {
      server.kill();
      reject(new Error(`the server for ${dir} said nothing for 10 s: ${out}`));
    }, 10000);
    const stop = () =>
      new Promise((done) => {
        if (server.exitCode !== null || server.signalCode !== null) return done();
        server.once('exit', () => done());
        server.kill();
      });
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /port (\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ url: `http://127.0.0.1:${m[1]}/`, stop });
      }
    });
    server.stderr.on('data', () => {}); // one line per request
    server.on('error', (e) => {
      clearTimeout(timer);
      reject(e);
    });
    server.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the server for ${dir} exited (${code}): ${out}`));
    });
  });
}

// A named step with a time limit; a failure says which step and why.
export async function step(name, seconds, fn) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${seconds} s`)), seconds * 1000);
  });
  try {
    const value = await Promise.race([fn(), limit]);
    process.stderr.write(`ok: ${name}\n`);
    return value;
  } catch (e) {
    const err = new Error(`step "${name}" failed: ${e && e.message ? e.message : e}`);
    err.step = name;
    throw err;
  } finally {
    clearTimeout(timer);
  }
}

export function check(condition, what) {
  if (!condition) throw new Error(what);
}

// Runs main, then always the cleanups (last first); exits 1 with the failure's message.
export async function run(main) {
  const cleanups = [];
  const atEnd = (fn) => cleanups.push(fn);
  let failed = null;
  // Nothing may hang: a whole run has its own limit beyond the steps'.
  const overall = setTimeout(() => {
    console.error('FAILED: the test as a whole ran over 10 minutes');
    process.exit(1);
  }, 600000);
  try {
    await main(atEnd);
  } catch (e) {
    failed = e;
  }
  for (const fn of cleanups.reverse()) {
    try {
      await Promise.race([fn(), new Promise((r) => setTimeout(r, 10000))]);
    } catch {
      // cleaning up after a failure must not hide it
    }
  }
  clearTimeout(overall);
  if (failed) {
    console.error(`FAILED: ${failed.message}`);
    process.exit(1);
  }
  process.exit(0);
}
