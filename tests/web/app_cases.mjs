// The page as an installable app that works offline and is updated whole:
// its manifest, its service worker and the cache of each build, in headless
// Chromium and in Firefox (firefox-esr over WebDriver BiDi).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const kRoot = new URL('../..', import.meta.url).pathname;
const kSite = resolve(kRoot, process.env.DROVANE_SITE ?? 'build-web/site');
const kPatience = 30000;

// The service worker that controls the page once it has one: its script's
// name, or null.
function controller(page) {
  return page.evaluate(() => navigator.serviceWorker.controller?.scriptURL.split('/').pop() ?? null);
}

// Waits until the site's service worker is active, the first visit's cache full.
function whenKept(page) {
  return page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
}

// The caches the site's service workers keep, by name.
function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

// Frames in order, a second apart: 2, 3, 4 … after a load, or wherever a
// program that has run a while is (1 may be gone before the first look, and
// a busy machine's screenshots may miss one).
async function expectFramesInOrder(run, { startUp = true } = {}) {
  let seen = (await run.watch(4, kPatience)).map((s) => s.holder);
  if (seen[0] === 1) seen = seen.slice(1);
  seen = seen.slice(0, 3);
  assert.equal(seen.length, 3, `frames seen: ${seen}`);
  assert.ok(seen.every((holder, i) => i === 0 || holder > seen[i - 1]), `not frames in order: ${seen}`);
  assert.ok(!startUp || (seen[0] <= 3 && seen[2] <= 18), `not the start-up frames: ${seen}`);
}

// Follows the service worker versions of the browser context of `page`
// (Chromium): until(test) resolves once one of them passes `test`.
async function watchVersions(page) {
  const session = await page.createCDPSession();
  const versions = new Map();
  const waiting = [];
  session.on('ServiceWorker.workerVersionUpdated', ({ versions: updated }) => {
    for (const version of updated) versions.set(version.versionId, version);
    for (const wait of [...waiting]) {
      const found = [...versions.values()].find(wait.test);
      if (found) waiting.splice(waiting.indexOf(wait), 1), wait.done(found);
    }
  });
  await session.send('ServiceWorker.enable');
  return {
    until(test) {
      const found = [...versions.values()].find(test);
      return found ? Promise.resolve(found) : new Promise((done) => waiting.push({ test, done }));
    },
  };
}

// The server gone, as a host out of reach: no new connection and none kept.
function stopServing(run) {
  run.server.close();
  run.server.closeAllConnections();
}

// The build a site's service worker names, and its files.
function builtFiles(site) {
  const script = readFileSync(join(site, 'service_worker.js'), 'utf8');
  return {
    build: script.match(/const build = '([0-9a-f]+)'/)[1],
    files: [...script.match(/const files = \[(.*)\]/)[1].matchAll(/'([^']+)'/g)].map((m) => m[1]),
  };
}

// What the service worker of the built site may fetch once the page is up:
// itself, and each file of the site once, to keep them.
export function filesTheServiceWorkerFetches() {
  return ['service_worker.js', ...builtFiles(kSite).files];
}

// A new build of `site`, as the build makes one: `change` applied to its
// files, then the service worker written again for them.
function rebuild(site, change) {
  change(site);
  const { files } = builtFiles(site);
  execFileSync(process.env.DROVANE_CMAKE ?? 'cmake', [
    `-DSITE_DIR=${site}`, `-DFILES=${files.join(',')}`,
    `-DTEMPLATE=${join(kRoot, 'platform/web/service_worker.js.in')}`,
    '-P', join(kRoot, 'platform/web/service_worker.cmake')]);
  return builtFiles(site).build;
}

// A copy of the built site the test may change, served like the real one.
async function servedCopy() {
  const { serveSite } = await import('../../tools/serve_web.mjs');
  const site = mkdtempSync(join(tmpdir(), 'drovane-site-'));
  cpSync(kSite, site, { recursive: true });
  const refuse = [];
  const server = await serveSite(site, { refuse });
  return { site, refuse, server, address: `http://127.0.0.1:${server.address().port}/` };
}

// A visit of the copy's page in a browser that stays open between visits
// (`launched`, of `launched.engine`); `screen` as PageRun.open's.
async function visit(launched, copy, screen) {
  const { PageRun } = await import('./page_run.mjs');
  return PageRun.visit(launched.engine, launched, copy.server, copy.address, screen);
}

// A case on a copy of the site in one browser of `engine` that stays open
// between visits: `body(copy, launched, first)` once a first visit has kept
// the site.
async function onAKeptCopy(body, engine = 'chromium') {
  const { launchChromium, launchFirefox } = await import('./puppeteer_page.mjs');
  const copy = await servedCopy();
  const launched = { engine, ...(await (engine === 'firefox' ? launchFirefox() : launchChromium())) };
  try {
    const first = await visit(launched, copy);
    assert.ok(await first.changeFrom(0), 'no frame came');
    await whenKept(first.page);
    await body(copy, launched, first);
  } finally {
    await launched.close();
    copy.server.close();
    rmSync(copy.site, { recursive: true, force: true });
  }
}

// The site's only cache is `build`'s, and holds every file of the site.
async function expectOnlyTheCacheOf(page, site, build) {
  const kept = await cacheNames(page);
  assert.equal(kept.length, 1, kept.join(', '));
  assert.ok(kept[0].endsWith(` ${build}`), kept[0]);
  const cached = await page.evaluate((name) => caches.open(name).then((cache) => cache.keys())
    .then((requests) => requests.map((request) => request.url.split('/').pop())), kept[0]);
  assert.deepEqual(cached.sort(), builtFiles(site).files.sort());
}

const kAddedRule = '\n.caption { letter-spacing: 1px; }\n';
const captionSpacing = (page) => page.$eval('.caption', (caption) => getComputedStyle(caption).letterSpacing);

// A new build whose page, script and style each leave a mark on a window, so
// that a window shows which build each of them came from.
function markNewBuild(site) {
  const page = join(site, 'index.html');
  writeFileSync(page, readFileSync(page, 'utf8').replace('<body>', '<body data-build="new">'));
  appendFileSync(join(site, 'page.js'), "\ndocument.documentElement.dataset.build = 'new';\n");
  appendFileSync(join(site, 'page.css'), kAddedRule);
}

// The build each of a window's page, script and style came from.
function buildsOf(page) {
  return page.evaluate(() => ({
    page: document.body.dataset.build ?? 'old',
    script: document.documentElement.dataset.build ?? 'old',
    style: getComputedStyle(document.querySelector('.caption')).letterSpacing === '1px' ? 'new' : 'old',
  }));
}
const kOld = { page: 'old', script: 'old', style: 'old' };
const kNew = { page: 'new', script: 'new', style: 'new' };

// `check()` until it gives a value, through the window's reloads; the last
// error if it never does.
async function eventually(check) {
  const deadline = Date.now() + kPatience;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`not in ${kPatience} ms`);
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
    await new Promise((done) => setTimeout(done, 100));
  }
}

// The line's offer of a new build, once a window shows one: the line's
// text, its button's size, and where the keyboard is.
function offered(page) {
  return eventually(() => page.evaluate(() => {
    const button = document.querySelector('#line button');
    const box = button?.getBoundingClientRect();
    return button && { line: document.getElementById('line').textContent, width: box.width, height: box.height,
                       focused: document.activeElement.id };
  }));
}
const kOffer = 'A new version is ready Reload';
const kEnded = 'The animation has ended; reload the page to start it again.';
const kPhone = { width: 390, height: 844, touch: true, mobile: true };
const kFingerTarget = 44; // CSS pixels

// `chromiumOnly`: what to give `test` for a case only Chromium's automation can
// drive; `notWebKit`: for one that WebKit's cannot.
export function addAppCases(test, { chromiumOnly, notWebKit }) {
  test('App.TheManifestParsesAndThePageIsInstallable', async (open) => {
    const run = await open();
    assert.ok(await run.changeFrom(0), 'no frame came');
    await whenKept(run.page);
    const session = await run.page.createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.ok(manifest.url.endsWith('/manifest.webmanifest'), manifest.url);
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'Drovane');
    assert.equal(data.display, 'standalone');
    assert.equal(data.start_url, './');
    assert.equal(data.scope, './');
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(run.consoleErrors, []);
  }, chromiumOnly);

  test('App.AfterOneVisitItOpensAndAnimatesOffline', async (open) => {
    const run = await open();
    assert.ok(await run.changeFrom(0), 'no frame came');
    assert.equal(await controller(run.page), null);
    await whenKept(run.page);
    await run.page.reload();
    assert.equal(await controller(run.page), 'service_worker.js');

    stopServing(run);
    // Firefox's automation has no offline mode: there the stopped server is what counts.
    await run.page.setOfflineMode(true).catch(() => {});
    await run.page.reload();
    assert.equal(await controller(run.page), 'service_worker.js');
    await expectFramesInOrder(run);
    assert.deepEqual(run.consoleErrors, []);
  }, notWebKit);

  // One file changes: the next visit still shows the old build, whole, while
  // the new one fills its cache; once the old page is closed, the next one
  // is the new build, whole, and the old cache is gone.
  test('App.ANewBuildReplacesTheOldOneWhole', () => onAKeptCopy(async (copy, chromium, first) => {
    const oldBuild = builtFiles(copy.site).build;
    const newBuild = rebuild(copy.site, (site) => appendFileSync(join(site, 'page.css'), kAddedRule));
    assert.notEqual(newBuild, oldBuild);
    await first.page.close();

    const second = await visit(chromium, copy);
    assert.equal(await controller(second.page), 'service_worker.js');
    assert.equal(await captionSpacing(second.page), 'normal', 'the old build showed the new style');
    await expectFramesInOrder(second);
    // The new build waits, its cache full, until no page of the old one is left.
    await second.page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting,
                                      { timeout: kPatience });
    const names = await cacheNames(second.page);
    assert.equal(names.length, 2, names.join(', '));
    const versions = await watchVersions(await chromium.browser.newPage());
    const waiting = await versions.until((version) => version.status === 'installed');
    await second.page.close();
    // The browser lets the new worker take over once the closed page is gone.
    await versions.until((version) => version.versionId === waiting.versionId && version.status === 'activated');

    // Its files come from the new cache: the host is gone.
    stopServing(copy);
    const third = await visit(chromium, copy);
    assert.equal(await captionSpacing(third.page), '1px');
    await expectFramesInOrder(third);
    await expectOnlyTheCacheOf(third.page, copy.site, newBuild);
    assert.deepEqual([...first.consoleErrors, ...second.consoleErrors, ...third.consoleErrors], []);
  }), chromiumOnly);

  // A new build while three windows are open: two of the old build, one of
  // them a phone's, and the first visit's, which no worker controls. Each
  // offers it without taking the picture's keyboard, after an end too; a
  // reload alone keeps the old build. One press of Reload (from the keyboard,
  // in a window whose program has ended) moves every window to the new build,
  // whole, with the host gone, and the old cache goes.
  test('App.OnePressMovesEveryWindowToANewBuildWhole', (open, engine) => onAKeptCopy(async (copy, launched, first) => {
    // Firefox takes a finger for the whole browser, at its launch: there the
    // phone's window has a mouse.
    const phone = await visit(launched, copy, engine === 'chromium' ? kPhone : {});
    const ended = await visit(launched, copy);
    const windows = [first, phone, ended];
    assert.deepEqual(await Promise.all(windows.map((run) => controller(run.page))),
                     [null, 'service_worker.js', 'service_worker.js']);
    // A window's program hears its keys only in front: out of sight it waits.
    await ended.page.bringToFront();
    await ended.tap('Escape');
    await eventually(async () => (await ended.line()) === kEnded);

    const newBuild = rebuild(copy.site, markNewBuild);
    // As the page's own hourly look for one.
    await first.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const offers = await Promise.all(windows.map((run) => offered(run.page)));
    assert.deepEqual(offers.map(({ line, focused }) => ({ line, focused })),
                     [kOffer, kOffer, `${kEnded} ${kOffer}`].map((line) => ({ line, focused: 'picture' })));
    const { width, height } = offers[1];
    if (engine === 'chromium') {
      assert.ok(width >= kFingerTarget && height >= kFingerTarget, `a phone's Reload is ${width} × ${height}`);
    }

    // Without a press a reload keeps the old build, which offers the new one
    // again; ended there, the line keeps saying so beside the offer.
    await phone.page.reload();
    assert.deepEqual(await buildsOf(phone.page), kOld);
    assert.equal((await offered(phone.page)).line, kOffer);
    await phone.page.bringToFront();
    await phone.tap('Escape');
    await eventually(async () => (await phone.line()) === `${kEnded} ${kOffer}`);

    stopServing(copy);
    await ended.page.bringToFront();
    await ended.page.keyboard.press('Tab');
    assert.equal(await ended.evaluate(() => document.activeElement.textContent), 'Reload');
    await ended.page.keyboard.press('Enter');
    for (const run of windows) {
      await eventually(() => run.page.evaluate(() => document.body.dataset.build && document.readyState === 'complete'));
      assert.deepEqual(await buildsOf(run.page), kNew);
      assert.equal(await controller(run.page), 'service_worker.js');
    }
    // Each window's program runs once in front; the others wait out of sight.
    for (const run of windows) {
      await run.page.bringToFront();
      await expectFramesInOrder(run, { startUp: run === first });
    }
    await expectOnlyTheCacheOf(first.page, copy.site, newBuild);
    assert.deepEqual(windows.flatMap((run) => run.consoleErrors), []);
  }, engine), notWebKit);

  // The new build's .wasm cannot be fetched: it is not installed, and the
  // old build goes on working, offline too.
  test('App.ANewBuildThatFailsToDownloadLeavesTheOldOne', () => onAKeptCopy(async (copy, chromium, first) => {
    const oldBuild = builtFiles(copy.site).build;
    rebuild(copy.site, (site) => appendFileSync(join(site, 'page.css'), kAddedRule));
    copy.refuse.push('drovane.wasm');
    await first.page.close();

    const second = await visit(chromium, copy);
    // The browser looks for a new build at each visit; this one's install fails.
    const outcome = await second.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const settled = (worker) => new Promise((done) => {
        const check = () => ['installed', 'activated', 'redundant'].includes(worker.state) && done(worker.state);
        worker.addEventListener('statechange', check);
        check();
      });
      await registration.update().catch(() => {});
      const installed = registration.installing ? await settled(registration.installing) : 'none';
      return { installed, waiting: registration.waiting !== null };
    });
    assert.deepEqual(outcome, { installed: 'redundant', waiting: false });
    const names = await cacheNames(second.page);
    assert.equal(names.length, 1, names.join(', '));
    assert.ok(names[0].endsWith(` ${oldBuild}`), names[0]);
    await second.page.close();

    stopServing(copy);
    const third = await visit(chromium, copy);
    assert.equal(await captionSpacing(third.page), 'normal');
    await expectFramesInOrder(third);
  }), chromiumOnly);
}
