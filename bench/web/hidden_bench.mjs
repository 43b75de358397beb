#!/usr/bin/env node
// What the page costs out of sight: the CPU time the whole browser (every
// process it started) spends in 10 s while the page runs at its default pace
// in view, and in 10 s while another tab is in front of it, in headless
// Chromium and Firefox; and the same for the page in a course page's frame
// on another site (tests/web/host_page.mjs), in view and scrolled far out of
// it, beside the same course page with no frame: what the browser spends on
// its own. Counted from the moment the other tab comes to the front, or the
// host has scrolled, so a pause that was counting then is counted too.
//   node bench/web/hidden_bench.mjs [SITE_DIR] [chromium|firefox ...]
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { serveHost } from '../../tests/web/host_page.mjs';
import { launchChromium, launchFirefox } from '../../tests/web/puppeteer_page.mjs';
import { serveSite } from '../../tools/serve_web.mjs';

const root = new URL('../..', import.meta.url).pathname;
const site = resolve(process.argv[2] ?? join(root, 'build-web/site'));
const browsers = process.argv.length > 3 ? process.argv.slice(3) : ['chromium', 'firefox'];
const kSpell = 10000; // ms
// Clock ticks a second in /proc/PID/stat (USER_HZ, 100 on Linux).
const kTicks = 100;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// User and system CPU seconds of `pid` and of every process below it, by
// process.
function cpuSeconds(pid) {
  const parents = new Map();
  const used = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      // After the command's closing parenthesis: state, ppid, ... utime (14th), stime (15th).
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      used.set(Number(name), (Number(fields[11]) + Number(fields[12])) / kTicks);
    } catch {
      // The process ended while the list was read.
    }
  }
  const below = (child) => {
    for (let at = child; at > 1; at = parents.get(at)) if (at === pid) return true;
    return false;
  };
  return new Map([...used].filter(([child]) => below(child)));
}

// What the processes spent in `spell` ms: those that ended meanwhile (a
// closed page's) count for nothing, those that started count whole.
async function cpuIn(pid, spell) {
  const before = cpuSeconds(pid);
  await sleep(spell);
  let seconds = 0;
  for (const [child, cpu] of cpuSeconds(pid)) seconds += cpu - (before.get(child) ?? 0);
  return seconds;
}

const server = await serveSite(site, {});
const address = `http://127.0.0.1:${server.address().port}/`;
const host = await serveHost([{ address: `http://localhost:${server.address().port}/`, width: 300, height: 340 }]);
const hostAddress = `http://127.0.0.1:${host.address().port}/`;
const bare = await serveHost([]);
console.log(`CPU seconds the browser spends in ${kSpell / 1000} s, ${site}`);
for (const engine of browsers) {
  const launched = engine === 'firefox' ? await launchFirefox() : await launchChromium();
  try {
    const pid = launched.browser.process().pid;
    // The other tab is there from the start: opening it costs the browser too.
    const other = await launched.browser.newPage();
    const page = await launched.browser.newPage();
    await page.bringToFront();
    await page.goto(address);
    // The loop is running: the first frames are on the screen.
    await sleep(3000);
    const shown = await cpuIn(pid, kSpell);
    await other.bringToFront();
    const hidden = await cpuIn(pid, kSpell);
    const state = await page.evaluate(() => document.visibilityState);
    console.log(`${engine}: shown ${shown.toFixed(2)} s, hidden (${state}) ${hidden.toFixed(2)} s`);
    await page.close();
    await other.close();

    // The course page with no frame, then with the page in a frame, in view,
    // then scrolled 2000 CSS pixels past it.
    const course = await launched.browser.newPage();
    await course.setViewport({ width: 1000, height: 900 });
    await course.goto(`http://127.0.0.1:${bare.address().port}/`);
    await sleep(3000);
    const noFrame = await cpuIn(pid, kSpell);
    await course.goto(hostAddress);
    await sleep(3000);
    const inView = await cpuIn(pid, kSpell);
    await course.evaluate(() => scrollTo(0, document.querySelector('iframe').getBoundingClientRect().bottom + 2000));
    const outOfView = await cpuIn(pid, kSpell);
    console.log(`${engine}: in a frame in view ${inView.toFixed(2)} s, scrolled out of view ${outOfView.toFixed(2)} s; ` +
                `the course page with no frame ${noFrame.toFixed(2)} s`);
  } finally {
    await launched.close();
  }
}
server.close();
host.close();
bare.close();
