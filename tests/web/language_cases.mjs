// The page in its reader's language: the browser's languages choose one of
// the catalogue's (platform/web/i18n/texts.json), by its primary subtag where
// that region is not offered, else English; every word the page shows or
// names comes from the catalogue, there before the page is first drawn, and
// the page still fits every screen with them. The caption and the title stay.
// Each engine is given the reader's languages its own way (PageRun.open's
// `languages`): Chromium its Accept-Language switch, Firefox its preference,
// WebKitGTK a C library locale.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { kCaption, kPatience } from './page_run.mjs';
import { assertFits, kScreens, turnSideways } from './touch_cases.mjs';

const catalogue = JSON.parse(readFileSync(new URL('../../platform/web/i18n/texts.json', import.meta.url), 'utf8'));
const kTags = Object.keys(catalogue.languages);
const say = (key, tag, values = {}) =>
  catalogue.texts[key][tag].replace(/\{([a-z]+)\}/g, (placeholder, name) => values[name] ?? placeholder);

// German (long words) and Arabic (right to left) in every engine; every
// language in Chromium.
const kInEveryEngine = ['de', 'ar'];
const kChromiumOnly = 'every language runs in Chromium, and German and Arabic, long words and right to left, in each engine';
// The page's own choice and its own words, the same script in every engine;
// each engine's way of giving the reader's languages runs in the rows above.
const kOnceIsEnough = 'the page\'s script is the same in every engine, and Chromium runs it, while each engine\'s way ' +
                      'of giving the reader\'s languages runs in the German and Arabic rows';
const inChromiumUnless = (tag) => (kInEveryEngine.includes(tag) ? {} : { firefox: kChromiumOnly, webkit: kChromiumOnly });
// A row's name: the tag without its hyphen (pt-BR: ptBR).
const rowName = (tag) => tag.replace('-', '');

// The buttons' keys and the catalogue's names of their words, in order.
const kButtons = [['-', 'button.backwards'], ['+', 'button.forwards'], ['/', 'button.stepBack'],
                  ['*', 'button.stepForward'], ['Space', 'button.lift']];

// Every text the page shows or names, as the page has it now.
function pageTexts() {
  const picture = document.getElementById('picture');
  const controls = document.getElementById('controls');
  const caption = document.querySelector('.caption');
  return {
    lang: document.documentElement.lang,
    dir: document.documentElement.dir,
    title: document.title,
    caption: caption.textContent,
    captionDirection: getComputedStyle(caption).direction,
    description: document.querySelector('meta[name="description"]').content,
    pictureLabel: picture.getAttribute('aria-label'),
    pictureRole: picture.getAttribute('aria-roledescription'),
    pictureKeys: document.querySelector('#picture-keys .for-keys').textContent,
    pictureTouch: document.querySelector('#picture-keys .for-touch').textContent,
    controlsLabel: controls.getAttribute('aria-label'),
    buttons: [...controls.querySelectorAll('button')].map((button) => ({
      glyph: button.querySelector('kbd').textContent, word: button.querySelector('span').textContent,
      name: button.getAttribute('aria-label'), title: button.title })),
    helpKeys: document.querySelector('#line .for-keys')?.textContent ?? null,
    helpTouch: document.querySelector('#line .for-touch')?.textContent ?? null,
  };
}

// What pageTexts() must give in `tag`.
function expectedTexts(tag) {
  return {
    lang: tag,
    dir: catalogue.languages[tag].dir === 'rtl' ? 'rtl' : '',
    title: kCaption.replace('  ', ' \u00a0'),
    caption: kCaption,
    captionDirection: 'ltr',
    description: say('meta.description', tag),
    pictureLabel: say('picture.label', tag),
    pictureRole: say('picture.roleDescription', tag),
    pictureKeys: say('picture.description.keys', tag),
    pictureTouch: say('picture.description.touch', tag),
    controlsLabel: say('controls.label', tag),
    buttons: kButtons.map(([glyph, key]) => ({ glyph, word: say(key, tag), name: `${glyph} ${say(key, tag)}`,
                                               title: say(`${key}.title`, tag) })),
    helpKeys: say('help.keys', tag),
    helpTouch: say('help.touch', tag),
  };
}

// Given to PageRun.open as `beforeLoad`: from before the page's own scripts,
// the page's language and words at every animation frame until the page has
// loaded and drawn its first frame of the program (each frame the browser
// may draw), and at DOMContentLoaded; in Chromium, every layout shift.
function watchTheFirstFrames() {
  const look = (when) => ({
    when, state: document.readyState, lang: document.documentElement.lang,
    helpKeys: document.querySelector('#line .for-keys')?.textContent ?? null,
    words: [...document.querySelectorAll('#controls span')].map((span) => span.textContent),
    label: document.getElementById('picture')?.getAttribute('aria-label') ?? null,
  });
  const looks = (globalThis.drovaneLooks = []);
  const everyFrame = () => {
    looks.push(look('frame'));
    if (document.readyState !== 'complete' || looks.length < 5) requestAnimationFrame(everyFrame);
  };
  requestAnimationFrame(everyFrame);
  document.addEventListener('DOMContentLoaded', () => looks.push(look('DOMContentLoaded')));
  const shifts = (globalThis.drovaneShifts = []);
  if (PerformanceObserver.supportedEntryTypes.includes('layout-shift')) {
    new PerformanceObserver((list) => shifts.push(...list.getEntries().map((entry) => entry.value)))
      .observe({ type: 'layout-shift', buffered: true });
  }
}

// Waits for the page to have loaded and laid out its first frame of the program.
async function loaded(run) {
  assert.ok(await run.changeFrom(0), 'no frame came');
  assert.ok(await finishedLoading(run), 'the page never finished loading');
}

// Whether the page finished loading, page.js (async) included, within the
// patience.
function finishedLoading(run) {
  return run.evaluate((patience) => new Promise((done) => {
    const deadline = performance.now() + patience;
    const check = () => (document.readyState === 'complete' || performance.now() > deadline
      ? done(document.readyState === 'complete') : setTimeout(check, 50));
    check();
  }), kPatience);
}

// Waits until the line says `text`; what it says then.
async function lineSays(run, text) {
  const deadline = Date.now() + kPatience;
  let line = await run.line();
  while (line !== text && Date.now() < deadline) line = await run.line();
  return line;
}

export function addLanguageCases({ test, table, leftOut }) {
  // Every language of the catalogue: each word and name from it, the
  // language and direction set, the caption and title as they are; the
  // program runs, and its end is said in the same language.
  table('Language.ThePageSpeaksTheReadersLanguage', kTags.map((tag) => [rowName(tag), tag]), async (open, tag) => {
    const run = await open({ languages: [tag] });
    await loaded(run);
    assert.deepEqual(await run.evaluate(pageTexts), expectedTexts(tag));
    await run.tap('Escape');
    assert.equal(await lineSays(run, say('message.ended', tag)), say('message.ended', tag));
    if (run.consoleErrors) assert.deepEqual(run.consoleErrors, []);
  }, (row) => inChromiumUnless(kTags.find((tag) => rowName(tag) === row)));

  // The first of the reader's languages the catalogue has, by its primary
  // subtag where that region is not offered; English where none is.
  table('Language.TheFirstLanguageOfferedElseEnglish', [
    ['AnUnknownOneFallsBackToEnglish', ['sv'], 'en'],
    ['PortugalReadsBrazil', ['pt-PT'], 'pt-BR'],
    ['PortugueseReadsBrazil', ['pt'], 'pt-BR'],
    ['ChineseReadsSimplified', ['zh'], 'zh-CN'],
    ['SimplifiedScriptReadsSimplified', ['zh-Hans'], 'zh-CN'],
    ['ChinaReadsSimplified', ['zh-CN'], 'zh-CN'],
    ['TheSecondWhereTheFirstIsNotOffered', ['sv', 'fr-CA', 'de'], 'fr'],
    ['EnglishOfAnotherRegionBeforeAnotherLanguage', ['en-GB', 'de'], 'en'],
  ], async (open, languages, tag) => {
    const run = await open({ languages });
    await loaded(run);
    const { lang, helpKeys, pictureLabel } = await run.evaluate(pageTexts);
    assert.deepEqual({ lang, helpKeys, pictureLabel },
                     { lang: tag, helpKeys: say('help.keys', tag), pictureLabel: say('picture.label', tag) },
                     `for ${languages.join(', ')}`);
  }, { firefox: kOnceIsEnough, webkit: kOnceIsEnough });

  // Every frame the browser may have drawn, from the first, shows the
  // reader's words: no English comes first, and nothing moves.
  table('Language.TheFirstFrameDrawnIsInTheReadersLanguage', kInEveryEngine.map((tag) => [rowName(tag), tag]),
        async (open, tag) => {
    const run = await open({ languages: [tag], beforeLoad: watchTheFirstFrames, width: 390, height: 844, touch: true,
                             mobile: true });
    await loaded(run);
    const looks = await run.evaluate(() => globalThis.drovaneLooks);
    const contentLoaded = looks.find(({ when }) => when === 'DOMContentLoaded');
    assert.ok(contentLoaded, 'DOMContentLoaded was not seen');
    const words = kButtons.map(([, key]) => say(key, tag));
    for (const seen of looks) {
      // Before the body is parsed a frame shows none of it.
      if (seen.helpKeys === null) continue;
      assert.deepEqual({ lang: seen.lang, helpKeys: seen.helpKeys, label: seen.label, words: seen.words },
                       { lang: tag, helpKeys: say('help.keys', tag), label: say('picture.label', tag),
                         words: words.slice(0, seen.words.length) },
                       `at a ${seen.when} look (the document ${seen.state})`);
    }
    assert.ok(looks.some(({ when, helpKeys }) => when === 'frame' && helpKeys !== null), 'no frame showed the page');
    assert.deepEqual(await run.evaluate(() => globalThis.drovaneShifts), [], 'the layout shifted');
  }, { webkit: 'W3C WebDriver cannot run a script before the page\'s own' });

  // The page as one file, from the disk, in the reader's language too.
  table('Language.TheOneFileSpeaksTheReadersLanguage', kInEveryEngine.map((tag) => [rowName(tag), tag]),
        async (open, tag) => {
    const run = await open({ file: 'drovane.html', fromDisk: true, languages: [tag] });
    await loaded(run);
    assert.deepEqual(await run.evaluate(pageTexts), expectedTexts(tag));
  });

  // Its failures, from the disk too, in the reader's language (German).
  table('Language.TheLineSaysWhatWentWrongInTheReadersLanguage', [
    ['TheProgramCannotBeLoaded', { refuse: ['drovane.wasm'] },
      say('message.stopped', 'de', { reason: `${say('message.loadFailed', 'de')} (drovane.wasm: 404 Not Found)` })],
    ['TheBrowserHasNoWebAssembly', { beforeLoad: () => delete globalThis.WebAssembly },
      say('message.cannotRun', 'de', { missing: 'WebAssembly' })],
    ['TheSitesPageFromTheDisk', { fromDisk: true }, say('message.needsServer', 'de')],
  ], async (open, options, line) => {
    const run = await open({ ...options, languages: ['de'] });
    assert.equal(await lineSays(run, line), line);
  }, { firefox: kOnceIsEnough, webkit: kOnceIsEnough });

  // The phone and the tablet with the least room, upright and then turned,
  // with the longest words: nothing scrolls, every part on the screen, every
  // button at least 44 x 44, the picture at the largest whole scale that fits.
  const screens = kScreens.filter(([name]) => ['Phone360x640AtRatio2_625', 'Tablet768x1024AtRatio2'].includes(name));
  const rows = [];
  for (const tag of ['zh-CN', 'de', 'ar']) {
    for (const [name, width, height, ratio] of screens) rows.push([`${rowName(tag)}On${name}`, tag, width, height, ratio]);
  }
  table('Language.ThePageFitsTheScreenEitherWayUpWithTheLongestWords', rows, async (open, tag, width, height, ratio) => {
    const run = await open({ width, height, ratio, screenRatio: ratio, touch: true, mobile: true, languages: [tag] });
    assert.ok(await run.changeFrom(0), 'no frame came');
    await assertFits(run, width, height, ratio, say('help.touch', tag));
    await turnSideways(run, width, height, ratio);
    await assertFits(run, height, width, ratio, say('help.touch', tag));
  }, (row) => (row.startsWith('de') || row.startsWith('ar') ? leftOut.touch
    : { ...leftOut.touch, firefox: kChromiumOnly }));

  // A course page's frames (docs/course.md), with the longest words: in each
  // the page does not scroll, and the caption, the picture and whatever of
  // the line shows are inside it.
  const kFrames = [{ width: 300, height: 340 }, { width: 600, height: 700 }, { width: 200, height: 230 }];
  table('Language.InACoursePagesFramesNothingScrolls', ['zh-CN', 'de', 'ar'].map((tag) => [rowName(tag), tag]),
        async (open, tag) => {
    const host = await open({ width: 1000, height: 1500, frames: kFrames, languages: [tag] });
    for (const [index, { width, height }] of kFrames.entries()) {
      const run = host.frame(index);
      // Loaded: page.js fits the page again once its parts are there.
      assert.ok(await finishedLoading(run), `the page in the ${width} x ${height} frame never finished loading`);
      const page = await run.evaluate(() => {
        const box = (element) => {
          const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
          return { left, top, right, bottom, width, height };
        };
        const line = document.getElementById('line');
        return { lang: document.documentElement.lang, width: innerWidth, height: innerHeight,
                 scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
                 window: box(document.querySelector('.window')), picture: box(document.getElementById('picture')),
                 line: line.checkVisibility() && line.textContent ? box(line) : null };
      });
      const frame = `in the ${width} x ${height} frame`;
      assert.equal(page.lang, tag, frame);
      assert.ok(page.scrollWidth <= width && page.scrollHeight <= height,
                `${frame} the page is ${page.scrollWidth} x ${page.scrollHeight} CSS pixels: it scrolls`);
      const inside = (box) => box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height;
      for (const part of ['window', 'picture', 'line']) {
        if (page[part]) assert.ok(inside(page[part]), `${frame} the ${part} is not inside it: ${JSON.stringify(page[part])}`);
      }
    }
  }, { firefox: kChromiumOnly, webkit: kChromiumOnly });
}
