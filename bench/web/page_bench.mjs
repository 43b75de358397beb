#!/usr/bin/env node
// The page against its floor, in headless Chromium and Firefox, in one run:
// - bytes a gzip-serving host sends for everything the page loads, and the
//   size of the page as one file (drovane.html);
// - one loop pass (tick, frame shown, event pass) at the pace of k = 0, from
//   the times the worker asks the page for its event passes;
// - time from navigation to the first frame painted, alternately for the
//   page and for a floor page that draws one frame from a PNG on a canvas:
//   cold (a fresh browser profile for each load: no cache, no service worker)
//   and, for the page, from its service worker after one visit.
//   node bench/web/page_bench.mjs [SITE_DIR] [LOADS] [chromium|firefox ...]
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { deflateSync, gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';
import { launchChromium } from '../../tests/web/puppeteer_page.mjs';
import { serveSite } from '../../tools/serve_web.mjs';

const root = new URL('../..', import.meta.url).pathname;
const site = resolve(process.argv[2] ?? join(root, 'build-web/site'));
const loads = Number(process.argv[3] ?? 11);
const browsers = process.argv.length > 4 ? process.argv.slice(4) : ['chromium', 'firefox'];
const kFirefox = process.env.DROVANE_FIREFOX ?? '/usr/bin/firefox-esr';
// puppeteer-core as the tests installed it, in tests/web/node_modules.
const { default: puppeteer } = await import(
  createRequire(new URL('../../tests/web/package.json', import.meta.url)).resolve('puppeteer-core'));

// --- The floor page, with image01 as a PNG.
function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// A one-bit bitmap as a one-bit greyscale PNG.
function bitmapToPng(bmp) {
  const dataAt = bmp.readUInt32LE(10);
  const width = bmp.readInt32LE(18);
  const height = bmp.readInt32LE(22);
  const paletteAt = 14 + bmp.readUInt32LE(14);
  const zeroIsBlack = bmp[paletteAt] + bmp[paletteAt + 1] + bmp[paletteAt + 2] < 384;
  const stride = Math.ceil(width / 32) * 4;
  const rowBytes = Math.ceil(width / 8);
  const raw = Buffer.alloc((rowBytes + 1) * height);
  for (let y = 0; y < height; ++y) {
    const from = dataAt + (height - 1 - y) * stride;
    for (let i = 0; i < rowBytes; ++i) raw[y * (rowBytes + 1) + 1 + i] = zeroIsBlack ? bmp[from + i] : ~bmp[from + i];
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 1; // one bit a pixel, greyscale
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const floor = mkdtempSync(join(tmpdir(), 'drovane-floor-'));
for (const name of ['index.html', 'floor.js']) copyFileSync(join(root, 'bench/web/floor', name), join(floor, name));
writeFileSync(join(floor, 'frame.png'), bitmapToPng(readFileSync(join(root, 'frames/assets/image01.bmp'))));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

// Run in the page before its scripts: the time of the first frame drawn
// into the picture, then of the paint that follows (the next animation frame).
function watchFirstFrame() {
  const painted = (draw) => function (...args) {
    const result = draw.apply(this, args);
    if (!window.firstFrame) {
      window.firstFrame = new Promise((done) => requestAnimationFrame(() => done(performance.now())));
    }
    return result;
  };
  ImageBitmapRenderingContext.prototype.transferFromImageBitmap =
    painted(ImageBitmapRenderingContext.prototype.transferFromImageBitmap);
  CanvasRenderingContext2D.prototype.drawImage = painted(CanvasRenderingContext2D.prototype.drawImage);
  // The worker's requests for event passes, as the page sees them.
  const Original = Worker;
  window.Worker = function (...args) {
    const worker = new Original(...args);
    window.passes = [];
    worker.addEventListener('message', (message) => {
      if (message.data.type === 'pass') window.passes.push(performance.now());
    });
    return worker;
  };
}

const servers = [await serveSite(site), await serveSite(floor)];
const [siteUrl, floorUrl] = servers.map((server) => `http://127.0.0.1:${server.address().port}/`);

async function launch(name) {
  if (name === 'chromium') return launchChromium();
  // Firefox through WebDriver BiDi; puppeteer makes and removes its profile.
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: kFirefox, headless: true });
  return { browser, close: () => browser.close() };
}

// A load of `url` in `context` (a browser context: a profile of its own),
// with the HTTP cache off; its first frame's time, and the files it asked for.
async function load(context, url) {
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.evaluateOnNewDocument(watchFirstFrame);
  const files = [];
  page.on('requestfinished', (request) => files.push(new URL(request.url()).pathname));
  await page.goto(url);
  const firstFrame = await page.waitForFunction(() => window.firstFrame, { timeout: 20000 }).then(() => page.evaluate(() => window.firstFrame));
  return { page, firstFrame, files };
}

// A cold load: a fresh context, thrown away after it.
async function coldLoad(browser, url) {
  const context = await browser.createBrowserContext();
  const run = await load(context, url);
  await context.close();
  return run.firstFrame;
}

const describe = (times) => `${median(times).toFixed(1)} ms (${Math.min(...times).toFixed(1)} to ${Math.max(...times).toFixed(1)})`;

async function measure(name) {
  const launched = await launch(name);
  const browser = launched.browser;
  try {
    console.log(`${name} ${await browser.version()}:`);
    if (name === 'chromium') {
      // Bytes: every file the page asked for, gzipped as a host would send it.
      const { page, files } = await load(browser.defaultBrowserContext(), siteUrl);
      await new Promise((done) => setTimeout(done, 500));
      const sizes = [...new Set(files)].map((path) => {
        const bytes = readFileSync(join(site, path === '/' ? 'index.html' : path.slice(1)));
        return { file: path === '/' ? 'index.html' : basename(path), bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
      });
      console.log('  Files the page loads (bytes, gzip -9):');
      for (const s of sizes) console.log(`    ${s.file.padEnd(22)} ${String(s.bytes).padStart(8)} ${String(s.gzip).padStart(8)}`);
      const total = sizes.reduce((sum, s) => sum + s.gzip, 0);
      console.log(`    ${'whole page'.padEnd(22)} ${String(sizes.reduce((sum, s) => sum + s.bytes, 0)).padStart(8)} ${String(total).padStart(8)}  (${(total / 1024).toFixed(1)} KiB)`);
      // The page as one file, which a host may send too.
      const oneFile = readFileSync(join(site, 'drovane.html'));
      console.log(`    ${'drovane.html'.padEnd(22)} ${String(oneFile.length).padStart(8)} ${String(gzipSync(oneFile, { level: 9 }).length).padStart(8)}` +
                  `  (${(oneFile.length / 1024).toFixed(1)} KiB of at most 128)`);

      // One loop pass at k = 0: the pointer at the picture's top-left corner.
      const box = await page.$eval('#picture', (canvas) => canvas.getBoundingClientRect().toJSON());
      await page.mouse.move(box.left + 0.2, box.top + 0.2);
      await new Promise((done) => setTimeout(done, 500));
      const from = await page.evaluate(() => window.passes.length);
      await new Promise((done) => setTimeout(done, 3000));
      const passes = (await page.evaluate(() => window.passes)).slice(from);
      const gaps = passes.slice(1).map((at, i) => at - passes[i]);
      console.log(`  Loop pass at k = 0 (${gaps.length} passes): median ${median(gaps).toFixed(3)} ms, ` +
                  `90 % ${percentile(gaps, 0.9).toFixed(3)} ms, 99 % ${percentile(gaps, 0.99).toFixed(3)} ms`);
      await page.close();
    }

    // The page's service worker, installed by one visit in a context kept for
    // the loads from it.
    const kept = await browser.createBrowserContext();
    const visit = await load(kept, siteUrl);
    await visit.page.evaluate(() => navigator.serviceWorker.ready);
    await visit.page.close();

    // Navigation to the first frame painted, alternately.
    const times = { page: [], floor: [], kept: [] };
    for (let i = 0; i < loads; ++i) {
      times.page.push(await coldLoad(browser, siteUrl));
      times.floor.push(await coldLoad(browser, floorUrl));
      const run = await load(kept, siteUrl);
      if (!(await run.page.evaluate(() => navigator.serviceWorker.controller !== null))) {
        throw new Error('the page was not loaded from its service worker');
      }
      times.kept.push(run.firstFrame);
      await run.page.close();
    }
    await kept.close();
    // On a busy machine the quickest load shows the cost best; the median, what a load meets.
    const ratios = (these) => `ratio of medians ${(median(these) / median(times.floor)).toFixed(2)}, ` +
                              `of the quickest ${(Math.min(...these) / Math.min(...times.floor)).toFixed(2)}`;
    console.log(`  First frame painted, median (quickest to slowest) of ${loads} loads each:`);
    console.log(`    floor ${describe(times.floor)}`);
    console.log(`    page, cold ${describe(times.page)}: ${ratios(times.page)}`);
    console.log(`    page, from its service worker ${describe(times.kept)}: ${ratios(times.kept)}`);
  } finally {
    await launched.close();
  }
}

try {
  for (const name of browsers) await measure(name);
} finally {
  servers.forEach((server) => server.close());
  rmSync(floor, { recursive: true, force: true });
}
