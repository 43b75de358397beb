#!/usr/bin/env node
// The web's own audit of the page: Lighthouse (tests/web/package.json) in the
// system's headless Chromium, with its mobile and desktop presets, on the site
// served gzipped as a static host serves it. Prints each preset's category
// scores, paint times, blocking time and layout shift, and each shown
// button's accessible name beside its visible words, read from Chromium's
// accessibility tree on the preset's screen. With --accept-lang=TAGS the
// browser's languages are TAGS (de, or ar,en), and the page speaks the first
// it has; else the browser's own, English.
//   node tools/audit_web.mjs [SITE_DIR] [mobile|desktop ...] [--accept-lang=TAGS]
import { createRequire } from 'node:module';
import { loadavg } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../tests/web/puppeteer_page.mjs';
import { serveSite } from './serve_web.mjs';

// Lighthouse as the tests installed it, in tests/web/node_modules.
const lighthouseMain = createRequire(new URL('../tests/web/package.json', import.meta.url)).resolve('lighthouse');
const lighthouseConfigs = join(dirname(lighthouseMain), 'config');
const { default: lighthouse } = await import(lighthouseMain);
const { default: desktopConfig } = await import(join(lighthouseConfigs, 'desktop-config.js'));
const { screenEmulationMetrics } = await import(join(lighthouseConfigs, 'constants.js'));

// Lighthouse stops watching a second after the load event, which the first
// frame, the page's last change of layout, may come after on a busy machine:
// it watches five.
const kWatchAfterLoadMs = 5000;
const watchLonger = ({ settings, ...config }) => ({ ...config, settings: { ...settings, pauseAfterLoadMs: kWatchAfterLoadMs } });
export const kPresets = {
  mobile: { config: watchLonger({ extends: 'lighthouse:default' }), screen: screenEmulationMetrics.mobile },
  desktop: { config: watchLonger(desktopConfig), screen: screenEmulationMetrics.desktop },
};
export const kCategories = ['performance', 'accessibility', 'best-practices', 'seo'];

// Every shown button, as the preset's screen shows the page (Lighthouse's own
// emulation: its size and ratio, touch on a phone): its accessible name and
// the words it shows.
async function shownButtons(browser, address, { width, height, deviceScaleFactor, mobile }) {
  const page = await browser.newPage();
  try {
    await page.setViewport({ width, height, deviceScaleFactor, isMobile: mobile, hasTouch: mobile });
    await page.goto(address);
    const session = await page.createCDPSession();
    const { root } = await session.send('DOM.getDocument');
    const { nodeIds } = await session.send('DOM.querySelectorAll', { nodeId: root.nodeId, selector: 'button' });
    const buttons = [];
    for (const nodeId of nodeIds) {
      const { object } = await session.send('DOM.resolveNode', { nodeId });
      const { result } = await session.send('Runtime.callFunctionOn', {
        objectId: object.objectId, returnByValue: true,
        functionDeclaration: 'function () { return this.checkVisibility() ? this.innerText : null; }' });
      const words = (result.value ?? '').split(/\s+/).filter(Boolean);
      if (words.length === 0) continue; // not laid out, or nothing to see
      const { nodes } = await session.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
      buttons.push({ words, name: nodes[0]?.name?.value ?? '' });
    }
    return buttons;
  } finally {
    await page.close();
  }
}

// Whether an accessible name holds the words a button shows, in their order
// (WCAG's label in name): a speech user says what they see.
export function holdsItsWords({ words, name }) {
  const folded = (text) => text.toLowerCase().replace(/\s+/g, ' ').trim();
  return ` ${folded(name)} `.includes(` ${folded(words.join(' '))} `);
}

// Every layout shift in Lighthouse's trace: when, how much, and each moved
// box's [x, y, width, height] before and after. Those Chromium marks as soon
// after an input are here too: the audit gives no input, but Chromium takes
// the emulated screen's setting for one, and Lighthouse then leaves out of its
// score a shift that comes more than 500 ms after it.
function layoutShifts({ traceEvents }, lhr) {
  const start = lhr.audits.metrics.details?.items[0].observedNavigationStartTs ?? 0;
  return traceEvents.filter((event) => event.name === 'LayoutShift').map(({ ts, args: { data } }) => ({
    atMs: Math.round((ts - start) / 1000), score: data.score, afterInput: data.had_recent_input,
    moved: (data.impacted_nodes ?? []).map((node) => ({ from: node.old_rect, to: node.new_rect })),
  }));
}

// Lighthouse's result for each preset, with the shown buttons and the layout
// shifts; each preset in a browser of its own, as a first visit, with the
// reader's `languages` (a list of tags) where given.
export async function auditSite(site, presets = Object.keys(kPresets), languages = null) {
  const server = await serveSite(site);
  const address = `http://127.0.0.1:${server.address().port}/`;
  try {
    const results = {};
    let browser;
    for (const preset of presets) {
      const chromium = await launchChromium(languages ? [`--accept-lang=${languages.join(',')}`] : []);
      try {
        browser = await chromium.browser.version();
        const { lhr, artifacts } = await lighthouse(address, { logLevel: 'error', disableFullPageScreenshot: true },
                                                    kPresets[preset].config, await chromium.browser.newPage());
        results[preset] = { lhr, shifts: layoutShifts(artifacts.Trace, lhr),
                            buttons: await shownButtons(chromium.browser, address, kPresets[preset].screen) };
      } finally {
        await chromium.close();
      }
    }
    return { browser, languages, results };
  } finally {
    server.close();
  }
}

// The audits of a category below full marks, its hidden ones included.
export function failingAudits(lhr, category) {
  return lhr.categories[category].auditRefs
    .map(({ id }) => lhr.audits[id])
    .filter((audit) => audit.scoreDisplayMode !== 'notApplicable' && audit.scoreDisplayMode !== 'manual' &&
                       audit.scoreDisplayMode !== 'informative' && audit.score !== null && audit.score < 1)
    .map((audit) => audit.id);
}

// What auditSite found, as a table of the presets side by side and a line
// for each audit below full marks, each layout shift and each shown button.
export function report({ browser, languages, results }) {
  const presets = Object.keys(results);
  const row = (label, figure) => `${label.padEnd(26)}${presets.map((preset) => figure(results[preset]).padStart(12)).join('')}`;
  const score = (category) => ({ lhr }) => String(Math.round(lhr.categories[category].score * 100));
  const ms = (id) => ({ lhr }) => `${Math.round(lhr.audits[id].numericValue)} ms`;
  const lines = [
    `Lighthouse ${Object.values(results)[0].lhr.lighthouseVersion}, ${browser}, the site gzipped, ` +
      `${languages ? `the reader's languages ${languages.join(', ')}` : 'the browser\'s own language'}; ` +
      `load average ${loadavg().map((load) => load.toFixed(1)).join(' ')}`,
    row('', (result) => result.lhr.configSettings.formFactor),
    ...kCategories.map((category) => row(results[presets[0]].lhr.categories[category].title, score(category))),
    row('First contentful paint', ms('first-contentful-paint')),
    row('Largest contentful paint', ms('largest-contentful-paint')),
    row('Total blocking time', ms('total-blocking-time')),
    row('Cumulative layout shift', ({ lhr }) => String(Number(lhr.audits['cumulative-layout-shift'].numericValue.toFixed(4)))),
    row('Layout shifts', ({ shifts }) => String(shifts.length)),
    row('Buttons shown', ({ buttons }) => String(buttons.length)),
  ];
  for (const preset of presets) {
    const { lhr, shifts, buttons } = results[preset];
    if (lhr.runtimeError) lines.push(`${preset}: Lighthouse could not audit the page: ${lhr.runtimeError.message}`);
    for (const category of kCategories) {
      const failing = failingAudits(lhr, category);
      if (failing.length > 0) lines.push(`${preset}: ${category}: below full marks in ${failing.join(', ')}`);
    }
    for (const { atMs, score, afterInput, moved } of shifts) {
      lines.push(`${preset}: layout shift at ${atMs} ms, ${score.toFixed(4)}${afterInput ? ' (marked as after an input)' : ''}: ` +
                 moved.map(({ from, to }) => `[${from}] to [${to}]`).join(', '));
    }
    for (const button of buttons) {
      lines.push(`${preset}: button "${button.words.join(' ')}" named "${button.name}"` +
                 (holdsItsWords(button) ? '' : ': the name does not hold its words'));
    }
  }
  return lines.join('\n');
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = new URL('..', import.meta.url).pathname;
  const site = resolve(process.argv[2] ?? join(root, 'build-web/site'));
  const options = process.argv.slice(3);
  const accept = options.find((option) => option.startsWith('--accept-lang='));
  const languages = accept ? accept.slice('--accept-lang='.length).split(',') : null;
  const named = options.filter((option) => option !== accept);
  const presets = named.length > 0 ? named : Object.keys(kPresets);
  const unknown = presets.filter((preset) => !(preset in kPresets));
  if (unknown.length > 0) {
    console.error(`no preset ${unknown.join(', ')}: mobile or desktop`);
    process.exit(2);
  }
  console.log(report(await auditSite(site, presets, languages)));
}
