#!/usr/bin/env node
// Screenshots of the page on a phone (390 x 844 CSS pixels at ratio 2, a
// touch screen: the buttons and the touch line show) in some of its
// languages, for docs/web.md: headless Chromium with the reader's language
// set (its Accept-Language switch), once the program shows its frames.
//   node tools/web_language_shots.mjs [SITE_DIR] [OUT_DIR] [TAG ...]
// writes OUT_DIR/web-TAG.png for each TAG (de, ar, ja by default).
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

const kRoot = new URL('..', import.meta.url).pathname;
const [site = 'build-web/site', out = 'docs', ...asked] = process.argv.slice(2);
process.env.DROVANE_SITE = resolve(kRoot, site);
const { PageRun } = await import('../tests/web/page_run.mjs');

const tags = asked.length > 0 ? asked : ['de', 'ar', 'ja'];
for (const tag of tags) {
  const run = await PageRun.open('chromium', { width: 390, height: 844, ratio: 2, screenRatio: 2, touch: true,
                                               mobile: true, languages: [tag] });
  try {
    // A frame of the start-up run, not the loading one.
    if ((await run.changeFrom(1)) === 0) throw new Error(`${tag}: no frame came`);
    const lang = await run.evaluate(() => document.documentElement.lang);
    if (lang !== tag) throw new Error(`the page chose ${lang} for ${tag}`);
    const file = join(resolve(kRoot, out), `web-${tag}.png`);
    writeFileSync(file, await run.page.screenshot({ type: 'png' }));
    console.log(file);
  } finally {
    await run.close();
  }
}
