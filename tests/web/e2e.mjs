#!/usr/bin/env node
// The page end to end in three browser engines (Chromium, Firefox, WebKit):
// the real program in its worker, driven by the browser's own input events,
// seen through screenshots whose pictures must be frame files exactly. Each
// case is written once and runs in each engine whose automation can give what
// it needs, with a browser of its own.
//   node e2e.mjs --list          the cases, ENGINE.Suite.Case[/Row] one a line;
//                                those left out in an engine as "# ..." lines with the reason
//   node e2e.mjs NAME            runs one, or every case whose name starts with
//                                NAME and a dot or slash ("webkit", "firefox.Keys");
//                                exit status 0 when all pass
import assert from 'node:assert/strict';

import { addAppCases, filesTheServiceWorkerFetches } from './app_cases.mjs';
import { addEmbedCases } from './embed_cases.mjs';
import { addLanguageCases } from './language_cases.mjs';
import { addOneFileCases } from './one_file_cases.mjs';
import { otherSet, stepped } from './frames.mjs';
import { briefSightings, kDefaultPause, kEngines, kPatience, Skipped, unlessLooksMissedFrames } from './page_run.mjs';
import { addTouchCases } from './touch_cases.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Each case's body (given `open`, and the engine it runs in), and the engines
// it is left out of with the reason.
const cases = new Map();
export const test = (name, body, leftOut = {}) => cases.set(name, { body, leftOut });
// One case per row, named by the row's first entry; `leftOut` is the same for
// every row, or a function of the row's name.
export const table = (name, rows, body, leftOut = {}) => rows.forEach(([what, ...row]) =>
  test(`${name}/${what}`, (open) => body(open, ...row), typeof leftOut === 'function' ? leftOut(what) : leftOut));

// Why an engine's automation cannot give what a case needs.
const kNoTouchInWebKit = { webkit: 'WebKitWebDriver performs touch actions as mouse events' };
const kNoScriptBeforeLoadInWebKit = { webkit: 'W3C WebDriver cannot run a script before the page\'s own' };
const kSlowLooksInWebKit = {
  webkit: 'a WebKitWebDriver screenshot takes up to a second on a busy machine, too slow to follow frames a second apart',
};
// While scrubbing, until the next movement, a frame stays up 80 ms.
const kScrubPause = 80;
// The most steps between two looks that still show which way a run goes:
// less than half a set.
const kMostStepsSeenAsADirection = 8;
const kNoZoomInWebKit = { webkit: 'the ratio is the X display\'s GDK_SCALE, fixed when MiniBrowser starts' };
// A phone's page: WebKitGTK has no setting that makes it a coarse pointer
// without hover, and its WebDriver's touch actions are a mouse's.
const kNoPhoneInWebKit = {
  webkit: 'WebKitWebDriver performs touch actions as mouse events, and WebKitGTK has no setting that makes the page ' +
          'a coarse-pointer device without hover',
};
// A service worker's and the accessibility tree's DevTools view.
const kDevToolsOnly = 'it needs the DevTools protocol, which only Chromium\'s automation speaks';
const kChromiumOnly = { firefox: kDevToolsOnly, webkit: kDevToolsOnly };
const kNoPuppeteerInWebKit = { webkit: 'it reloads the page through puppeteer, which drives Chromium and Firefox only' };

const kEnded = 'The animation has ended; reload the page to start it again.';

// --- The page

test('Page.ShowsTheCaptionAndAPictureThatHasTheKeyboard', async (open) => {
  const { kCaption } = await import('./page_run.mjs');
  const run = await open();
  const page = await run.evaluate(() => {
    const caption = document.querySelector('.caption');
    return { title: document.title, caption: caption.textContent, spacing: getComputedStyle(caption).whiteSpace,
             focused: document.activeElement.id };
  });
  // The title's second space is a no-break space, which the browser does not fold.
  assert.equal(page.title.replace('\u00a0', ' '), kCaption);
  assert.equal(page.caption, kCaption);
  assert.equal(page.spacing, 'pre');
  assert.equal(page.focused, 'picture');
  assert.ok(await run.changeFrom(0), 'no frame came');
  assert.equal((await run.picture()).width, 253);
});

test('Page.ThePictureIsAnAccessibleImage', async (open) => {
  const run = await open();
  const session = await run.driver.cdp();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  const picture = nodes.find((node) => node.name?.value === 'Valve mechanism animation');
  assert.ok(picture, 'no accessible node is named "Valve mechanism animation"');
  assert.equal(picture.role.value, 'image');
  const description = picture.description?.value ?? '';
  for (const said of ['Plus or comma', 'minus', 'Slash', 'Space', 'mouse', 'Escape or a double-click']) {
    assert.ok(description.includes(said), `the description leaves out "${said}": ${description}`);
  }
  // The touch screen's buttons and its description are no part of a desktop page.
  assert.ok(!description.includes('tap'), description);
  const buttons = nodes.filter((node) => !node.ignored && node.role?.value === 'button');
  assert.deepEqual(buttons.map((node) => node.name?.value), []);
}, { firefox: 'the accessibility tree is read through the DevTools protocol', webkit: 'the accessibility tree is read through the DevTools protocol' });

// --- Start-up and pace

test('Animation.WithoutInputShowsTheHoldersInOrderAboutOneASecond', async (open) => {
  const opening = Date.now();
  const run = await open();
  let seen = await run.watch(6, 60000);
  // Holder 1 is up only while loading; it may be gone before the first look.
  if (seen[0]?.holder === 1) seen = seen.slice(1);
  await unlessLooksMissedFrames(run, kDefaultPause, opening,
                                () => assert.deepEqual(seen.slice(0, 5).map((s) => s.holder), [2, 3, 4, 5, 6]));
  // Each on the screen for most of its pause.
  const brief = briefSightings(seen, kDefaultPause / 2);
  assert.equal(brief.shorter, '', 'up for less than half a pause');
  // Three new frames after holder 3 no sooner than in one and a half
  // seconds; and none stays up so long it can only be a hang.
  const firstSeen = seen.map((s) => s.first - seen[0].first);
  const longest = Math.max(...firstSeen.slice(1, 5).map((at, i) => at - firstSeen[i]));
  const took = firstSeen[4] - firstSeen[1];
  assert.ok(took > 1500 && longest < kPatience, `three frames took ${took} ms (looks up to ` +
            `${run.widestLookGap(opening)} ms apart, each holder first seen at ${firstSeen} ms, the page's ` +
            `program had ${await run.driver.programTime()} ms of processor time in all)`);

  // Loaded once, the page asks for nothing more, stores nothing and reports
  // nothing wrong, under its strict Content-Security-Policy; only its service
  // worker fetches the site's files once more, each once, to keep them. The
  // browser fetches the icons the page names for its tab whenever it likes:
  // they are images to it (Sec-Fetch-Dest), where a worker's fetch is none.
  const loaded = seen[0].first;
  const file = (request) => request.url.replace(/^\//, '');
  const icons = await run.evaluate(() => [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')]
    .map((link) => new URL(link.href).pathname.replace(/^\//, '')));
  const later = run.requests.filter((r) => r.at > loaded && !(r.dest === 'image' && icons.includes(file(r))))
    .map(file);
  const keptFiles = filesTheServiceWorkerFetches();
  assert.deepEqual(later.filter((name) => !keptFiles.includes(name)), []);
  assert.equal(new Set(later).size, later.length, `fetched more than once: ${later}`);
  assertNoConsoleErrors(run);
  const kept = await run.evaluate(async () => ({
    cookies: document.cookie, local: localStorage.length, session: sessionStorage.length,
    databases: (await indexedDB.databases()).length }));
  assert.deepEqual(kept, { cookies: '', local: 0, session: 0, databases: 0 });
  if (brief.untold) throw new Skipped(`looks came too far apart to tell how long these were up: ${brief.untold}`);
});

// --- Keys at the default pace of a frame a second: every frame can be followed.

// A key tapped while holder 2 is up acts in the event pass after its pause.
// On a busy machine a look or the key may come too late for that: then holder
// 3 comes first, of the start run, and the key acts from there. `next(holder)`:
// the holders the key gives after `holder`; `since`: when holder 2 was seen.
async function holdersAfterAKeyOnHolder2(run, key, next) {
  assert.equal(await run.changeFrom(1), 2);
  const since = Date.now();
  await run.tap(key);
  const count = next(2).length;
  const [first] = await run.nextHolders(2, 1, 30000);
  if (first === 3) return { from: 3, seen: await run.nextHolders(3, count, 30000), since };
  return { from: 2, seen: [first, ...(await run.nextHolders(first, count - 1, 30000))], since };
}

table('Keys.AtTheDefaultPaceChangeTheFramesThatFollow', [
  ['PlusRunsForwardTwoThenOneATick', '+', (h) => [stepped(h, 2), stepped(h, 3), stepped(h, 4)]],
  ['CommaRunsForwardLikePlus', ',', (h) => [stepped(h, 2), stepped(h, 3), stepped(h, 4)]],
  ['KeypadPlusRunsForwardLikePlus', 'NumpadAdd', (h) => [stepped(h, 2), stepped(h, 3), stepped(h, 4)]],
  ['MinusRunsBackwardTwoThenOneATick', '-', (h) => [stepped(h, -2), stepped(h, -3), stepped(h, -4)]],
  ['KeypadMinusRunsBackwardLikeMinus', 'NumpadSubtract', (h) => [stepped(h, -2), stepped(h, -3), stepped(h, -4)]],
  ['SpaceGoesOnInTheOtherSet', 'Space', (h) => [stepped(otherSet(h), 1), stepped(otherSet(h), 2)]],
], async (open, key, next) => {
  // Short enough to scroll, which the program's keys must not do.
  const run = await open({ height: 340 });
  const { from, seen, since } = await holdersAfterAKeyOnHolder2(run, key, next);
  await unlessLooksMissedFrames(run, kDefaultPause, since,
                                () => assert.deepEqual(seen, next(from), `after the key on holder ${from}`));
  assert.equal(await run.evaluate(() => scrollY), 0, 'the key scrolled the page');
}, kSlowLooksInWebKit);

table('Keys.AtTheDefaultPaceStopOnTheFrameShown', [
  ['FullStopAfterPlus', '+', 2, '.', '/', -1],
  ['SlashAfterMinus', '-', -2, '/', '.', 1],
], async (open, key, jump, stop, probe, probeStep) => {
  const run = await open();
  const { from, seen: [runningOn], since } = await holdersAfterAKeyOnHolder2(run, key, (h) => [stepped(h, jump)]);
  await unlessLooksMissedFrames(run, kDefaultPause, since,
                                () => assert.equal(runningOn, stepped(from, jump), `after the key on holder ${from}`));
  await run.tap(stop);
  // Stopped: nothing moves through three pauses of the program's time. The
  // wait also puts the probe in a later event pass than the stop; in the
  // same pass it would replace it.
  assert.equal(await run.changeWithin(runningOn, 3 * kDefaultPause, 60000), 0);
  await run.tap(probe);
  assert.equal(await run.changeFrom(runningOn, 30000), stepped(runningOn, probeStep));
}, kSlowLooksInWebKit);

// --- Keys at a fast pace, where single frames fly by but stops come quickly.

test('Keys.WhileStoppedEachStepKeyMovesOneFrameAPress', async (open) => {
  const run = await open();
  let holder = await run.stopAtFastPace();
  assert.ok(holder, 'it did not stop');
  const steps = [['.', (h) => stepped(h, 1)], ['*', (h) => stepped(h, 1)], ['NumpadMultiply', (h) => stepped(h, 1)],
                 ['/', (h) => stepped(h, -1)], ['NumpadDivide', (h) => stepped(h, -1)], ['Space', otherSet]];
  for (const [key, expected] of steps) {
    for (let press = 1; press <= 2; ++press) {
      await run.tap(key);
      const next = await run.settledChangeFrom(holder);
      assert.equal(next, expected(holder), `${key}, press ${press}, from holder ${holder}`);
      holder = next;
    }
  }
});

test('Keys.OthersChangeNothing', async (open) => {
  const run = await open();
  const holder = await run.stopAtFastPace();
  assert.ok(holder, 'it did not stop');
  for (const key of ['=', '_', 'a', 'A', 'Shift', 'ArrowLeft', 'Enter', 'Tab']) {
    await run.focus();
    await run.tap(key);
  }
  await run.focus();
  assert.equal(await run.changeWithin(holder), 0);
  // Still stopped with no command pending: a full stop moves exactly one.
  await run.tap('.');
  assert.equal(await run.settledChangeFrom(holder), stepped(holder, 1));
});

table('Keys.WhileRunningStopAndLeaveSingleSteps', [
  ['FullStopAfterPlus', '+', '.'],
  ['SlashAfterComma', ',', '/'],
  ['StarAfterMinus', '-', '*'],
  ['KeypadStarAfterKeypadPlus', 'NumpadAdd', 'NumpadMultiply'],
], async (open, key, stop) => {
  const run = await open();
  const stopped = await run.stopAtFastPace();
  assert.ok(stopped, 'it did not stop');
  await run.tap(key);
  // Two changes: it runs, and the stop key comes in a later event pass.
  const running = await run.changeFrom(stopped);
  assert.ok(running);
  assert.ok(await run.changeFrom(running));
  await run.tap(stop);
  const holder = await run.settle();
  assert.ok(holder, 'it did not stop again');
  await run.tap('.');
  assert.equal(await run.settledChangeFrom(holder), stepped(holder, 1));
  await run.tap('/');
  assert.equal(await run.settledChangeFrom(stepped(holder, 1)), holder);
});

// --- The mouse

table('Mouse.APointerSpotMakesTheFramesChangeAsFastAsTheLoopRuns', [
  ['NearTheTopLeft', 17, 26],
  ['OnTheLeftEdge', 0, 150],
  ['OnTheTopEdge', 150, 0],
], async (open, x, y) => {
  const run = await open();
  assert.ok(await run.changeFrom(1), 'the loop never started');
  await run.pointAt(x, y);
  // The default pace gives a new frame for every pause of the program's
  // time at most: the frames seen must change faster than that.
  const start = run.driver.programTime();
  const seen = await run.nextHolders(await run.shown(), 20, 60000);
  const spent = run.driver.programTime() - start;
  assert.equal(seen.length, 20);
  assert.ok(seen.length > spent / kDefaultPause + 1, `20 frames took ${spent} ms of the program's time`);
}, kSlowLooksInWebKit);

table('Mouse.ScrubbingStepsOneFrameAMovementAndASecondClickResumesTheRun', [
  ['TheStartRun', null, 1],
  ['AfterPlus', '+', 1],
  ['AfterMinus', '-', -1],
], async (open, key, direction) => {
  const run = await open();
  assert.ok(await run.paceAt(60, 100), 'no fast pace');
  if (key) {
    await run.tap(key);
    // Two changes: the run is under way before the click.
    const running = await run.changeFrom(await run.shown());
    assert.ok(running);
    assert.ok(await run.changeFrom(running));
  }
  await run.click();
  // The first movement stops the run.
  await run.pointAt(60, 120);
  let holder = await run.settle();
  assert.ok(holder, 'the first movement did not stop the run');
  // Down or level steps forward, up steps back.
  for (const [x, y, step] of [[60, 140, 1], [60, 160, 1], [60, 130, -1], [60, 110, -1], [60, 90, -1], [90, 90, 1]]) {
    await run.pointAt(x, y);
    const next = await run.settledChangeFrom(holder);
    assert.equal(next, stepped(holder, step), `moving to (${x}, ${y}) from holder ${holder}`);
    holder = next;
  }
  await run.click();
  // The run resumes from the frame reached, a frame each 80 ms (the scrub
  // pause stays until the next movement): a busy machine's looks may miss a
  // few, but a step shorter than half a set still shows its direction.
  const resuming = Date.now();
  const resumed = await run.nextHolders(holder, 3);
  assert.equal(resumed.length, 3, 'the run did not resume');
  let from = holder;
  await unlessLooksMissedFrames(run, kMostStepsSeenAsADirection * kScrubPause, resuming, () => {
    for (const next of resumed) {
      assert.ok(Array.from({ length: kMostStepsSeenAsADirection }, (_, i) => i + 1)
                  .some((n) => next === stepped(from, n * direction)),
                `from holder ${from} to ${next}, resuming ${direction > 0 ? 'forwards' : 'backwards'} (${resumed})`);
      from = next;
    }
  });
});

// Each movement reaches the program, in order, however many arrive during one
// pause: down and then a little up within one pause steps back. Seeing only
// the last position would step forward instead.
test('Mouse.TwoMovementsInOnePauseStepByTheLastOne', async (open) => {
  const run = await open();
  assert.ok(await run.paceAt(60, 100), 'no fast pace');
  await run.click();
  await run.pointAt(60, 60);
  let holder = await run.settle();
  assert.ok(holder, 'the first movement did not stop the run');
  // A pair that straddles the end of a pause steps forward and then back,
  // ending where it started: then it is tried again.
  for (let attempt = 1; attempt <= 10; ++attempt) {
    // Together, the pause being 80 ms.
    await run.pointAt(60, 100, [60, 96]);
    const after = await run.settle();
    assert.notEqual(after, stepped(holder, 1), 'only the last of the two movements was seen');
    if (after === stepped(holder, -1)) return;
    assert.equal(after, holder, `attempt ${attempt}`);
    await run.pointAt(60, 60);
    holder = await run.settledChangeFrom(holder);
    assert.ok(holder);
  }
  assert.fail('the two movements never fell within one pause in 10 attempts');
});

// A finger's movements are the mouse's: a drag sets the speed, and in scrub
// mode steps the frames. (A tap is the browser's click; headless Chromium
// makes one from DevTools touch events only now and then, so the click here
// is the mouse's.)
test('Mouse.TouchDragsSetTheSpeedAndScrub', async (open) => {
  const run = await open({ touch: true });
  const touch = run.driver;
  assert.ok(await run.changeFrom(1), 'the loop never started');
  const fast = await run.spot(17, 26);
  // Far enough for a drag, not a tap.
  await touch.touchStart({ x: fast.x, y: fast.y + 40 });
  await touch.touchMove(fast);
  await touch.touchEnd();
  assert.equal((await run.nextHolders(await run.shown(), 5)).length, 5, 'no fast pace');
  await run.pointAt(60, 100);
  await run.click();
  const at = await run.spot(60, 100);
  await touch.touchStart(at);
  await touch.touchMove({ x: at.x, y: at.y + 20 });
  let holder = await run.settle();
  assert.ok(holder, 'the first movement did not stop the run');
  for (const [down, step] of [[40, 1], [60, 1], [30, -1]]) {
    await touch.touchMove({ x: at.x, y: at.y + down });
    const next = await run.settledChangeFrom(holder);
    assert.equal(next, stepped(holder, step), `dragging to ${down} from holder ${holder}`);
    holder = next;
  }
  await touch.touchEnd();
}, kNoTouchInWebKit);

// --- Ending

// Where the engine's automation reports the page's console.
function assertNoConsoleErrors(run) {
  if (run.consoleErrors) assert.deepEqual(run.consoleErrors, []);
}

async function assertEnded(run) {
  const deadline = Date.now() + 10000;
  while ((await run.line()) !== kEnded && Date.now() < deadline) {}
  assert.equal(await run.line(), kEnded);
  // The picture is cleared, and stays so: the program is gone. A busy
  // engine may paint the clearing some time after the line has changed.
  const darkPixels = async () => {
    const { shot } = await run.screenshot();
    let dark = 0;
    for (let i = 0; i < shot.rgba.length; i += 4) if (shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2] < 100) ++dark;
    return dark;
  };
  const clearedBy = Date.now() + kPatience;
  let dark;
  while ((dark = await darkPixels()) !== 0 && Date.now() < clearedBy) {}
  assert.equal(dark, 0, 'the picture still shows a drawing');
  await sleep(1000);
  assert.equal(await darkPixels(), 0, 'a drawing came back after the picture was cleared');
}

table('Ending.EndsTheProgramAndThePageSaysSo', [
  ['Escape', (run) => run.tap('Escape')],
  ['ADoubleClick', async (run) => {
    await run.pointAt(120, 140);
    await run.doubleClick();
  }],
], async (open, end) => {
  const run = await open();
  assert.ok(await run.changeFrom(1), 'the loop never started');
  await end(run);
  await assertEnded(run);
  assertNoConsoleErrors(run);
});

test('Ending.EscapeAsSoonAsThePageHasLoadedEnds', async (open) => {
  // As early as a user could: the page is loaded and the picture has the
  // keyboard; the key reaches the loading passes or the first pauses.
  const run = await open();
  await run.tap('Escape');
  await assertEnded(run);
});

// --- The page around the program

test('Page.ScrollsWhileAPauseCounts', async (open) => {
  // Short enough to scroll a little, with the picture still in view.
  const run = await open({ height: 340 });
  let holder = await run.changeFrom(1);
  assert.ok(holder, 'the loop never started');
  // The pause after each frame is a second of busy counting in the worker. A
  // busy machine's look may come after the pause even when the scroll came
  // in it: then it tries again in the next pause; a page that scrolls only
  // between pauses never passes.
  for (let attempt = 1; attempt <= 3; ++attempt) {
    const before = await run.evaluate(() => scrollY);
    await run.driver.wheel({ x: 5, y: 5 }, 15);
    await run.evaluate((from) => new Promise((done) => {
      const check = () => (scrollY > from ? done() : requestAnimationFrame(check));
      check();
    }), before);
    run.origin = null;
    const now = await run.shown();
    if (now === holder) {
      assert.equal(await run.changeFrom(holder), stepped(holder, 1));
      return;
    }
    assert.ok(now, 'the scrolled picture is no frame');
    holder = now;
  }
  assert.fail('in 3 pauses, the page scrolled only after the pause');
}, kSlowLooksInWebKit);

test('Page.OutOfSightTheProgramWaitsAndShownAgainGoesOnWhereItWas', async (open) => {
  const { recordTheWorkersMessages } = await import('./page_run.mjs');
  const run = await open({ beforeLoad: recordTheWorkersMessages });
  assert.ok(await run.changeFrom(1), 'the loop never started');
  // Backwards on the other set, at the default pace.
  await run.tap('Space');
  await run.tap('-');
  const before = await run.settledChangeFrom(await run.shown());
  assert.ok(before > 18, `holder ${before} is not of the other set`);
  await run.driver.hide();
  // Three pauses' time: a page that kept running would show three frames more.
  await sleep(3000);
  await run.driver.show();
  run.origin = null;
  const after = await run.shown();
  // Where the page's messages could be recorded (not in WebKit: see
  // recordTheWorkersMessages), the event passes are counted; elsewhere only
  // the frames on the screen tell.
  const log = (await run.evaluate(() => globalThis.drovaneMessages)) ?? [['visibility', 'hidden'], ['visibility', 'visible']];
  const hidden = log.findIndex(([what, type]) => what === 'visibility' && type === 'hidden');
  const shown = log.findIndex(([what, type], at) => at > hidden && what === 'visibility' && type === 'visible');
  assert.ok(hidden >= 0 && shown > hidden, `the page was not hidden and shown again: ${JSON.stringify(log.slice(-20))}`);
  // While hidden, no event pass: the worker's request for one, if it came,
  // waited for the page. A frame may come only from a pass answered before.
  const whileHidden = log.slice(hidden + 1, shown);
  const lastFrameBefore = log.findLastIndex(([what, type], at) => at < hidden && what === 'got' && type === 'frame');
  const passAnswered = log.findLastIndex(([what, type], at) => at < hidden && what === 'sent' && type === 'passed');
  const frames = whileHidden.filter(([what, type]) => what === 'got' && type === 'frame').length;
  assert.deepEqual(whileHidden.filter(([what, type]) => what === 'sent' && type === 'passed'), [],
                   'an event pass went on while the page was hidden');
  assert.ok(frames <= (passAnswered > lastFrameBefore ? 1 : 0), `${frames} frames came while the page was hidden`);
  // Shown again: the frame of before (or the one its last pass brought), then
  // on backwards on the same set, a frame a look where looks are quick.
  assert.ok([before, stepped(before, -1)].includes(after), `holder ${before} when hidden, ${after} when shown again`);
  const next = await run.nextHolders(after, 2);
  const steps = [1, 2].filter((n) => run.driver.quickLooks ? n === 1 : true);
  assert.ok(next.length === 2 && next.every((holder, i) => steps.some((n) => holder === stepped(i ? next[0] : after, -n))),
            `after holder ${after}: ${next}`);
});

table('Density.EveryLookIsAFrameAtAWholeScale', [
  ['Ratio1', 1],
  ['Ratio1_5', 1.5],
  ['Ratio2', 2],
], async (open, ratio) => {
  const { wholeScale } = await import('./page_run.mjs');
  const run = await open({ ratio });
  assert.ok(await run.paceAt(17, 26), 'no fast pace');
  const box = await run.picture();
  assert.ok(Math.abs(box.width - (253 * wholeScale(ratio)) / ratio) < 0.05, `${box.width} CSS pixels wide`);
  for (let look = 1; look <= 10; ++look) assert.ok(await run.shown(), `look ${look} is no frame at a whole scale`);
}, (what) => (what === 'Ratio1_5' ? { webkit: 'GDK_SCALE, WebKitGTK\'s ratio, is a whole number' } : {}));

test('Density.FollowsAChangeOfTheRatio', async (open) => {
  const run = await open({ ratio: 1 });
  assert.ok(await run.changeFrom(1), 'the loop never started');
  // A zoom: the ratio changes, and with it the page's size in CSS pixels.
  await run.driver.setRatio(1.5, 500, 440);
  run.origin = null;
  const deadline = Date.now() + 10000;
  while (Math.abs((await run.picture()).width - 337.33) > 0.05 && Date.now() < deadline) {}
  assert.ok(await run.changeFrom(0), 'no frame at the new ratio');
  assert.ok(Math.abs((await run.picture()).width - 337.33) < 0.05);
}, kNoZoomInWebKit);

// --- Failing

test('Failure.AProgramFileThatCannotBeLoadedIsNamedInOneLine', async (open) => {
  const run = await open({ refuse: ['drovane.wasm'] });
  const deadline = Date.now() + 10000;
  let line = await run.line();
  while (!line.startsWith('The animation stopped') && Date.now() < deadline) line = await run.line();
  assert.equal(line, 'The animation stopped: the program could not be loaded (drovane.wasm: 404 Not Found).');
  if (run.consoleErrors) {
    assert.ok(run.consoleErrors.some((error) => error.startsWith('drovane: the program could not be loaded')),
              run.consoleErrors.join('\n'));
  }
});

test('Failure.ABrowserWithoutWebAssemblyIsTold', async (open) => {
  const run = await open({ beforeLoad: () => delete globalThis.WebAssembly });
  assert.equal(await run.line(), 'This browser cannot run the animation: it has no WebAssembly.');
}, kNoScriptBeforeLoadInWebKit);

// --- A phone's touch screen and its buttons

addTouchCases({
  test,
  table,
  assertEnded,
  leftOut: { touch: kNoPhoneInWebKit, devTools: kChromiumOnly },
});

// --- The page as an installable app that works offline

addAppCases(test, { chromiumOnly: kChromiumOnly, notWebKit: kNoPuppeteerInWebKit });

// --- The page inside a course page's frames

addEmbedCases({ test, table, assertEnded });

// --- The page as one file

addOneFileCases({ test, table, assertEnded, leftOut: { touch: kNoPhoneInWebKit } });

// --- The page in the reader's language

addLanguageCases({ test, table, leftOut: { touch: kNoPhoneInWebKit } });

// --- Running

// Every case in every engine, as ENGINE.Suite.Case, with the reason where it is left out.
function listed() {
  const names = [];
  for (const engine of kEngines) {
    for (const [name, { leftOut }] of cases) names.push({ full: `${engine}.${name}`, engine, name, why: leftOut[engine] });
  }
  return names;
}

// The status of a run whose cases passed but for some skipped (CTest's
// SKIP_RETURN_CODE in CMakeLists.txt).
const kSkippedStatus = 77;
// Now and then WebKit's page process stops at an assertion of WebKit's own
// (the kernel logs an invalid-opcode trap in libwebkit2gtk, in its main or
// compositor thread, at one address), and MiniBrowser says so: the case
// starts once more in a new browser, saying why. A second crash fails, so a
// page that makes WebKit crash still fails.
const kWebKitPageCrashed = /WebProcess CRASHED/;
const wanted = process.argv[2];
if (wanted === '--list') {
  for (const { full, why } of listed()) console.log(why ? `# ${full} left out: ${why}` : full);
} else {
  const chosen = listed().filter(({ full, why }) => !why && wanted &&
                                 (full === wanted || full.startsWith(`${wanted}.`) || full.startsWith(`${wanted}/`)));
  if (chosen.length === 0) {
    console.error(`usage: e2e.mjs --list | NAME; no case to run is called "${wanted}"`);
    process.exitCode = 2;
  }
  const { PageRun } = await import('./page_run.mjs');
  for (const { full, engine, name } of chosen) {
    for (let attempt = 1; ; ++attempt) {
      const runs = [];
      const open = async (options) => {
        const run = await PageRun.open(engine, options);
        runs.push(run);
        return run;
      };
      const started = Date.now();
      let again = false;
      try {
        await cases.get(name).body(open, engine);
        console.log(`passed: ${full} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (error) {
        if (error instanceof Skipped) {
          console.log(`skipped: ${full}: ${error.message}`);
          process.exitCode ??= kSkippedStatus;
        } else if (attempt === 1 && kWebKitPageCrashed.test(error.message)) {
          console.warn(`${full}: WebKit's page process crashed; once more in a new browser:\n${error.message}`);
          again = true;
        } else {
          console.error(`FAILED: ${full}\n${error.stack ?? error}`);
          process.exitCode = 1;
        }
      } finally {
        await Promise.all(runs.map((run) => run.close()));
      }
      if (!again) break;
    }
  }
}
