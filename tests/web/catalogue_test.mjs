// The page's words in every language it speaks (platform/web/i18n/texts.json):
// every language has every text, keeps the placeholders and the key glyphs
// the English one has, and leaves no English word in it but those its
// reviewed list says are the same in that language.
//   node --test catalogue_test.mjs
// DROVANE_LANGUAGES (space-separated tags) names the languages the project
// speaks besides English; CTest sets it from the build.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import test from 'node:test';

const kCatalogue = new URL('../../platform/web/i18n/texts.json', import.meta.url);
const catalogue = JSON.parse(readFileSync(kCatalogue, 'utf8'));
const { languages, kept, sameAsEnglish, texts } = catalogue;
const tags = Object.keys(languages);
const translated = tags.filter((tag) => tag !== 'en');

// The words of a text in Latin script, in lower case, but for the
// placeholders and the strings it keeps as they are.
function latinWords(text, keep = []) {
  let rest = text.replace(/\{[a-z]+\}/g, ' ');
  for (const glyphs of keep) rest = rest.split(glyphs).join(' ');
  return (rest.match(/\p{Script=Latin}+/gu) ?? []).map((word) => word.toLowerCase()).filter((word) => word.length >= 3);
}
const placeholders = (text) => (text.match(/\{[a-z]+\}/g) ?? []).sort();

test('the catalogue speaks the languages the project does, each with its direction', () => {
  assert.equal(tags[0], 'en', 'English comes first: the page falls back to it');
  const project = process.env.DROVANE_LANGUAGES?.split(/\s+/).filter(Boolean);
  if (project) assert.deepEqual([...translated].sort(), [...project].sort());
  for (const tag of tags) {
    assert.ok(languages[tag].name, `${tag} has no name of its own`);
    assert.equal(languages[tag].dir, tag === 'ar' ? 'rtl' : 'ltr', `${tag}'s direction`);
  }
  assert.deepEqual(Object.keys(sameAsEnglish).sort(), [...translated].sort(),
    'every language other than English has its list of words that are the same as in English');
  for (const key of Object.keys(kept)) assert.ok(texts[key], `"kept" names ${key}, which is no text`);
});

test('every text is in every language and in no other', () => {
  for (const [key, text] of Object.entries(texts)) {
    assert.deepEqual(Object.keys(text), tags, `${key}: its languages, in the catalogue's order`);
    for (const tag of tags) {
      assert.equal(typeof text[tag], 'string', `${key} in ${tag}`);
      assert.notEqual(text[tag].trim(), '', `${key} in ${tag} is empty`);
    }
  }
});

for (const tag of translated) {
  test(`${tag}: every text keeps its placeholders and key glyphs, with no English left`, () => {
    const allowed = new Set(sameAsEnglish[tag]);
    const used = new Set();
    for (const [key, text] of Object.entries(texts)) {
      const english = text.en;
      const translation = text[tag];
      const where = `${key} in ${tag}: "${translation}"`;
      assert.deepEqual(placeholders(translation), placeholders(english), `${where} has other placeholders`);
      // Spaces at the ends are part of a text only where the English has them
      // (a list's separator; Chinese and Japanese separate without them).
      if (english.trim() === english) assert.equal(translation.trim(), translation, `${where}: spaces at its ends`);
      for (const glyphs of kept[key] ?? []) assert.ok(translation.includes(glyphs), `${where} lacks "${glyphs}"`);
      const englishWords = new Set(latinWords(english, kept[key]));
      for (const word of latinWords(translation, kept[key])) {
        if (!englishWords.has(word)) continue;
        assert.ok(allowed.has(word), `${where} has the English word "${word}"; if it is the same in ${tag}, ` +
          `add it to sameAsEnglish.${tag}`);
        used.add(word);
      }
    }
    // A reviewed list: every word on it is one that a text needs now.
    for (const word of allowed) assert.ok(used.has(word), `sameAsEnglish.${tag} lists "${word}", which no text needs`);
  });
}
