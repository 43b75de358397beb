#!/usr/bin/env node
// The web's own audit of the page (tools/audit_web.mjs: Lighthouse with its
// mobile and desktop presets, the site served gzipped): what does not depend
// on the machine's speed. Accessibility, best practices and SEO score 100;
// nothing shifts while the page loads (a layout shift score of 0, and no
// shift at all in Lighthouse's trace); every shown button's accessible name
// holds the words it shows (Chromium's accessibility tree, and axe's own
// label-in-name rule), and the phone's preset shows the touch screen's buttons;
// in the browser's own language, in German and in Arabic.
// Performance and the times are the benchmark's (make audit-web), printed here only.
//   node tests/web/audit_test.mjs [SITE_DIR]
import assert from 'node:assert/strict';
import { resolve } from 'node:path';

import { auditSite, failingAudits, holdsItsWords, report } from '../../tools/audit_web.mjs';

const kRoot = new URL('../..', import.meta.url).pathname;
const site = resolve(kRoot, process.argv[2] ?? process.env.DROVANE_SITE ?? 'build-web/site');
const kCheckedCategories = ['accessibility', 'best-practices', 'seo'];

// The page in the browser's own language (English), and in German (the
// longest words) and Arabic (right to left).
const kReaders = [null, ['de'], ['ar']];

// Every fault of every audit at once: each takes a minute or two.
const faults = [];
const expect = (holds, fault) => holds || faults.push(fault);
for (const languages of kReaders) {
  const audit = await auditSite(site, undefined, languages);
  console.log(report(audit));
  for (const [name, { lhr, shifts, buttons }] of Object.entries(audit.results)) {
    const preset = languages ? `${name} (${languages.join(', ')})` : name;
    expect(lhr.runtimeError === undefined, `${preset}: Lighthouse could not audit the page: ${lhr.runtimeError?.message}`);
    for (const category of kCheckedCategories) {
      expect(lhr.categories[category].score === 1,
             `${preset}: ${category} scores ${lhr.categories[category].score}; below full marks in ${failingAudits(lhr, category).join(', ')}`);
    }
    const layoutShift = lhr.audits['cumulative-layout-shift'].numericValue;
    expect(layoutShift === 0 && shifts.length === 0,
           `${preset}: the layout shifts while loading: a score of ${layoutShift}, ${shifts.length} shifts`);
    // Scored apart from the accessibility category: a failure leaves it at 100.
    const labelInName = lhr.audits['label-content-name-mismatch'];
    expect(labelInName.score === 1 || labelInName.scoreDisplayMode === 'notApplicable',
           `${preset}: axe's label in name: ${labelInName.scoreDisplayMode} ${labelInName.score}`);
    for (const button of buttons) {
      expect(holdsItsWords(button), `${preset}: the button "${button.words.join(' ')}" is named "${button.name}"`);
    }
  }
  expect(audit.results.mobile.buttons.length >= 5, 'the phone\'s preset shows no touch screen\'s buttons');
}
assert.deepEqual(faults, []);
console.log('passed');
