// The page inside another page: a course page on another origin puts the
// page's own address in its iframes (host_page.mjs). In each frame the page
// fits the frame's box, takes the keyboard only when the host's user gives
// it, keeps its keys to itself, and waits while the host has scrolled it out
// of view.
import assert from 'node:assert/strict';

import { stepped } from './frames.mjs';
import {
  assertRunsOn, assertStopsAndStepsAKeyAFrame, kFastX, kFastY, kPatience, recordTheWorkersMessages, sleep,
} from './page_run.mjs';

// The least room the page leaves between its parts and the frame's edge.
const kEdge = 8;
// The host's viewport: the largest frame below and the host's text above it
// in view.
const kHost = { width: 1000, height: 900 };

// What the page in a `width` x `height` frame shows: the caption and the
// whole picture inside the frame, which does not scroll; at `scale` device
// pixels a frame pixel, on whole device pixels, where scale + 1 would not
// fit; or, where `scale` is null, the whole picture scaled down to fill the
// frame within its edge. The help line, where shown, is inside the frame.
async function assertFitsTheBox(run, width, height, scale) {
  const page = await run.evaluate(() => {
    const box = (element) => {
      const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
      return { left, top, right, bottom, width, height };
    };
    const line = document.getElementById('line');
    return { width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
             scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
             window: box(document.querySelector('.window')), picture: box(document.getElementById('picture')),
             line: line.checkVisibility() ? box(line) : null };
  });
  const frame = `in a ${width} x ${height} frame`;
  assert.deepEqual([page.width, page.height], [width, height], `${frame} the page's viewport is ${page.width} x ${page.height}`);
  assert.ok(page.scrollWidth <= width && page.scrollHeight <= height,
            `${frame} the page is ${page.scrollWidth} x ${page.scrollHeight} CSS pixels: it scrolls`);
  const inside = (box) => box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height;
  for (const part of ['window', 'picture', 'line']) {
    if (page[part]) assert.ok(inside(page[part]), `${frame} the ${part} is not inside it: ${JSON.stringify(page[part])}`);
  }
  const { picture, window, ratio } = page;
  const device = (length) => length * ratio;
  const whole = (length) => Math.abs(device(length) - Math.round(device(length))) < 0.02;
  if (scale === null) {
    // Scaled down whole, as large as fits: one side fills the room.
    assert.ok(device(picture.width) < 253 && Math.abs(picture.width / picture.height - 253 / 282) < 0.01,
              `${frame} the picture is ${picture.width} x ${picture.height}`);
    assert.ok(window.width >= width - 2 * kEdge - 1 || window.height >= height - 2 * kEdge - 1,
              `${frame} the picture's window is ${window.width} x ${window.height}: it could be larger`);
    const { shot } = await run.screenshot();
    let dark = 0;
    for (let at = 0; at < shot.rgba.length; at += 4) if (shot.rgba[at] + shot.rgba[at + 1] + shot.rgba[at + 2] < 100) ++dark;
    assert.ok(dark > 100, `${frame} the picture shows no drawing`);
    return;
  }
  assert.ok(Math.abs(device(picture.width) - 253 * scale) < 0.05 && Math.abs(device(picture.height) - 282 * scale) < 0.05,
            `${frame} the picture is ${picture.width} x ${picture.height} CSS pixels, not at scale ${scale}`);
  assert.ok(whole(picture.left) && whole(picture.top), `${frame} the picture is not on whole device pixels: ${JSON.stringify(picture)}`);
  // One step larger would not fit.
  assert.ok(window.width + 253 / ratio + 2 * kEdge > width || window.height + 282 / ratio + 2 * kEdge > height,
            `${frame} a frame pixel of ${scale + 1} device pixels fits too`);
  for (let look = 1; look <= 3; ++look) assert.ok(await run.shown(), `${frame} look ${look} is no frame at scale ${scale}`);
}

// Tab from the host's field: the keyboard goes into the frame, to the picture.
async function tabIntoTheFrame(host, run) {
  assert.equal(await host.evaluate(() => document.activeElement.id), 'field', 'the host\'s field lost the keyboard');
  await host.tap('Tab');
  await waitForThePictureToHaveTheKeys(run);
}

async function waitForThePictureToHaveTheKeys(run) {
  const deadline = Date.now() + kPatience;
  let focused;
  do {
    focused = await run.evaluate(() => document.hasFocus() && document.activeElement.id);
  } while (focused !== 'picture' && Date.now() < deadline);
  assert.equal(focused, 'picture', 'the picture did not get the keyboard');
}

// The host puts its iframe number `index` in a box of `width` x `height`;
// once the page has heard of it (its own listener, older, has run first).
async function resizeTheFrame(host, run, index, width, height) {
  await run.evaluate(() => {
    globalThis.drovaneResized = false;
    addEventListener('resize', () => { globalThis.drovaneResized = true; }, { once: true });
  });
  await host.evaluate((at, w, h) => {
    const frame = document.querySelectorAll('iframe')[at];
    frame.width = w;
    frame.height = h;
  }, index, width, height);
  await run.driver.locate();
  run.origin = null;
  const resized = await run.evaluate((w, h, patience) => new Promise((done) => {
    const deadline = performance.now() + patience;
    const check = () => {
      const ready = globalThis.drovaneResized && innerWidth === w && innerHeight === h;
      if (ready || performance.now() > deadline) done(ready);
      else requestAnimationFrame(check);
    };
    check();
  }), width, height, kPatience);
  assert.ok(resized, `the page was not resized to ${width} x ${height}`);
}

export function addEmbedCases({ test, table, assertEnded }) {
  // One frame on another site, 300 x 340, resized by the host to 600 x 700,
  // 200 x 230 and back while the animation runs backwards on the other set.
  test('Embedded.FitsEachBoxAtTheLargestWholeScaleAndARefitKeepsTheRun', async (open) => {
    const host = await open({ ...kHost, frames: [{ width: 300, height: 340 }] });
    const run = host.frame(0);
    assert.ok(await run.changeFrom(1), 'the loop never started in the frame');
    // Loaded, it took no keyboard: the host's field keeps it.
    assert.equal(await host.evaluate(() => document.activeElement.id), 'field', 'the frame took the host\'s keyboard');
    assert.equal(await run.evaluate(() => document.activeElement === document.body), true);
    await assertFitsTheBox(run, 300, 340, 1);
    await tabIntoTheFrame(host, run);
    await run.tap('Space');
    await run.tap('-');
    let holder = await run.settledChangeFrom(await run.shown());
    assert.ok(holder > 18, `holder ${holder} is not of the other set`);
    for (const [width, height, scale] of [[600, 700, 2], [200, 230, null], [300, 340, 1]]) {
      await resizeTheFrame(host, run, 0, width, height);
      await assertFitsTheBox(run, width, height, scale);
      if (scale === null) {
        holder = null;
        continue;
      }
      // The frame of before at once (a busy machine's look, and the checks
      // of the fit, may come a few frames later; in WebKit, where a look takes
      // up to seconds, less than half a set), and on backwards on the same
      // set; after a scaled-down look, still on the other set.
      const now = await run.shown();
      const later = run.driver.quickLooks ? [0, 1, 2, 3] : [0, 1, 2, 3, 4, 5, 6, 7, 8];
      const near = holder === null ? now > 18 : later.some((n) => now === stepped(holder, -n));
      assert.ok(near, `after the resize to ${width} x ${height} holder ${now}, after holder ${holder} before it`);
      holder = await assertRunsOn(run, now, -1);
    }
    assert.deepEqual(await host.evaluate(() => [scrollX, scrollY]), [0, 0], 'the host scrolled');
    if (run.consoleErrors) assert.deepEqual(run.consoleErrors, []);
  });

  // Two frames: one on another site, one of the same site on another origin.
  // The keyboard goes to the first, by Tab or by a click on its picture;
  // every key works there, none reaches the host or scrolls it, and the
  // second goes on with its own run.
  table('Embedded.TabOrAClickGivesThePictureTheKeysAndTheOtherFrameRunsOn', [
    ['Tab', (host, run) => tabIntoTheFrame(host, run), ['Tab']],
    ['AClick', async (host, run) => {
      assert.ok(await run.paceAt(120, 140), 'the pointer over the picture gave no fast pace');
      await run.click();
      await waitForThePictureToHaveTheKeys(run);
    }, []],
  ], async (open, giveTheKeys, pressedInTheHost) => {
    // After Tab the pace is the default, a frame a second, where a look
    // sees which way the frames go; after a click the pointer's spot makes it
    // a frame in some milliseconds, where looks see only that they go.
    const defaultPace = pressedInTheHost.length > 0;
    const host = await open({ ...kHost, frames: [{ width: 300, height: 340 }, { width: 300, height: 340, sameSite: true }] });
    const [run, other] = [host.frame(0), host.frame(1)];
    assert.ok(await run.changeFrom(1), 'the loop never started in the first frame');
    assert.ok(await other.changeFrom(1), 'the loop never started in the second frame');
    await giveTheKeys(host, run);
    // Runs backwards, then forwards again, each key as soon as a frame has
    // come.
    let holder = await run.changeFrom(await run.shown());
    for (const [key, direction, before] of [['-', -1, 1], ['+', 1, -1]]) {
      await run.tap(key);
      if (defaultPace) {
        holder = await assertRunsOn(run, holder, direction, { afterKey: true, before });
      } else {
        const seen = await run.nextHolders(holder, 2, 30000);
        assert.equal(seen.length, 2, `${key} after holder ${holder}: ${seen}`);
        holder = seen[1];
      }
    }
    // At a fast pace, the pointer near the picture's top left (after a click,
    // where it is, scrubbing): stopped, then a step a key.
    if (defaultPace) assert.ok(await run.paceAt(kFastX, kFastY), 'no fast pace');
    await assertStopsAndStepsAKeyAFrame(run);
    await run.tap('Escape');
    await assertEnded(run);
    // The host had only what was pressed in it.
    const hostSaw = await host.evaluate(() => ({ keys: hostKeys, scroll: [scrollX, scrollY] }));
    assert.deepEqual(hostSaw, { keys: pressedInTheHost, scroll: [0, 0] }, 'a key reached the host, or scrolled it');
    // The other frame's start-up run goes on, forwards: its program has not ended.
    await assertRunsOn(other, await other.shown(), 1);
    if (run.consoleErrors) assert.deepEqual(run.consoleErrors, []);
  });

  // Scrolled partly out of view, the frame runs; scrolled out of view, its
  // program waits at its event pass; back in view, it goes on where it was.
  // Where the page's messages can be recorded (not in WebKit: see
  // recordTheWorkersMessages), the event passes are counted; elsewhere only
  // the frames on the screen tell.
  test('Embedded.OutOfViewItWaitsAndBackInViewGoesOnWhereItWas', async (open) => {
    const host = await open({ ...kHost, frames: [{ width: 300, height: 340 }], beforeLoad: recordTheWorkersMessages });
    const run = host.frame(0);
    assert.ok(await run.changeFrom(1), 'the loop never started');
    await tabIntoTheFrame(host, run);
    await run.tap('Space');
    await run.tap('-');
    assert.ok((await run.settledChangeFrom(await run.shown())) > 18, 'it did not go on with the other set');
    const { bottom } = await host.evaluate(() => document.querySelector('iframe').getBoundingClientRect().toJSON());
    const scrollTo = (y) => host.evaluate((to) => new Promise((done) => {
      scrollTo(0, to);
      // Once the host has drawn itself scrolled.
      requestAnimationFrame(() => requestAnimationFrame(done));
    }), y);
    // A mark in the page's record of its messages, where there is one:
    // WebKitWebDriver scrolls a frame into view to evaluate a script in it.
    const recorded = await run.evaluate(() => Array.isArray(globalThis.drovaneMessages));
    const mark = (what) => recorded && run.evaluate((said) => globalThis.drovaneMessages.push(['test', said]), what);

    // Scrolled to `y` for `spell` ms, between two marks, then back in view:
    // the frame shown then.
    const awayAndBack = async (y, spell, [away, back]) => {
      await scrollTo(y);
      await mark(away);
      await sleep(spell);
      await mark(back);
      await scrollTo(0);
      await run.driver.locate();
      run.origin = null;
      return run.shown();
    };
    // Partly in view: 20 CSS pixels of its bottom edge, for three pauses'
    // time; then out of view, far below the host's viewport, as long.
    const before = await awayAndBack(bottom - 20, 3000, ['partly', 'in']);
    const after = await awayAndBack(bottom + 2000, 3000, ['out', 'back']);

    if (recorded) {
      const log = await run.evaluate(() => globalThis.drovaneMessages);
      const at = (what, type, from = 0) => log.findIndex(([w, t], i) => i >= from && w === what && t === type);
      const passes = (from, to) => log.slice(from, to).filter(([what, type]) => what === 'sent' && type === 'passed').length;
      const [partly, inView, out, back] = ['partly', 'in', 'out', 'back'].map((said) => at('test', said));
      // (A frame may think itself out of view for a moment as it loads.)
      const hidden = at('sent', 'hidden', inView);
      const shown = at('sent', 'shown', hidden);
      assert.ok(at('sent', 'hidden', partly) > inView,
                `partly in view, the page thought itself out of sight: ${JSON.stringify(log.slice(partly, inView))}`);
      // (A busy machine stretches the pauses.)
      assert.ok(passes(partly, inView) >= 1, 'partly in view, the event passes did not go on');
      // The page heard of it after the host scrolled the frame out (at most
      // the pass then under way answered before), and of its coming back.
      assert.ok(hidden > inView && hidden < back && shown > back,
                `not hidden and shown again: ${JSON.stringify(log.slice(Math.max(0, out - 5)))}`);
      assert.ok(passes(Math.min(out, hidden), hidden) <= 1,
                `passes went on after the frame was scrolled out: ${JSON.stringify(log.slice(out, hidden + 1))}`);
      // In between no event pass was answered, and no frame came but the one
      // a pass answered just before may bring.
      const whileOut = log.slice(hidden + 1, shown);
      assert.equal(passes(hidden + 1, shown), 0, 'an event pass went on while the frame was out of view');
      const lastFrame = log.findLastIndex(([what, type], i) => i < hidden && what === 'got' && type === 'frame');
      const lastPass = log.findLastIndex(([what, type], i) => i < hidden && what === 'sent' && type === 'passed');
      const frames = whileOut.filter(([what, type]) => what === 'got' && type === 'frame').length;
      assert.ok(frames <= (lastPass > lastFrame ? 1 : 0), `${frames} frames came while the frame was out of view`);
    }
    // The frame of before (or the one its last pass brought; where a look
    // takes up to a second, the one after that too), then on backwards on the
    // same set. One that went on out of view would be three frames on or more.
    const steps = run.driver.quickLooks ? [0, 1] : [0, 1, 2];
    assert.ok(steps.some((n) => after === stepped(before, -n)), `holder ${before} when scrolled out, ${after} when back`);
    await assertRunsOn(run, after, -1);
  });
}
