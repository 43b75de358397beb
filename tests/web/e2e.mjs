#!/usr/bin/env node
// The page end to end in headless Chromium: the real program in its worker,
// driven by the browser's own input events, seen through screenshots whose
// pictures must be frame files exactly. Each case opens its own browser.
//   node e2e.mjs --list    the cases, one a line
//   node e2e.mjs CASE      runs one; exit status 0 when it passes
import assert from 'node:assert/strict';

import { addAppCases } from './app_cases.mjs';
import { otherSet, stepped } from './frames.mjs';
import { addTouchCases } from './touch_cases.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const cases = new Map();
const test = (name, body) => cases.set(name, body);
// One case per row, named by the row's first entry.
const table = (name, rows, body) => rows.forEach(([what, ...row]) => test(`${name}/${what}`, (open) => body(open, ...row)));

const kEnded = 'The animation has ended; reload the page to start it again.';

// --- The page

test('Page.ShowsTheCaptionAndAnAccessiblePictureThatHasTheKeyboard', async (open) => {
  const { kCaption } = await import('./page_run.mjs');
  const run = await open();
  const page = await run.page.evaluate(() => {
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

  const session = await run.page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  const picture = nodes.find((node) => node.name?.value === 'Valve mechanism animation');
  assert.ok(picture, 'no accessible node is named "Valve mechanism animation"');
  assert.equal(picture.role.value, 'image');
  const description = picture.description?.value ?? '';
  for (const said of ['Plus or comma', 'minus', 'Slash', 'Space', 'mouse', 'Escape or a double-click']) {
    assert.ok(description.includes(said), `the description leaves out "${said}": ${description}`);
  }
});

// --- Start-up and pace

test('Animation.WithoutInputShowsTheHoldersInOrderAboutOneASecond', async (open) => {
  const run = await open();
  let seen = await run.watch(6, 60000);
  // Holder 1 is up only while loading; it may be gone before the first look.
  if (seen[0]?.holder === 1) seen = seen.slice(1);
  assert.deepEqual(seen.slice(0, 5).map((s) => s.holder), [2, 3, 4, 5, 6]);
  // A frame that stays up through its pause is seen in several looks.
  for (const s of seen.slice(1, 5)) assert.ok(s.samples >= 3, `holder ${s.holder} was seen ${s.samples} times`);
  // Three new frames after holder 3: generous bounds around three seconds.
  const took = seen[4].first - seen[1].first;
  assert.ok(took > 1500 && took < 30000, `three frames took ${took} ms`);

  // Loaded once, the page asks for nothing more, stores nothing and reports
  // nothing wrong, under its strict Content-Security-Policy.
  const loaded = seen[0].first;
  assert.deepEqual(run.requests.filter((r) => r.at > loaded).map((r) => r.url), []);
  assert.deepEqual(run.consoleErrors, []);
  const kept = await run.page.evaluate(async () => ({
    cookies: document.cookie, local: localStorage.length, session: sessionStorage.length,
    databases: (await indexedDB.databases()).length }));
  assert.deepEqual(kept, { cookies: '', local: 0, session: 0, databases: 0 });
});

// --- Keys at the default pace of a frame a second: every frame can be followed.

table('Keys.AtTheDefaultPaceChangeTheFramesThatFollow', [
  ['PlusRunsForwardTwoThenOneATick', '+', [4, 5, 6]],
  ['CommaRunsForwardLikePlus', ',', [4, 5, 6]],
  ['KeypadPlusRunsForwardLikePlus', 'NumpadAdd', [4, 5, 6]],
  ['MinusRunsBackwardTwoThenOneATick', '-', [18, 17, 16]],
  ['KeypadMinusRunsBackwardLikeMinus', 'NumpadSubtract', [18, 17, 16]],
  ['SpaceGoesOnInTheOtherSet', 'Space', [21, 22]],
], async (open, key, next) => {
  // Short enough to scroll, which the program's keys must not do.
  const run = await open({ height: 340 });
  assert.equal(await run.changeFrom(1), 2);
  await run.tap(key);
  assert.deepEqual(await run.nextHolders(2, next.length, 30000), next);
  assert.equal(await run.page.evaluate(() => scrollY), 0, 'the key scrolled the page');
});

table('Keys.AtTheDefaultPaceStopOnTheFrameShown', [
  ['FullStopAfterPlus', '+', 4, '.', '/', 3],
  ['SlashAfterMinus', '-', 18, '/', '.', 1],
], async (open, key, runningOn, stop, probe, probed) => {
  const run = await open();
  assert.equal(await run.changeFrom(1), 2);
  const before = Date.now();
  await run.tap(key);
  assert.equal(await run.changeFrom(2, 30000), runningOn);
  const tick = Date.now() - before;
  await run.tap(stop);
  // Stopped: nothing moves through a few ticks. The wait also puts the probe
  // in a later event pass than the stop; in the same pass it would replace it.
  assert.equal(await run.changeFrom(runningOn, Math.max(2000, 3 * tick)), 0);
  await run.tap(probe);
  assert.equal(await run.changeFrom(runningOn, 30000), probed);
});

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
    await run.page.focus('#picture');
    await run.tap(key);
  }
  await run.page.focus('#picture');
  assert.equal(await run.changeFrom(holder, 400), 0);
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
  // At the default pace, 20 changes would take 20 s.
  assert.equal((await run.nextHolders(await run.shown(), 20)).length, 20);
});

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
  // pause stays until the next movement): a look may miss one, never more.
  const resumed = await run.nextHolders(holder, 3);
  assert.equal(resumed.length, 3, 'the run did not resume');
  let from = holder;
  for (const next of resumed) {
    assert.ok([1, 2].some((n) => next === stepped(from, n * direction)),
              `from holder ${from} to ${next}, resuming ${direction > 0 ? 'forwards' : 'backwards'} (${resumed})`);
    from = next;
  }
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
    await Promise.all([run.pointAt(60, 100), run.pointAt(60, 96)]);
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
  const touch = run.page.touchscreen;
  assert.ok(await run.changeFrom(1), 'the loop never started');
  const fast = await run.spot(17, 26);
  // Far enough for a drag, not a tap.
  await touch.touchStart(fast.x, fast.y + 40);
  await touch.touchMove(fast.x, fast.y);
  await touch.touchEnd();
  assert.equal((await run.nextHolders(await run.shown(), 5)).length, 5, 'no fast pace');
  await run.pointAt(60, 100);
  await run.click();
  const at = await run.spot(60, 100);
  await touch.touchStart(at.x, at.y);
  await touch.touchMove(at.x, at.y + 20);
  let holder = await run.settle();
  assert.ok(holder, 'the first movement did not stop the run');
  for (const [down, step] of [[40, 1], [60, 1], [30, -1]]) {
    await touch.touchMove(at.x, at.y + down);
    const next = await run.settledChangeFrom(holder);
    assert.equal(next, stepped(holder, step), `dragging to ${down} from holder ${holder}`);
    holder = next;
  }
  await touch.touchEnd();
});

// --- Ending

async function assertEnded(run) {
  const deadline = Date.now() + 10000;
  while ((await run.line()) !== kEnded && Date.now() < deadline) {}
  assert.equal(await run.line(), kEnded);
  // The picture is cleared, and stays so: the program is gone.
  for (const wait of [0, 1000]) {
    await sleep(wait);
    const { shot } = await run.screenshot();
    let dark = 0;
    for (let i = 0; i < shot.rgba.length; i += 4) if (shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2] < 100) ++dark;
    assert.equal(dark, 0, 'the picture still shows a drawing');
  }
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
  assert.deepEqual(run.consoleErrors, []);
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
  const holder = await run.changeFrom(1);
  assert.ok(holder, 'the loop never started');
  // The pause after this frame is a second of busy counting in the worker.
  await run.page.mouse.move(5, 5);
  await run.page.mouse.wheel({ deltaY: 20 });
  const scrolled = await run.page.evaluate(() => new Promise((done) => {
    const check = () => (scrollY > 0 ? done(scrollY) : requestAnimationFrame(check));
    check();
  }));
  assert.ok(scrolled > 0);
  run.origin = null;
  assert.equal(await run.shown(), holder, 'the page scrolled only after the pause');
  assert.equal(await run.changeFrom(holder), stepped(holder, 1));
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
});

test('Density.FollowsAChangeOfTheRatio', async (open) => {
  const run = await open({ ratio: 1 });
  assert.ok(await run.changeFrom(1), 'the loop never started');
  // A zoom: the ratio changes, and with it the page's size in CSS pixels.
  await run.page.setViewport({ width: 500, height: 440, deviceScaleFactor: 1.5 });
  run.origin = null;
  const deadline = Date.now() + 10000;
  while (Math.abs((await run.picture()).width - 337.33) > 0.05 && Date.now() < deadline) {}
  assert.ok(await run.changeFrom(0), 'no frame at the new ratio');
  assert.ok(Math.abs((await run.picture()).width - 337.33) < 0.05);
});

// --- Failing

test('Failure.AProgramFileThatCannotBeLoadedIsNamedInOneLine', async (open) => {
  const run = await open({ refuse: ['drovane.wasm'] });
  const deadline = Date.now() + 10000;
  let line = await run.line();
  while (!line.startsWith('The animation stopped') && Date.now() < deadline) line = await run.line();
  assert.equal(line, 'The animation stopped: the program could not be loaded (drovane.wasm: 404 Not Found).');
  assert.ok(run.consoleErrors.some((error) => error.startsWith('drovane: the program could not be loaded')),
            run.consoleErrors.join('\n'));
});

test('Failure.ABrowserWithoutWebAssemblyIsTold', async (open) => {
  const run = await open({ beforeLoad: () => delete globalThis.WebAssembly });
  assert.equal(await run.line(), 'This browser cannot run the animation: it has no WebAssembly.');
});

// --- A phone's touch screen and its buttons

addTouchCases({ test, table, assertEnded });

// --- The page as an installable app that works offline

addAppCases(test);

// --- Running

const name = process.argv[2];
if (name === '--list') {
  for (const listed of cases.keys()) console.log(listed);
} else if (!cases.has(name)) {
  console.error(`usage: e2e.mjs --list | CASE; no case is called "${name}"`);
  process.exitCode = 2;
} else {
  const { PageRun } = await import('./page_run.mjs');
  const runs = [];
  const open = async (options) => {
    const run = await PageRun.open(options);
    runs.push(run);
    return run;
  };
  try {
    await cases.get(name)(open);
    console.log(`passed: ${name}`);
  } catch (error) {
    console.error(`FAILED: ${name}\n${error.stack ?? error}`);
    process.exitCode = 1;
  } finally {
    await Promise.all(runs.map((run) => run.close()));
  }
}
