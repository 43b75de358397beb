// The page in WebKit, the engine of Safari: Debian's WebKitWebDriver starts
// WebKitGTK's MiniBrowser on an Xvfb server of the test's own and drives it
// through W3C WebDriver. One of the page drivers PageRun works through.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { kPatience, sleep } from './page_run.mjs';
import { decodePng } from './png.mjs';
import { WebDriverSession } from './webdriver_session.mjs';
import { WorkerClock } from './worker_clock.mjs';

const kDriver = process.env.DROVANE_WEBKITWEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const kMiniBrowser = process.env.DROVANE_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Puppeteer's key names as WebDriver's key values; a character stands for itself.
const kKeys = {
  Space: ' ', Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Shift: '\uE008', ArrowLeft: '\uE012',
  NumpadMultiply: '\uE024', NumpadAdd: '\uE025', NumpadSubtract: '\uE027', NumpadDivide: '\uE029',
};

// WebKitGTK takes the reader's language from the C library's locale
// (setlocale), one language, not from LANGUAGE: a locale for `tag`, made
// with localedef into `folder` (the system may have none but C), and the
// environment that chooses it. A tag without a region takes the language's
// own country where the system's locale sources have it (de_DE), else its
// first (ar_AE).
function readersLocale(tag, folder) {
  const kSources = '/usr/share/i18n/locales';
  const [language, region] = tag.split('-');
  const named = readdirSync(kSources).filter((name) => /^[a-z]+_[A-Z]+$/.test(name) && name.startsWith(`${language}_`)).sort();
  const source = [`${language}_${region}`, `${language}_${language.toUpperCase()}`].find((name) => named.includes(name)) ?? named[0];
  if (!source) throw new Error(`the system has no locale source for ${tag} in ${kSources}`);
  const locale = `${source}.UTF-8`;
  mkdirSync(folder, { recursive: true });
  if (!existsSync(join(folder, locale))) execFileSync('localedef', ['-i', source, '-f', 'UTF-8', join(folder, locale)]);
  return { LOCPATH: folder, LANG: locale, LC_ALL: locale };
}

function freePort() {
  return new Promise((ready, failed) => {
    const probe = createServer();
    probe.once('error', failed);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => ready(port));
    });
  });
}

// The processes left in session `sid` (the driver's, with the browser's),
// each as "pid state elapsed name".
function processesInSession(sid) {
  try {
    const lines = execFileSync('ps', ['-o', 'pid=,stat=,etime=,comm=', '--sid', String(sid)], { encoding: 'utf8' });
    return lines.trim().split('\n').map((line) => line.trim().replace(/\s+/g, ' ')).join('; ');
  } catch {
    return 'none'; // ps finds none
  }
}

function exited(child) {
  return new Promise((done) => (child.exitCode !== null || child.signalCode !== null ? done() : child.once('exit', done)));
}

// An Xvfb server on a free display (it says which on a pipe); the display's
// number once it listens.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((ready, failed) => {
    let said = '';
    xvfb.stdio[3].on('data', (data) => {
      said += data;
      if (said.endsWith('\n')) ready(said.trim());
    });
    xvfb.once('exit', () => failed(new Error('Xvfb did not start')));
    xvfb.once('error', failed);
  });
  return { xvfb, display: `:${display}` };
}

export class WebKitPage {
  static async open({ address, ratio, width, height, languages }) {
    if (ratio !== 1 && ratio !== 2) throw new Error(`WebKitGTK scales by whole numbers only, not ${ratio}`);
    const driver = new WebKitPage();
    try {
      await driver.start(ratio, languages);
      await driver.session.setWindowSize(width, height);
      // The window's size includes MiniBrowser's own bars: grow it so that the
      // page gets the size asked for.
      const inner = await driver.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      await driver.session.setWindowSize(2 * width - inner.width, 2 * height - inner.height);
      await driver.session.navigate(address);
    } catch (error) {
      await driver.close();
      throw error;
    }
    return driver;
  }

  constructor() {
    this.engine = 'webkit';
    // WebDriver does not report the page's console, nor its requests.
    this.consoleErrors = null;
    this.requests = null;
    // A screenshot of the viewport takes 0.05 to 1 s.
    this.quickLooks = false;
    this.pointer = { x: 0, y: 0 };
  }

  async start(ratio, languages) {
    this.home = mkdtempSync(join(tmpdir(), 'drovane-webkit-'));
    ({ xvfb: this.xvfb, display: this.display } = await startXvfb());
    const port = await freePort();
    // MiniBrowser inherits the driver's environment: the display, its scale,
    // and a home of its own with no desktop services to reach.
    const env = {
      ...process.env, DISPLAY: this.display, GDK_SCALE: String(ratio), GDK_BACKEND: 'x11', HOME: this.home,
      XDG_CONFIG_HOME: join(this.home, 'config'), XDG_CACHE_HOME: join(this.home, 'cache'),
      XDG_DATA_HOME: join(this.home, 'data'), NO_AT_BRIDGE: '1', GTK_A11Y: 'none',
    };
    delete env.WAYLAND_DISPLAY;
    if (languages) Object.assign(env, readersLocale(languages[0], join(this.home, 'locale')));
    // In a process group of its own, with the browser it starts: close() ends
    // them together. What they say is seen only if they fail to start or the
    // session is lost.
    this.webDriver = spawn(kDriver, [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    const group = -this.webDriver.pid;
    this.endGroup = () => {
      try {
        process.kill(group, 'SIGTERM');
      } catch {
        // The group is gone already.
      }
    };
    // A test that fails before close() leaves none of them running.
    process.once('exit', this.endGroup);
    let said = '';
    this.webDriver.stderr.on('data', (data) => (said = (said + data).slice(-2000)));
    const base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + kPatience;
    for (;;) {
      try {
        await fetch(`${base}/status`);
        break;
      } catch (error) {
        if (Date.now() > deadline || this.webDriver.exitCode !== null) {
          throw new Error(`WebKitWebDriver did not start: ${error}\n${said}`);
        }
        await sleep(50);
      }
    }
    try {
      this.session = await WebDriverSession.start(base, {
        'webkitgtk:browserOptions': { binary: kMiniBrowser, args: ['--automation'] },
      });
    } catch (error) {
      throw new Error(`${error.message}\n${said}`);
    }
    this.session.whenLost = () =>
      `the driver's processes: ${processesInSession(this.webDriver.pid)}\nthey said:\n${said || '(nothing)'}`;
  }

  // The browser's window minimised: the page is out of sight until show()
  // puts the window back as it was.
  async hide() {
    this.shownRect = await this.session.command('GET', '/window/rect');
    await this.session.command('POST', '/window/minimize', {});
  }

  show() {
    const { width, height } = this.shownRect;
    return this.session.setWindowSize(width, height);
  }

  // The processor time, in milliseconds, the page's program has spent.
  programTime() {
    this.programClock ??= new WorkerClock('webkit', this.webDriver.pid);
    return this.programClock.now();
  }

  async close() {
    try {
      await this.session?.end();
    } catch {
      // The browser is gone already; the driver goes next.
    }
    if (this.webDriver) {
      this.endGroup();
      process.off('exit', this.endGroup);
      await exited(this.webDriver);
    }
    if (this.xvfb) {
      this.xvfb.kill();
      await exited(this.xvfb);
    }
    // The browser's processes may still be writing their caches as they go.
    if (this.home) rmSync(this.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }

  evaluate(script, ...args) {
    return this.session.execute(script, args);
  }

  // `command` in the page's iframe number `index`; the commands after it are
  // the page's again.
  async inFrame(index, command) {
    await this.session.command('POST', '/frame', { id: index });
    try {
      return await command();
    } finally {
      await this.session.command('POST', '/frame/parent', {});
    }
  }

  evaluateInFrame(index, script, ...args) {
    return this.inFrame(index, () => this.session.execute(script, args));
  }

  // WebKitWebDriver gives a key to the document of the commands, not to the
  // frame that has the keyboard.
  pressInFrame(index, key) {
    return this.inFrame(index, () => this.press(key));
  }

  // The picture (`box`, its place in the viewport) and a CSS pixel around
  // it, at the device pixel ratio, cut from a screenshot of the viewport.
  // (WebKitGTK's screenshot of an element is taken from the wrong place.)
  async screenshot(box) {
    const shot = decodePng(await this.session.screenshot(kPatience));
    const left = Math.round((box.left - 1) * box.ratio);
    const top = Math.round((box.top - 1) * box.ratio);
    const width = Math.min(Math.round((box.width + 2) * box.ratio), shot.width - left);
    const height = Math.min(Math.round((box.height + 2) * box.ratio), shot.height - top);
    if (left < 0 || top < 0 || width <= 0 || height <= 0) return { width: 0, height: 0, rgba: Buffer.alloc(0) };
    const rgba = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y) {
      const from = ((top + y) * shot.width + left) * 4;
      shot.rgba.copy(rgba, y * width * 4, from, from + width * 4);
    }
    return { width, height, rgba, origin: { x: box.left * box.ratio - left, y: box.top * box.ratio - top } };
  }

  press(key) {
    const value = kKeys[key] ?? key;
    return this.session.perform({ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] });
  }

  // WebDriver moves the pointer to whole CSS pixels.
  async movePointer(spots) {
    const moves = spots.map(({ x, y }) => ({ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y) }));
    await this.mouse(moves);
    this.pointer = spots.at(-1);
  }

  mouse(actions) {
    return this.session.perform({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions });
  }

  click() {
    return this.mouse([{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]);
  }

  doubleClick() {
    const press = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
    return this.mouse([...press, ...press]);
  }

  async wheel({ x, y }, deltaY) {
    await this.session.perform({ type: 'wheel', id: 'wheel', actions: [
      { type: 'scroll', origin: 'viewport', x: Math.round(x), y: Math.round(y), deltaX: 0, deltaY }] });
  }
}
