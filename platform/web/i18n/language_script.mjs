#!/usr/bin/env node
// Writes the page's language.js from its template and the catalogue: every
// text the page shows, in every language, as one table in the order of the
// catalogue's languages, each language's texts in the order of `keys`. The
// web app manifest's description is the manifest's, not the page's, and is
// left out. Nothing but the two files goes in: the same files give the same
// script, byte for byte.
//   node language_script.mjs texts.json language.js.in OUT
import { readFileSync, writeFileSync } from 'node:fs';

const kNotThePages = new Set(['manifest.description']);
const kPlaceholder = '@CATALOGUE@';

const [cataloguePath, templatePath, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: language_script.mjs texts.json language.js.in OUT');
  process.exit(2);
}

const { languages, texts } = JSON.parse(readFileSync(cataloguePath, 'utf8'));
const keys = Object.keys(texts).filter((key) => !kNotThePages.has(key));
const table = { keys, languages: {} };
for (const [tag, { dir }] of Object.entries(languages)) {
  table.languages[tag] = {
    dir,
    texts: keys.map((key) => {
      if (typeof texts[key][tag] !== 'string') throw new Error(`${cataloguePath}: ${key} has no ${tag} text`);
      return texts[key][tag];
    }),
  };
}

const template = readFileSync(templatePath, 'utf8');
if (template.split(kPlaceholder).length !== 2) throw new Error(`${templatePath} must name ${kPlaceholder} once`);
// One language a line, for a reader of the built file.
const written = `{\n    "keys": ${JSON.stringify(keys)},\n    "languages": {\n` +
  Object.entries(table.languages).map(([tag, entry]) => `      ${JSON.stringify(tag)}: ${JSON.stringify(entry)}`).join(',\n') +
  '\n    }\n  }';
writeFileSync(out, template.replace(kPlaceholder, () => written));
