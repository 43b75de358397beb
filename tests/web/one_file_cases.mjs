// The page as one file, drovane.html: opened from the disk (a file:
// address) and served by a host, it runs with everything it needs inside it
// and asks for nothing; the site's own page opened from the disk says what
// to do instead where the browser will not load its program.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { otherSet, stepped } from './frames.mjs';
import { assertRunsOn, assertStopsAndStepsAKeyAFrame, kDefaultPause, kFastX, kFastY, kSite } from './page_run.mjs';
import { press, stopAtFastPaceByTouch } from './touch_cases.mjs';

const kFromDisk = 'Opened as a file, this page cannot run the animation: serve its folder from a web server, or open ' +
                  'drovane.html.';

// Whatever the page asked for, where the engine's automation tells: the
// browser's requests (Chromium and Firefox), and the page's resource timing
// (every engine). Only the page itself, and data: and blob: addresses, which
// are no request to anyone.
async function assertAskedForNothing(run, address) {
  const own = (url) => url === address || /^(data|blob):/.test(url);
  if (run.driver.requests) assert.deepEqual(run.driver.requests.filter((url) => !own(url)), [], 'the page asked for more');
  const fetched = await run.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
  assert.deepEqual(fetched.filter((url) => !own(url)), [], 'the page fetched more');
}

export function addOneFileCases({ test, table, assertEnded, leftOut }) {
  // Every key and the mouse, from the start-up frames to Escape.
  table('OneFile.RunsFromTheDiskAndFromAnyHostAndAsksForNothing', [
    ['FromTheDisk', true],
    ['Served', false],
  ], async (open, fromDisk) => {
    const opening = Date.now();
    const run = await open({ file: 'drovane.html', fromDisk });
    let seen = (await run.watch(4, 30000)).map((s) => s.holder);
    if (seen[0] === 1) seen = seen.slice(1);
    // Where looks came further apart than a frame stays up, one may have
    // passed unseen: then the frames need only come in order.
    const slowLooks = !run.driver.quickLooks || run.widestLookGap(opening) > kDefaultPause;
    assert.ok(seen.length >= 3 && seen.slice(0, 3).every((holder, i) => holder === [2, 3, 4][i] ||
              (slowLooks && holder > (i ? seen[i - 1] : 1))), `not the start-up frames: ${seen}`);
    // At the default pace, each key as soon as a frame has come: backwards,
    // then forwards.
    let holder = await run.changeFrom(await run.shown());
    for (const [key, direction, before] of [['-', -1, 1], ['+', 1, -1]]) {
      await run.tap(key);
      holder = await assertRunsOn(run, holder, direction, { afterKey: true, before });
    }
    // The mouse near the top left: flat out; stopped, then a step a key;
    // and the comma runs it flat out again.
    assert.ok(await run.paceAt(kFastX, kFastY), 'the mouse gave no fast pace');
    holder = await assertStopsAndStepsAKeyAFrame(run);
    await run.tap(',');
    assert.equal((await run.nextHolders(holder, 10)).length, 10, 'no fast pace');
    await run.tap('Escape');
    await assertEnded(run);
    if (fromDisk) {
      await assertAskedForNothing(run, run.url);
    } else {
      assert.deepEqual(run.requests.map((request) => request.url), ['/drovane.html'], 'the page asked its host for more');
    }
    if (run.consoleErrors) assert.deepEqual(run.consoleErrors, []);
    // As strict as the site's: scripts and the style by their hashes only.
    const policy = readFileSync(join(kSite, 'drovane.html'), 'utf8').match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
    const scripts = policy.match(/script-src ([^;]*)/)[1].split(' ');
    assert.deepEqual(scripts.filter((source) => !/^'sha256-[A-Za-z0-9+/]+=*'$/.test(source)), ["'wasm-unsafe-eval'"], policy);
    assert.match(policy, /^default-src 'none';/);
    assert.ok(!policy.includes('unsafe-inline') && !/(connect|default)-src [^;]*(self|http|\*)/.test(policy), policy);
  });

  // On a phone: a drag sets the pace, and the buttons type their keys.
  test('OneFile.FromTheDiskOnAPhoneTheButtonsWork', async (open) => {
    const run = await open({ file: 'drovane.html', fromDisk: true, width: 390, height: 844, touch: true, mobile: true });
    let holder = await stopAtFastPaceByTouch(run);
    assert.ok(holder, 'it did not stop');
    for (const [name, expected] of [['* Step forward', (h) => stepped(h, 1)], ['/ Step back', (h) => stepped(h, -1)],
                                    ['Space Lift', otherSet]]) {
      await press(run, name);
      const next = await run.settledChangeFrom(holder);
      assert.equal(next, expected(holder), `${name} from holder ${holder}`);
      holder = next;
    }
    await press(run, '- Backwards');
    assert.equal((await run.nextHolders(holder, 5)).length, 5, 'it did not run');
    await assertAskedForNothing(run, run.url);
    assert.deepEqual(run.consoleErrors, []);
  }, leftOut.touch);

  // Chromium and WebKit refuse a page from a file the files beside it;
  // Firefox lets it read those of its own folder, and there it runs.
  test('OneFile.TheSitesPageFromTheDiskSaysWhatToDoWhereItCannotRun', async (open, engine) => {
    const run = await open({ fromDisk: true });
    if (engine === 'firefox') {
      assert.ok(await run.changeFrom(1), 'no frame came');
      return;
    }
    const deadline = Date.now() + 10000;
    let line = await run.line();
    while (line !== kFromDisk && Date.now() < deadline) line = await run.line();
    assert.equal(line, kFromDisk);
    const disabled = await run.evaluate(() => [...document.querySelectorAll('#controls button')].map((button) => button.disabled));
    assert.deepEqual(disabled, [true, true, true, true, true]);
  });
}
