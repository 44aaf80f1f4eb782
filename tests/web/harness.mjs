// What every web test shares: its command line, the browser driver installed
// by scripts/web_test.sh, a checklist that prints and counts each check, a
// headless Chromium and a watchdog for a test that hangs.
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER, the output folder made.
export function testArguments(script) {
  const [site, modules, out] = process.argv.slice(2);
  if (!site || !modules || !out) {
    console.error(`usage: node tests/web/${script} SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER`);
    process.exit(2);
  }
  mkdirSync(out, { recursive: true });
  return { site, modules, out };
}

// check(name, ok, detail) prints one line; finish() the summary line the test
// runner reads, and ends the process with the verdict.
export function checklist(name) {
  let passed = 0;
  let failed = 0;
  return {
    check(what, ok, detail) {
      if (ok) passed++;
      else failed++;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
    },
    finish() {
      console.log(`${name}: ${passed} passed, ${failed} failed`);
      process.exit(failed ? 1 : 0);
    },
  };
}

// Debian's Chromium (or $CHROMIUM), headless. The sandbox refuses to start as
// root; an ordinary user keeps it.
export function launchChromium(modules, args = []) {
  const puppeteer = createRequire(join(resolve(modules), 'x.js'))('puppeteer-core');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), ...args],
    protocolTimeout: 30000,
  });
}

// Ends a test that has not finished within `seconds`; clearTimeout stops it.
export function watchdog(what, seconds) {
  return setTimeout(() => {
    console.log(`FAIL the ${what} did not finish within ${seconds} s`);
    process.exit(1);
  }, seconds * 1000);
}
