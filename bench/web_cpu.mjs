// What the browser build costs: the processor time of the page's renderer
// process (read from /proc, every thread) in headless Chromium, on the title
// untouched and in a game at the first skill with turn, thrust and fire held,
// with the pace of the presents in the game. Goals: the title under 3 % of a
// core, a game under 12 %.
//   node bench/web_cpu.mjs SITE_FOLDER NODE_MODULES_FOLDER [seconds]
// (scripts/web_test.sh installs the browser driver into build-web/node; the
// site is build-web/wasm/site.) WEB_CPU_SETTLE_MS (default 2000) is how long
// the title runs before it is measured: the page's start-up work can go on in
// the renderer for several seconds more, and 10000 measures the title settled.
import { readFileSync, readdirSync } from 'node:fs';

import { serve } from '../scripts/web_serve.mjs';
import { launchChromium, sleep } from '../tests/web/harness.mjs';

const [site, modules, secondsArgument] = process.argv.slice(2);
if (!site || !modules) {
  console.error('usage: node bench/web_cpu.mjs SITE_FOLDER NODE_MODULES_FOLDER [seconds]');
  process.exit(2);
}
const seconds = Number(secondsArgument || 10);
const clockTicks = 100;  // USER_HZ on Linux

// utime + stime of a process, in clock ticks (fields after the command name).
const processTicks = (pid) => {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch (e) {
    return 0;  // gone (a spare renderer the browser let go)
  }
};

// The renderer processes under the browser (the page's is the busy one).
const renderers = (browserPid) => {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (command.includes('--type=renderer') && !command.includes('--extension-process')) found.push(Number(entry));
    } catch (e) {}
  }
  return found.filter((pid) => pid !== browserPid);
};

const { server, url } = await serve(site);
const browser = await launchChromium(modules, ['--window-size=1280,1004']);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 984 });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
  await page.mouse.click(640, 480);
  await page.waitForFunction('Module.VortrelHost.presentTimes.length > 10', { timeout: 10000 });
  await sleep(Number(process.env.WEB_CPU_SETTLE_MS || 2000));
  const pids = renderers(browser.process().pid);

  const measure = async (phase) => {
    const before = pids.map(processTicks);
    const presentsBefore = await page.evaluate(() => Module.VortrelHost.presentTimes.length);
    const t0 = await page.evaluate(() => performance.now());
    await sleep(seconds * 1000);
    const after = pids.map(processTicks);
    const intervals = await page.evaluate((start) => {
      const t = Module.VortrelHost.presentTimes.filter((x) => x >= start);
      return t.slice(1).map((x, i) => x - t[i]);
    }, t0);
    const presents = (await page.evaluate(() => Module.VortrelHost.presentTimes.length)) - presentsBefore;
    const busiest = Math.max(...after.map((a, i) => a - before[i]));
    intervals.sort((a, b) => a - b);
    const mean = intervals.length ? intervals.reduce((a, b) => a + b, 0) / intervals.length : 0;
    const p99 = intervals.length ? intervals[Math.floor(0.99 * (intervals.length - 1))] : 0;
    console.log(`  ${phase.padEnd(6)} renderer ${(100 * busiest / clockTicks / seconds).toFixed(1).padStart(5)} % of a core` +
                `   ${presents} presents, mean ${mean.toFixed(2)} ms, 99th percentile ${p99.toFixed(2)} ms`);
  };

  console.log(`headless Chromium, ${seconds} s per phase (goals: title under 3 %, game under 12 %)`);
  await measure('title');
  await page.keyboard.press('F2');
  await sleep(1000);
  await page.keyboard.down('ArrowRight');
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ControlLeft');
  await measure('game');
} finally {
  await browser.close();
  server.close();
}
