// The page on a phone: a touch screen with no hover, the browser's screen at
// the phone's density, in headless Chromium (touch emulation) and Firefox
// (its pointer preferences). Taps and drags are the browser's touch input,
// from which it makes its clicks and pointer movements; the buttons under the
// picture give the keys.
import assert from 'node:assert/strict';

import { otherSet, stepped } from './frames.mjs';
import { kDefaultPause, kPatience, unlessLooksMissedFrames } from './page_run.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Phones and tablets upright: CSS pixels and the screen's density.
export const kScreens = [
  ['Phone360x640AtRatio2_625', 360, 640, 2.625],
  ['Phone390x844AtRatio3', 390, 844, 3],
  ['Phone412x915AtRatio2_625', 412, 915, 2.625],
  ['Tablet768x1024AtRatio2', 768, 1024, 2],
  ['Tablet820x1180AtRatio2', 820, 1180, 2],
  ['Tablet1024x1366AtRatio2', 1024, 1366, 2],
];
// The least room the page may leave between its parts and the screen's edge.
const kEdge = 8;
// Each button is named by the words it shows (WCAG's label in name).
const kButtonNames = ['- Backwards', '+ Forwards', '/ Step back', '* Step forward', 'Space Lift'];
const kTouchLine = 'Tap the picture: scrub · drag: speed, or a step while scrubbing · double tap: end';
const kKeysLine = 'Keys + , - / * . Space · mouse: speed · click: scrub · Escape or double-click: end';

// A phone's viewport and touch screen; at the phone's density, or at 1 where
// only the frames matter: a look at 3 takes about 250 ms, more than a second
// on a busy machine, and would miss frames of the default pace.
function openPhone(open, [, width, height, ratio] = [null, 390, 844, 1]) {
  return open({ width, height, ratio, screenRatio: ratio === 1 ? undefined : ratio, touch: true, mobile: true });
}

// A tap on the button named `name`.
export async function press(run, name) {
  const button = await run.page.$(`#controls button[aria-label="${name}"]`);
  const box = await button.boundingBox();
  await run.driver.touchTap({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
}

// A tap, or two quick ones, at (x, y) in frame pixels of the picture.
async function tapAt(run, x, y, taps = 1) {
  await run.driver.touchTap(await run.spot(x, y), taps);
}

// How many frames the page got from its program so far (with
// recordTheWorkersMessages).
const framesGot = (run) => run.evaluate(() => globalThis.drovaneMessages
  .filter(([what, type]) => what === 'got' && type === 'frame').length);

// A finger from (x, y) of the picture to (x, y + down), lifted or not. It
// rests before it is lifted: lifted on the move it would be a flick, and the
// browser would take the next tap for the one that stops the flick's scroll.
async function drag(run, x, y, down, { lift = true } = {}) {
  const at = await run.spot(x, y);
  const touch = run.page.touchscreen;
  await touch.touchStart(at.x, at.y);
  await touch.touchMove(at.x, at.y + down);
  if (!lift) return;
  await sleep(200);
  await touch.touchEnd();
}

// What a button press must leave alone: the keyboard stays with the picture,
// and the page neither scrolls nor zooms.
async function assertPageUntouched(run) {
  const page = await run.page.evaluate(() => ({ focused: document.activeElement.id, scrollX, scrollY,
                                                zoom: visualViewport.scale }));
  assert.deepEqual(page, { focused: 'picture', scrollX: 0, scrollY: 0, zoom: 1 });
}

// The loop running flat out, after a drag to the fast spot near the top left;
// then the step-back button stops it. The holder it stopped on, 0 if none.
export async function stopAtFastPaceByTouch(run) {
  if ((await run.changeFrom(1)) === 0) return 0;
  // Far enough for a drag, not a tap.
  await drag(run, 17, 66, -40);
  if ((await run.nextHolders(await run.shown(), 5)).length !== 5) return 0;
  await press(run, '/ Step back');
  return run.settle();
}

// The caption, the whole picture and the buttons on a `width` x `height`
// screen at `ratio` that does not scroll, the buttons beside the picture
// where the screen is wider than tall, under it where it is not, and the
// picture at the largest whole scale that fits so: each frame pixel a block of
// n x n device pixels, n whole, where n + 1 would not fit beside the others.
// The help line, where it shows, says `touchLine`.
// Turns a `width` x `height` screen sideways and waits for the page to lay
// itself out so, as soon as the browser tells it (in Firefox a moment after
// the turn); the picture's place is looked up again.
export async function turnSideways(run, width, height, ratio) {
  await run.driver.setViewport({ width: height, height: width, ratio });
  const turned = await run.evaluate((patience) => new Promise((done) => {
    const deadline = performance.now() + patience;
    const check = () => (document.documentElement.classList.contains('sideways') || performance.now() > deadline
      ? done(document.documentElement.classList.contains('sideways')) : requestAnimationFrame(check));
    check();
  }), kPatience);
  assert.ok(turned, 'the page was not laid out sideways');
  run.origin = null;
}

export async function assertFits(run, width, height, ratio, touchLine = kTouchLine) {
  const page = await run.evaluate(() => {
    const box = (element) => {
      const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
      return { left, top, right, bottom, width, height };
    };
    const line = document.getElementById('line');
    return { width: innerWidth, height: innerHeight, scrollWidth: document.documentElement.scrollWidth,
             scrollHeight: document.documentElement.scrollHeight, window: box(document.querySelector('.window')),
             caption: box(document.querySelector('.caption')), picture: box(document.getElementById('picture')),
             controls: box(document.getElementById('controls')),
             buttons: [...document.querySelectorAll('#controls button')].map(box),
             // Each button's glyph and word, where they stand out of their button.
             outside: [...document.querySelectorAll('#controls button > *')].filter((part) => {
               const [inner, outer] = [part.getBoundingClientRect(), part.parentElement.getBoundingClientRect()];
               return inner.left < outer.left - 0.5 || inner.right > outer.right + 0.5 || inner.top < outer.top - 0.5 ||
                      inner.bottom > outer.bottom + 0.5;
             }).map((part) => part.textContent),
             line: line.checkVisibility() ? { box: box(line), text: line.innerText } : null };
  });
  const screen = `${width} x ${height}`;
  assert.deepEqual([page.width, page.height], [width, height]);
  assert.ok(page.scrollWidth <= width && page.scrollHeight <= height,
            `on ${screen} the page is ${page.scrollWidth} x ${page.scrollHeight} CSS pixels`);
  const onScreen = (box) => box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height;
  for (const part of ['caption', 'picture', 'controls', 'buttons']) {
    for (const box of [page[part]].flat()) assert.ok(onScreen(box), `on ${screen} the ${part} is off it: ${JSON.stringify(box)}`);
  }
  for (const box of page.buttons) assert.ok(box.width >= 44 && box.height >= 44, `a button is ${box.width} x ${box.height}`);
  assert.deepEqual(page.outside, [], `on ${screen} these stand out of their buttons`);
  if (page.line) {
    assert.ok(onScreen(page.line.box), `on ${screen} the line is off it`);
    assert.equal(page.line.text.trim(), touchLine);
  }

  const sideways = width > height;
  const { window, picture, controls } = page;
  if (sideways) {
    assert.ok(controls.left >= window.right && controls.height > controls.width, `on ${screen} the buttons are not a column beside the picture`);
  } else {
    assert.ok(controls.top >= window.bottom, `on ${screen} the buttons are not under the picture`);
  }
  const scale = (picture.width * ratio) / 253;
  assert.ok(Math.abs(scale - Math.round(scale)) * 253 < 0.05 * ratio, `on ${screen} the picture is ${picture.width} CSS pixels wide`);
  // One step larger, the picture would push the others off the screen.
  const step = { width: 253 / ratio, height: 282 / ratio };
  const across = (sideways ? controls.right : window.right) - window.left + step.width + 2 * kEdge;
  const down = (sideways ? window.bottom : controls.bottom) - window.top + step.height + 2 * kEdge;
  assert.ok(across > width || down > height, `on ${screen} a frame pixel of ${Math.round(scale) + 1} device pixels fits too`);
  for (let look = 1; look <= 3; ++look) assert.ok(await run.shown(), `look ${look} is no frame at a whole scale`);
}

// The accessible buttons, and the picture's description, from Chromium's
// accessibility tree.
async function accessible(run) {
  const session = await run.page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  return {
    buttons: nodes.filter((node) => !node.ignored && node.role?.value === 'button')
      .map((node) => ({ name: node.name?.value, description: node.description?.value ?? '' })),
    description: nodes.find((node) => node.name?.value === 'Valve mechanism animation')?.description?.value ?? '',
  };
}

// `leftOut`, the engines each kind of case is left out of with the reason:
// `touch` for taps and drags, `devTools` for the accessibility tree.
export function addTouchCases({ test, table, assertEnded, leftOut }) {
  // At the default pace of a frame a second, as the keys' table: the frames
  // that follow holder `from` when the press comes while it is shown.
  table('Touch.AButtonAtTheDefaultPaceChangesTheFramesThatFollowAsItsKey', [
    ['RunForwards', '+ Forwards', (from) => [2, 3, 4, 5].map((n) => stepped(from, n))],
    ['RunBackwards', '- Backwards', (from) => [2, 3, 4, 5].map((n) => stepped(from, -n))],
    ['SwitchValveLift', 'Space Lift', (from) => [1, 2, 3, 4].map((n) => otherSet(stepped(from, n)))],
  ], async (open, name, next) => {
    const run = await openPhone(open);
    const from = await run.changeFrom(1);
    assert.ok(from, 'the loop never started');
    await press(run, name);
    // On a busy machine the press may come a tick late, after one more frame
    // of the start run, and a look may miss a frame: those seen come in the
    // order of one of these paths.
    const paths = [next(from), [stepped(from, 1), ...next(stepped(from, 1))]];
    const seen = await run.nextHolders(from, 3, 30000);
    const within = (path) => seen.every((holder, i) => path.indexOf(holder) >= 0 &&
                                                      (i === 0 || path.indexOf(holder) > path.indexOf(seen[i - 1])));
    assert.ok(seen.length === 3 && paths.some(within), `from holder ${from}: ${seen}, not in order of ${paths.join(' or ')}`);
    await assertPageUntouched(run);
  }, leftOut.touch);

  test('Touch.StepButtonsStepOneFrameAPressAndTheKeyboardStaysWithThePicture', async (open) => {
    const run = await openPhone(open);
    let holder = await stopAtFastPaceByTouch(run);
    assert.ok(holder, 'it did not stop');
    const steps = [['* Step forward', (h) => stepped(h, 1)], ['/ Step back', (h) => stepped(h, -1)],
                   ['Space Lift', otherSet]];
    for (const [name, expected] of steps) {
      for (let pressed = 1; pressed <= 2; ++pressed) {
        await press(run, name);
        const next = await run.settledChangeFrom(holder);
        assert.equal(next, expected(holder), `${name}, press ${pressed}, from holder ${holder}`);
        holder = next;
      }
    }
    await assertPageUntouched(run);
    // Two quick taps on a button are two presses, not a zoom and not the end:
    // two steps, or one where both came before the same frame (as two keys).
    await press(run, '* Step forward');
    await press(run, '* Step forward');
    const twice = await run.settle();
    assert.ok([1, 2].some((n) => twice === stepped(holder, n)), `from holder ${holder} to ${twice}`);
    await assertPageUntouched(run);
    // The keyboard of a tablet still types to the program.
    await run.tap('/');
    assert.equal(await run.settledChangeFrom(twice), stepped(twice, -1));
  }, leftOut.touch);

  test('Touch.ATapScrubsDragsStepASecondTapResumesAndADoubleTapEnds', async (open) => {
    const run = await openPhone(open);
    assert.ok(await run.changeFrom(1), 'the loop never started');
    await drag(run, 17, 66, -40);
    assert.equal((await run.nextHolders(await run.shown(), 5)).length, 5, 'no fast pace');
    await tapAt(run, 60, 100);
    // The finger's first movement stops the run; then each movement steps.
    await drag(run, 60, 100, 10, { lift: false });
    let holder = await run.settle();
    assert.ok(holder, 'the first movement did not stop the run');
    const at = await run.spot(60, 100);
    for (const [down, step] of [[20, 1], [30, 1], [25, -1], [15, -1]]) {
      await run.page.touchscreen.touchMove(at.x, at.y + down);
      const next = await run.settledChangeFrom(holder);
      assert.equal(next, stepped(holder, step), `dragging to ${down} from holder ${holder}`);
      holder = next;
    }
    await run.page.touchscreen.touchEnd();
    await tapAt(run, 60, 100);
    // The run resumes, a frame each 80 ms, with no finger on the screen. (Its
    // direction is not read: a look takes two frames or more, as many as half
    // the set on a busy machine.)
    assert.equal((await run.nextHolders(holder, 3)).length, 3, 'the run did not resume');
    await tapAt(run, 120, 140, 2);
    await assertEnded(run);
    // The program has ended: its buttons are off.
    const disabled = await run.page.$$eval('#controls button', (buttons) => buttons.map((button) => button.disabled));
    assert.deepEqual(disabled, [true, true, true, true, true]);
    await press(run, '+ Forwards');
    assert.deepEqual(run.consoleErrors, []);
  }, leftOut.touch);

  // Upright, then turned sideways with the animation running: each way the
  // page fits the screen with the picture at the largest whole scale, and
  // the turn changes nothing of the animation.
  table('Touch.ThePageFitsTheScreenEitherWayUpAndATurnLeavesTheAnimationAlone', kScreens,
        async (open, width, height, ratio) => {
    const { recordTheWorkersMessages } = await import('./page_run.mjs');
    const run = await open({ width, height, ratio, screenRatio: ratio, touch: true, mobile: true,
                             beforeLoad: recordTheWorkersMessages });
    assert.ok(await run.changeFrom(1), 'the loop never started');
    await run.evaluate(() => { globalThis.drovaneBeforeTheTurn = true; });
    await assertFits(run, width, height, ratio);
    // Backwards on the other set, then the turn: the frames go on from where
    // they were, one a second, backwards on that set, with no reload.
    await press(run, 'Space Lift');
    await press(run, '- Backwards');
    assert.ok(await run.changeFrom(await run.shown()), 'no frame came after the keys');
    // The frames got are counted before the look, which shows those or later.
    const framesBefore = await framesGot(run);
    const before = await run.changeFrom(0);
    await turnSideways(run, width, height, ratio);
    const looking = Date.now();
    const after = await run.shown();
    // The frame of before, redrawn at once at the new scale, or as many
    // steps back as frames came since.
    const steps = (await framesGot(run)) - framesBefore;
    const expected = Array.from({ length: steps + 1 }, (_, back) => stepped(before, -back));
    assert.ok(expected.includes(after),
              `holder ${before} before the turn, ${after} after it, with ${steps} frames sent in between`);
    const next = await run.nextHolders(after, 2);
    await unlessLooksMissedFrames(run, kDefaultPause, looking,
                                  () => assert.deepEqual(next, [stepped(after, -1), stepped(after, -2)]));
    assert.equal(await run.evaluate(() => globalThis.drovaneBeforeTheTurn), true, 'the page was loaded again');
    await assertFits(run, height, width, ratio);
    // The pointer's scale follows the picture: a finger from its top-left
    // frame pixel to its bottom-right one covers the whole of it.
    const [from, near, to] = [await run.spot(0, 0), await run.spot(1, 1), await run.spot(252, 281)];
    await run.evaluate(() => { globalThis.drovaneMessages.length = 0; });
    await run.driver.touchStart(from);
    await run.driver.touchMove(near);
    await run.driver.touchMove(to);
    await sleep(200);
    await run.driver.touchEnd();
    const moves = (await run.evaluate(() => globalThis.drovaneMessages)).filter(([, type]) => type === 'move');
    const range = (axis) => [Math.min(...moves.map((move) => move[axis])), Math.max(...moves.map((move) => move[axis]))];
    for (const [axis, name] of [[2, 'across'], [3, 'down']]) {
      const [least, most] = range(axis);
      assert.ok(least < 0.01 && most > 0.99, `the finger went from ${least} to ${most} of the picture ${name}`);
    }
  }, leftOut.touch);

  test('Touch.ThePhonesButtonsAndDescriptionAreAccessible', async (open) => {
    const run = await openPhone(open);
    const { buttons, description } = await accessible(run);
    assert.deepEqual(buttons.map((button) => button.name), kButtonNames);
    // A name of two words says little: the lift's description says what it switches.
    assert.match(buttons.at(-1).description, /large and the small valve lift/);
    // The picture's description speaks of fingers, not of the mouse.
    for (const said of ['buttons', 'Dragging', 'A tap', 'A double tap quits']) {
      assert.ok(description.includes(said), `the description leaves out "${said}": ${description}`);
    }
    assert.ok(!description.includes('mouse'), `the description speaks of a mouse: ${description}`);
  }, leftOut.devTools);

  test('Touch.WithoutWebAssemblyTheButtonsAreOff', async (open) => {
    const run = await open({ width: 390, height: 844, ratio: 3, screenRatio: 3, touch: true, mobile: true,
                             beforeLoad: () => delete globalThis.WebAssembly });
    assert.equal(await run.line(), 'This browser cannot run the animation: it has no WebAssembly.');
    const disabled = await run.evaluate(() => [...document.querySelectorAll('#controls button')].map((button) => button.disabled));
    assert.deepEqual(disabled, [true, true, true, true, true]);
  }, leftOut.touch);

  test('Touch.ADesktopPageHasNoButtons', async (open) => {
    const run = await open();
    assert.ok(await run.changeFrom(0), 'no frame came');
    // WebKit's innerText ends the line with two line breaks.
    const page = await run.evaluate(() => ({
      shown: getComputedStyle(document.getElementById('controls')).display,
      line: document.getElementById('line').innerText.trimEnd() }));
    assert.deepEqual(page, { shown: 'none', line: kKeysLine });
  });

}
