// The web build in a browser engine, seen through screenshots of its
// picture: which frame file each one shows, exactly, at a whole scale.
import assert from 'node:assert/strict';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { serveSite } from '../../tools/serve_web.mjs';
import { kFrameHeight, kFrameWidth, loadFrames, otherSet, stepped } from './frames.mjs';
import { FrameDriver, serveHost } from './host_page.mjs';

export const kCaption = 'Drovane  SpaceBar+-/*mouse,. ESC';
// The picture in frame pixels: as wide as the main window's client area, and
// as high as it shows.
export const kPictureWidth = 253;
export const kPictureHeight = 282;
// Long enough to mean "it hangs", never a pace requirement.
export const kPatience = 30000;
// How much processor time the program must spend with a frame unchanged for
// it to count as stopped: many ticks at a fast pace, five in scrub mode.
// Counted in the program's own time (worker_clock.mjs), a machine too busy
// to run it cannot pass for a stop.
export const kQuiet = 400;
// The pause the program starts with, a frame a second, spent spinning.
export const kDefaultPause = 1000;
// What PageRun.changeWithin gives when the machine did not let the program
// run long enough to tell.
export const kProgramHeldUp = -1;
// A case that cannot tell on this machine: it says why and is skipped.
export class Skipped extends Error {}
// Where looks are slow (WebKit's are screenshots through its WebDriver, and
// any engine's on a busy machine), a frame up for less than the time between
// two looks' pictures may pass unseen, and a failure of `check` then says how
// slow the machine was, not what the page did: the case is skipped. Looks
// since `since` (Date.now()) count; a frame stays up `frameTime` ms.
export async function unlessLooksMissedFrames(run, frameTime, since, check) {
  try {
    return await check();
  } catch (error) {
    const gap = run.widestLookGap(since);
    if (gap <= frameTime) throw error;
    throw new Skipped(`two looks' pictures may have been ${gap} ms apart, longer than a frame stays up ` +
                      `(${frameTime} ms), so frames may pass unseen: ${error.message}`);
  }
}
// Sightings of a watch on the screen for less than `least` ms, and those
// whose looks came too far apart to tell, each as "holder N (from A to B ms)".
// A sighting was up at least from its first look to its last, at most from
// the look before it to the first of the next; the first and the last
// sightings, whose start and end the watch may have missed, are left out.
export function briefSightings(seen, least) {
  const brief = { shorter: '', untold: '' };
  for (let i = 1; i + 1 < seen.length; ++i) {
    // A sighting of one look only was up for no time this can tell.
    const atLeast = Math.max(0, seen[i].last - seen[i].first);
    const atMost = seen[i + 1].first - seen[i].before;
    const what = `holder ${seen[i].holder} (from ${atLeast} to ${atMost} ms) `;
    if (atMost < least) brief.shorter += what;
    else if (atLeast < least) brief.untold += what;
  }
  return brief;
}
// A spot where the pause is about 70 counts: the loop runs flat out.
export const kFastX = 17;
export const kFastY = 26;

const kRoot = new URL('../..', import.meta.url).pathname;
export const kSite = resolve(kRoot, process.env.DROVANE_SITE ?? 'build-web/site');
const frames = loadFrames(join(kRoot, 'frames/assets'));

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Device pixels per frame pixel at a device pixel ratio, as the page paints
// with a mouse.
export const wholeScale = (ratio) => Math.max(1, Math.floor(ratio + 0.5));

// Device pixels per frame pixel of the picture as laid out: its box's width
// in device pixels over the frame's.
const blockOf = (box) => Math.max(1, Math.round((box.width * box.ratio) / kPictureWidth));

// One frame pixel of a screenshot, 0 black, 1 white, -1 any other colour.
function shade(shot, x, y) {
  const at = (y * shot.width + x) * 4;
  const rgba = shot.rgba;
  const sum = rgba[at] + rgba[at + 1] + rgba[at + 2];
  if (sum === 0) return 0;
  if (sum === 765) return 1;
  return -1;
}

// The holder whose frame `shot` shows with its top-left device pixel at
// (left, top), each frame pixel an exact `scale` x `scale` block; 0 if none.
function holderAt(shot, left, top, scale) {
  if (left < 0 || top < 0 || left + kFrameWidth * scale > shot.width || top + kFrameHeight * scale > shot.height) return 0;
  const pixels = Buffer.alloc(kFrameWidth * kFrameHeight);
  for (let y = 0; y < kFrameHeight; ++y) {
    for (let x = 0; x < kFrameWidth; ++x) {
      const value = shade(shot, left + x * scale, top + y * scale);
      if (value < 0) return 0;
      for (let dy = 0; dy < scale; ++dy) {
        for (let dx = 0; dx < scale; ++dx) {
          if (shade(shot, left + x * scale + dx, top + y * scale + dy) !== value) return 0;
        }
      }
      pixels[y * kFrameWidth + x] = 1 - value;
    }
  }
  return frames.get(pixels.toString('latin1')) ?? 0;
}

// The next two holders `run` shows after `from` go on `direction` (1
// forwards, -1 backwards) on the same set, a step a frame: two for the first
// after a run key (`afterKey`). Where a look is slow (WebKit's, up to a
// second, some seconds on a busy machine) it may miss frames, though less
// than half a set, which still shows the direction; and it may see a key act
// late, after a few more steps `before` (fewer than half a set, so they
// cannot pass for steps the other way). The last holder seen.
export async function assertRunsOn(run, from, direction, { afterKey = false, before = 0 } = {}) {
  const seen = await run.nextHolders(from, 2, 30000);
  const quick = run.driver.quickLooks;
  const fewerThanHalfASet = [1, 2, 3, 4, 5, 6, 7, 8];
  const late = !quick && before !== 0 && fewerThanHalfASet.some((n) => seen[0] === stepped(from, n * before));
  const [start, path] = late ? [seen[0], seen.slice(1)] : [from, seen];
  const steps = (i) => (quick ? (afterKey && i === 0 ? [1, 2] : [1]) : fewerThanHalfASet);
  assert.ok(seen.length === 2 && path.every((next, i) => steps(i).some((n) => next === stepped(i ? path[i - 1] : start, n * direction))),
            `after holder ${from}: ${seen}, not ${direction > 0 ? 'forwards' : 'backwards'} on its set`);
  return seen[1];
}

// At a fast pace, where a frame that stays is one stopped: "/" stops the
// run, then ".", "*", "/" and Space each move one frame a press. The last
// holder.
export async function assertStopsAndStepsAKeyAFrame(run) {
  await run.tap('/');
  let holder = await run.settle();
  assert.ok(holder, 'it did not stop');
  for (const [key, expected] of [['.', (h) => stepped(h, 1)], ['*', (h) => stepped(h, 1)], ['/', (h) => stepped(h, -1)],
                                 ['Space', otherSet]]) {
    await run.tap(key);
    const next = await run.settledChangeFrom(holder);
    assert.equal(next, expected(holder), `${key} from holder ${holder}`);
    holder = next;
  }
  return holder;
}

// What the page and its worker say to each other, and when the page goes
// out of sight and comes back, in order: ['sent', 'passed'], ['got',
// 'frame'], ['visibility', 'hidden'], ['sent', 'move', x, y] ... Given to
// PageRun.open as `beforeLoad`, so its listeners come before the page's own.
export function recordTheWorkersMessages() {
  const log = (globalThis.drovaneMessages = []);
  document.addEventListener('visibilitychange', () => log.push(['visibility', document.visibilityState]));
  const PageWorker = Worker;
  globalThis.Worker = class extends PageWorker {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', (message) => log.push(['got', message.data.type]));
    }

    postMessage(message, ...transfer) {
      log.push(message.type === 'move' ? ['sent', 'move', message.x, message.y] : ['sent', message.type]);
      return super.postMessage(message, ...transfer);
    }
  };
}

// Errors and rejections that nothing caught, on the console, where the
// driver hears them.
function consoleTheUncaught() {
  addEventListener('error', (event) => console.error(`uncaught: ${event.message}`));
  addEventListener('unhandledrejection', (event) => console.error(`unhandled: ${event.reason}`));
}

// The engines the page is tested in, each through a driver of its own with
// the same few calls: evaluate, screenshot, press, movePointer, click,
// doubleClick, wheel, touchStart/touchMove/touchEnd/touchTap where the engine
// gives touch, setRatio where it follows a zoom.
export const kEngines = ['chromium', 'firefox', 'webkit'];

async function openDriver(engine, options) {
  if (engine === 'webkit') {
    const { WebKitPage } = await import('./webkit_page.mjs');
    return WebKitPage.open(options);
  }
  const { PuppeteerPage } = await import('./puppeteer_page.mjs');
  return PuppeteerPage.open(engine, options);
}

export class PageRun {
  // Serves the site, starts `engine` with a fresh profile and opens the page
  // at device pixel ratio `ratio`, with a touch screen if `touch`, as a phone
  // or tablet if `mobile` (no hover, a coarse pointer). `screenRatio`: the
  // ratio the browser's screen has, where the engine can set it.
  // `refuse`: files the server answers with 404; `beforeLoad`: a function run
  // in the page (and its frames) before its own scripts, or a list of them. `file`: the site's file to open,
  // from the disk (a file: address) if `fromDisk`. `frames`: the page in a
  // host page's iframes instead ({ width, height, sameSite } each; host_page.mjs),
  // the host's viewport `width` x `height`: then this run is the host's, and
  // frame(index) the page's in each frame. `languages`: the browser's
  // languages, the reader's, in order (BCP 47 tags), as each engine takes
  // them; the engine's own where none are given.
  static async open(engine, { ratio = 1, width = 520, height = 460, touch = false, mobile = false, screenRatio,
                              refuse = [], beforeLoad, file = 'index.html', fromDisk = false, frames,
                              languages } = {}) {
    const run = new PageRun();
    const onRequest = (url, headers) => run.requests.push({ url, at: Date.now(), dest: headers['sec-fetch-dest'] });
    let address = pathToFileURL(join(kSite, file)).href;
    if (!fromDisk) {
      run.server = await serveSite(kSite, { refuse, onRequest });
      address = run.address() + (file === 'index.html' ? '' : file);
    }
    if (frames) {
      // Uncaught in a frame of another process, an error may not reach
      // the driver's console.
      beforeLoad = [consoleTheUncaught, ...[beforeLoad ?? []].flat()];
      const port = run.server.address().port;
      run.host = await serveHost(frames.map((frame) => ({
        ...frame, address: `http://${frame.sameSite ? '127.0.0.1' : 'localhost'}:${port}/` })));
      address = `http://127.0.0.1:${run.host.address().port}/`;
    }
    run.url = address;
    run.driver = await openDriver(engine, { address, ratio, width, height, touch, mobile, screenRatio, beforeLoad,
                                             framed: Boolean(frames), languages });
    return run;
  }

  // The page in the host page's iframe number `index`, driven through the
  // host's browser; closing the host's run closes it.
  frame(index) {
    const run = new PageRun();
    run.url = this.url;
    run.requests = this.requests;
    run.driver = new FrameDriver(this.driver, index);
    return run;
  }

  // Another visit of the page at `address`, served by `server` (or no longer),
  // in a browser that stays open between visits (`launched`: from
  // launchChromium or launchFirefox); `screen`: its size and pointer, as open's.
  static async visit(engine, launched, server, address, screen = {}) {
    const run = new PageRun();
    run.server = server;
    run.url = address;
    const { PuppeteerPage } = await import('./puppeteer_page.mjs');
    run.driver = await PuppeteerPage.inBrowser(engine, launched, { ...screen, address: run.address() });
    return run;
  }

  constructor() {
    this.requests = []; // the paths the server was asked for, when, and for what (Sec-Fetch-Dest)
    this.origin = null; // the picture's place in the viewport, and its top-left device pixel in a screenshot
    this.url = null; // the page's address, kept once known
    this.looks = []; // each look's start and how long it took, in ms
  }

  // How far apart, since `since` (Date.now(); 0: since the first look), two
  // following looks may have taken their pictures: a look's picture is taken
  // somewhere between its start and its end, so at most from one's start (or
  // `since`) to the next one's end. A frame up for less than that may pass
  // between them unseen.
  widestLookGap(since = 0) {
    const looks = this.looks.filter((look) => look.at >= since);
    return Math.max(0, ...looks.map((look, i) => look.at + look.took - (i ? looks[i - 1].at : since || look.at)));
  }

  // Kept, so that it outlives a server the case has stopped.
  address() {
    this.url ??= `http://127.0.0.1:${this.server.address().port}/`;
    return this.url;
  }

  // Chromium's puppeteer page, for cases only Chromium's automation can give.
  get page() {
    return this.driver.page;
  }

  // Errors on the page's console; null where the engine does not report them.
  get consoleErrors() {
    return this.driver.consoleErrors;
  }

  // Once; a later call does nothing.
  async close() {
    const { driver, server, host } = this;
    this.driver = this.server = this.host = null;
    try {
      await driver?.close();
    } finally {
      server?.close();
      host?.close();
    }
  }

  evaluate(script, ...args) {
    return this.driver.evaluate(script, ...args);
  }

  // --- the page
  line() {
    return this.evaluate(() => document.getElementById('line').textContent);
  }

  picture() {
    return this.evaluate(() => {
      const box = document.getElementById('picture').getBoundingClientRect();
      return { left: box.left, top: box.top, width: box.width, height: box.height, ratio: devicePixelRatio,
               scrollX, scrollY };
    });
  }

  // A screenshot of the picture and a device pixel around it, decoded.
  async screenshot() {
    const box = await this.picture();
    return { shot: await this.driver.screenshot(box), box };
  }

  // --- the frame on screen
  // The holder shown now, an exact frame at the page's whole scale; 0 when
  // the picture is no such frame. A look reuses the picture's place found by
  // the last one, and asks for it again only when the picture is no frame
  // there: one round trip to the browser a look instead of two.
  async shown() {
    const at = Date.now();
    const holder = await this.holderOnScreen();
    this.looks.push({ at, took: Date.now() - at });
    return holder;
  }

  async holderOnScreen() {
    let box = this.origin?.box ?? (await this.picture());
    let shot = await this.driver.screenshot(box);
    if (this.origin) {
      const holder = holderAt(shot, this.origin.left, this.origin.top, blockOf(box));
      if (holder) return holder;
      const now = await this.picture();
      if (JSON.stringify(now) !== JSON.stringify(box)) {
        box = now;
        shot = await this.driver.screenshot(box);
      }
    }
    // Where the picture starts: where the driver says, give or take the
    // device pixel the browser rounds it to.
    const scale = blockOf(box);
    const near = { x: Math.round(shot.origin.x), y: Math.round(shot.origin.y) };
    for (let top = near.y - 1; top <= near.y + 1; ++top) {
      for (let left = near.x - 1; left <= near.x + 1; ++left) {
        const holder = holderAt(shot, left, top, scale);
        if (holder) {
          this.origin = { left, top, box };
          return holder;
        }
      }
    }
    return 0;
  }

  // The first readable holder other than `from`; 0 if none came in time.
  async changeFrom(from, timeout = kPatience) {
    const deadline = Date.now() + timeout;
    do {
      const now = await this.shown();
      if (now !== 0 && now !== from) return now;
    } while (Date.now() < deadline);
    return 0;
  }

  // The holder once it stayed unchanged while the program spent `quiet` of
  // processor time; 0 if it never did.
  async settle(quiet = kQuiet, timeout = kPatience) {
    const deadline = Date.now() + timeout;
    let current = 0;
    let since = 0;
    do {
      // The program's time first: the frame seen after it has stayed at
      // least that long.
      const used = this.driver.programTime();
      const now = await this.shown();
      if (now !== 0 && now !== current) {
        current = now;
        since = used;
      } else if (current !== 0 && used - since >= quiet) {
        return current;
      }
    } while (Date.now() < deadline);
    return 0;
  }

  // The first holder other than `from` shown while the program spends
  // `programTime` of processor time: 0 if none was, kProgramHeldUp if the
  // program did not get that much time before `timeout`.
  async changeWithin(from, programTime = kQuiet, timeout = kPatience) {
    const deadline = Date.now() + timeout;
    const start = this.driver.programTime();
    do {
      const used = this.driver.programTime();
      const now = await this.shown();
      if (now !== 0 && now !== from) return now;
      if (used - start >= programTime) return 0;
    } while (Date.now() < deadline);
    return kProgramHeldUp;
  }

  async settledChangeFrom(from) {
    return (await this.changeFrom(from)) === 0 ? 0 : this.settle();
  }

  // The next `count` different holders after `from`, in order (fewer on timeout).
  async nextHolders(from, count, timeout = kPatience) {
    const deadline = Date.now() + timeout;
    const seen = [];
    let last = from;
    while (seen.length < count && Date.now() < deadline) {
      const now = await this.shown();
      if (now !== 0 && now !== last) {
        seen.push(now);
        last = now;
      }
    }
    return seen;
  }

  // Consecutive sightings until `count` different holders were seen, each
  // { holder, first, last, before }: `first` when its first look had ended,
  // `last` when its last look began, `before` when the readable look before
  // its first began (or the watch).
  async watch(count, timeout) {
    const deadline = Date.now() + timeout;
    const seen = [];
    let previous = Date.now();
    while (Date.now() < deadline) {
      const began = Date.now();
      const now = await this.shown();
      if (now === 0) continue;
      if (seen.length === 0 || seen.at(-1).holder !== now) {
        if (seen.length === count) break;
        seen.push({ holder: now, first: Date.now(), before: previous });
      }
      seen.at(-1).last = began;
      previous = began;
    }
    return seen;
  }

  // --- input, as the browser's own events
  // A key by its name in puppeteer's US layout: '+', 'NumpadAdd', 'Space', 'Escape'.
  tap(key) {
    return this.driver.press(key);
  }

  // The picture takes the keyboard again.
  focus() {
    return this.evaluate(() => document.getElementById('picture').focus());
  }

  // Where (x, y) in frame pixels of the picture is in the viewport.
  async spot(x, y) {
    const box = await this.picture();
    return { x: box.left + (x + 0.5) * (box.width / kPictureWidth), y: box.top + (y + 0.5) * (box.height / kPictureHeight) };
  }

  // The pointer to (x, y) in frame pixels of the picture, and on through
  // any further [x, y] without waiting in between.
  async pointAt(x, y, ...further) {
    const spots = [];
    for (const [atX, atY] of [[x, y], ...further]) spots.push(await this.spot(atX, atY));
    await this.driver.movePointer(spots);
  }

  click() {
    return this.driver.click();
  }

  doubleClick() {
    return this.driver.doubleClick();
  }

  // Once the loop runs, the pointer to (x, y), then waits for five quick
  // changes: true when the pace there is fast.
  async paceAt(x, y) {
    // The loop sets its own pace when it starts: a movement while loading is lost.
    if ((await this.changeFrom(1)) === 0) return false;
    await this.pointAt(x, y);
    return (await this.nextHolders(await this.shown(), 5)).length === 5;
  }

  // The pointer to the fast spot, then "/": stopped at a fast pace. The
  // holder it stopped on, 0 if it did not stop.
  async stopAtFastPace() {
    if (!(await this.paceAt(kFastX, kFastY))) return 0;
    await this.tap('/');
    return this.settle();
  }
}
