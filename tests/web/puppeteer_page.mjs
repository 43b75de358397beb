// The page in the system's Chromium (DevTools protocol) or Firefox ESR
// (WebDriver BiDi), both through puppeteer-core, which never downloads a
// browser. One of the page drivers PageRun works through.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { decodePng } from './png.mjs';
import { WorkerClock } from './worker_clock.mjs';

const kChromium = process.env.DROVANE_CHROMIUM ?? '/usr/bin/chromium';
const kFirefox = process.env.DROVANE_FIREFOX ?? '/usr/bin/firefox-esr';

// The browser may still be writing to its profile as it closes.
function removeProfile(profile) {
  rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}

// The system's Chromium, headless, with a fresh profile that close() removes.
// `args`: more command-line switches.
export async function launchChromium(args = []) {
  const profile = mkdtempSync(join(tmpdir(), 'drovane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-dev-shm-usage',
           `--user-data-dir=${profile}`, ...args],
  });
  return {
    browser,
    async close() {
      await browser.close();
      removeProfile(profile);
    },
  };
}

// The system's Firefox ESR, headless (no X display), with a fresh profile.
// The device pixel ratio is a preference read at start-up, and so are the
// pointers the page's media queries see: with `finger`, a coarse pointer
// without hover only, as on a phone or tablet. With `framed`, as a browser
// that gives a frame of another site no storage: no cookies, local
// storage, caches or service worker of its own. `languages`: the reader's,
// in order (navigator.languages and Accept-Language).
export async function launchFirefox(ratio = 1, { finger = false, framed = false, languages } = {}) {
  const kCoarse = 1;
  const kRejectThirdParty = 1;
  const pointers = finger ? { 'ui.primaryPointerCapabilities': kCoarse, 'ui.allPointerCapabilities': kCoarse } : {};
  const storage = framed ? { 'network.cookie.cookieBehavior': kRejectThirdParty } : {};
  const reader = languages ? { 'intl.accept_languages': languages.join(',') } : {};
  const profile = mkdtempSync(join(tmpdir(), 'drovane-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: kFirefox,
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: { 'layout.css.devPixelsPerPx': String(ratio), ...pointers, ...storage, ...reader },
  });
  return {
    browser,
    async close() {
      await browser.close();
      removeProfile(profile);
    },
  };
}

export class PuppeteerPage {
  // `engine`: 'chromium' or 'firefox'. Console errors and uncaught
  // exceptions go to `consoleErrors`. `mobile`: the page as a phone's or
  // tablet's browser shows it (no hover, a coarse pointer); `screenRatio`:
  // Chromium's screen at that ratio (an emulated fractional `ratio` on a
  // screen at 1 puts the page between device pixels). Firefox takes a touch
  // screen as Chromium's emulation does: the page's pointer is then a finger.
  // `framed`: the page is a course page that frames the page from another
  // site; Firefox then gives those frames no storage. `languages`: the
  // browser's languages, in order: in Chromium its Accept-Language switch,
  // which headless Chromium takes for navigator.languages too (its --lang
  // changes neither); in Firefox its intl.accept_languages preference.
  static async open(engine, { address, ratio, width, height, touch, mobile = false, screenRatio, beforeLoad, framed,
                              languages }) {
    const chromiumArgs = [...(screenRatio ? [`--force-device-scale-factor=${screenRatio}`] : []),
                          ...(languages ? [`--accept-lang=${languages.join(',')}`] : [])];
    const launched = engine === 'firefox'
      ? await launchFirefox(ratio, { finger: touch || mobile, framed, languages })
      : await launchChromium(chromiumArgs);
    const driver = await PuppeteerPage.inBrowser(engine, launched, { address, ratio, width, height, touch, mobile,
                                                                      beforeLoad });
    driver.launched = launched;
    return driver;
  }

  // A new page in a browser that stays open across several visits (from
  // launchChromium or launchFirefox); closing the driver leaves it open.
  static async inBrowser(engine, { browser }, { address, ratio = 1, width = 520, height = 460, touch = false,
                                               mobile = false, beforeLoad }) {
    const driver = new PuppeteerPage(engine);
    driver.programClock = new WorkerClock(engine, browser.process().pid);
    driver.touch = touch;
    driver.mobile = mobile;
    driver.page = await browser.newPage();
    driver.page.on('console', (message) => {
      if (message.type() === 'error') driver.consoleErrors.push(message.text());
    });
    driver.page.on('pageerror', (error) => driver.consoleErrors.push(error.message));
    driver.page.on('request', (request) => driver.requests.push(request.url()));
    await driver.page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: mobile });
    // In the page and in each of its frames.
    for (const script of [beforeLoad ?? []].flat()) await driver.page.evaluateOnNewDocument(script);
    await driver.page.goto(address);
    return driver;
  }

  constructor(engine) {
    this.touch = false; // a touch screen: screenshots stay within the viewport
    this.mobile = false;
    this.engine = engine;
    this.consoleErrors = [];
    // Every address the page and its frames asked the browser for, in order.
    this.requests = [];
    this.frames = new Map(); // the host's frames by their number, once found
    this.framing = false; // the page holds frames that are looked at
    // A screenshot of the picture takes some tens of milliseconds.
    this.quickLooks = true;
    this.pointer = { x: 0, y: 0 };
  }

  async close() {
    await this.launched?.close();
  }

  // The processor time, in milliseconds, the page's program has spent.
  programTime() {
    return this.programClock.now();
  }

  // Chromium's DevTools session, for what only Chromium's automation gives.
  cdp() {
    return this.page.createCDPSession();
  }

  evaluate(script, ...args) {
    return this.page.evaluate(script, ...args);
  }

  // In the page's iframe number `index`.
  async evaluateInFrame(index, script, ...args) {
    if (!this.frames.has(index)) {
      const elements = await this.page.$$('iframe');
      this.frames.set(index, await elements[index].contentFrame());
    }
    return this.frames.get(index).evaluate(script, ...args);
  }

  // The browser gives a key to the frame that has the keyboard.
  pressInFrame(index, key) {
    return this.press(key);
  }

  // The picture (`box`, its place in the viewport) and a CSS pixel or two
  // around it, decoded, at the device pixel ratio, with where the picture's
  // top-left corner falls in it (`origin`, in device pixels). Chromium's
  // quicker screenshot is DevTools-only.
  async screenshot(box) {
    // The clip is in the document's coordinates, the box in the viewport's;
    // puppeteer clips at whole CSS pixels.
    const left = box.scrollX + box.left;
    const top = box.scrollY + box.top;
    const x = Math.floor(left - 1);
    const y = Math.floor(top - 1);
    const clip = { x, y, width: Math.ceil(left + box.width + 1) - x, height: Math.ceil(top + box.height + 1) - y };
    // On a touch screen Chromium's capture stays within the viewport: one
    // beyond it changes the page's size and ratio for a moment, and a touch
    // event that comes then lands elsewhere. So it does for a page with
    // frames, whose frames would see themselves out of view for a moment.
    const quick = this.engine === 'chromium' && { optimizeForSpeed: true, captureBeyondViewport: !this.touch && !this.framing };
    const png = await this.page.screenshot({ clip, ...quick });
    return { ...decodePng(Buffer.from(png)), origin: { x: (left - x) * box.ratio, y: (top - y) * box.ratio } };
  }

  // A key by its name in puppeteer's US layout: '+', 'NumpadAdd', 'Space', 'Escape'.
  press(key) {
    // Over WebDriver BiDi a key is the character it types.
    return this.page.keyboard.press(this.engine === 'firefox' && key === 'Space' ? ' ' : key);
  }

  // The pointer through `spots` (viewport CSS pixels), sent without waiting
  // for one another.
  async movePointer(spots) {
    await Promise.all(spots.map(({ x, y }) => this.page.mouse.move(x, y)));
    this.pointer = spots.at(-1);
  }

  async click() {
    await this.page.mouse.down();
    await this.page.mouse.up();
  }

  // Both presses in one go: over WebDriver BiDi the browser counts clicks by
  // their timing.
  doubleClick() {
    return this.page.mouse.click(this.pointer.x, this.pointer.y, { count: 2 });
  }

  async wheel({ x, y }, deltaY) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.wheel({ deltaY });
  }

  touchStart({ x, y }) {
    return this.page.touchscreen.touchStart(x, y);
  }

  // `taps` quick taps at (x, y), each a press and a lift 50 ms apart by the
  // events' own times, sent in one go: delivered late on a busy machine, a
  // double tap is still one, and a tap no long press (which is no tap).
  // Chromium takes DevTools touch events that carry their times; Firefox,
  // over WebDriver BiDi, one action sequence, which it plays with no round
  // trip between a press and its lift.
  async touchTap({ x, y }, taps = 1) {
    const at = { x: Math.round(x), y: Math.round(y) };
    if (this.engine === 'chromium') {
      this.touchSession ??= await this.page.createCDPSession();
      const start = Date.now() / 1000;
      for (let event = 0; event < 2 * taps; ++event) {
        const down = event % 2 === 0;
        await this.touchSession.send('Input.dispatchTouchEvent', {
          type: down ? 'touchStart' : 'touchEnd', touchPoints: down ? [at] : [], timestamp: start + 0.05 * event,
        });
      }
      return;
    }
    const press = [{ type: 'pointerDown', button: 0, width: 1, height: 1, pressure: 0.5 },
                   { type: 'pause', duration: 50 }, { type: 'pointerUp', button: 0 }];
    await this.page.mainFrame().browsingContext.performActions([{
      type: 'pointer', id: 'drovane_finger', parameters: { pointerType: 'touch' },
      actions: [{ type: 'pointerMove', ...at }, ...Array.from({ length: taps }, () => press).flat()],
    }]);
  }

  touchMove({ x, y }) {
    return this.page.touchscreen.touchMove(x, y);
  }

  touchEnd() {
    return this.page.touchscreen.touchEnd();
  }

  // A zoom, as the browser's window reports it: another ratio and size.
  setRatio(ratio, width, height) {
    return this.page.setViewport({ width, height, deviceScaleFactor: ratio });
  }

  // The same screen turned, or the window resized: another size, and the
  // screen's orientation with it.
  setViewport({ width, height, ratio }) {
    return this.page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: this.touch,
                                   isMobile: this.mobile, isLandscape: width > height });
  }

  // Another tab in front of the page's, as when the user turns to it: the
  // page is out of sight until show().
  async hide() {
    this.other ??= await this.page.browser().newPage();
    await this.other.bringToFront();
  }

  show() {
    return this.page.bringToFront();
  }
}
