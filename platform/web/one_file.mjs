#!/usr/bin/env node
// Writes SITE_DIR/drovane.html: the site's page as one file that needs
// nothing else, to open from a disk (a double-click, a USB stick, a file
// attached to a course) or to put on any host. It is the site's own
// index.html with what it loads put inside it: the style and the scripts
// without their developers' comments (the table of texts in every language
// leaves room for little else), the worker's script and the program's code gzipped in base64
// (page.js unpacks them), the icon as a data: address; what a file cannot
// use (the app's manifest and icons, the preload) is left out. Its
// Content-Security-Policy allows those inline scripts and the style by their
// hashes, the worker from blob:, and nothing else to be fetched.
// The same site gives the same file, byte for byte.
//   node one_file.mjs SITE_DIR
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Script } from 'node:vm';
import { gzipSync } from 'node:zlib';

// What a page handed out as one file may weigh.
const kMostBytes = 128 * 1024;

const site = process.argv[2];
if (!site) {
  console.error('usage: one_file.mjs SITE_DIR');
  process.exit(2);
}

const bytesOf = (name) => readFileSync(join(site, name));
const textOf = (name) => bytesOf(name).toString('utf8');
const hashOf = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// Inline text that would end its element early, or start an HTML comment in
// a script, would break the page.
function inline(element, text, name) {
  if (new RegExp(`</${element}|<!--`, 'i').test(text)) throw new Error(`${name} cannot be put inside the page as it is`);
  return `<${element}>${text}</${element}>\n`;
}

// A script without its lines that are comments only, and a style sheet
// without its comments: what the browser runs is the same. The script must
// still parse, which a comment line inside a string spanning lines would
// not let it.
function withoutComments(name) {
  const text = textOf(name);
  if (name.endsWith('.css')) return text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\n\s*\n/g, '\n');
  const kept = text.split('\n').filter((line) => !/^\s*\/\//.test(line)).join('\n');
  try {
    new Script(kept, { filename: name });
  } catch (error) {
    throw new Error(`${name} without its comment lines does not parse: ${error.message}`);
  }
  return kept;
}

const scripts = [];
const styles = [];
function inlineScript(name) {
  const text = withoutComments(name);
  scripts.push(hashOf(text));
  return inline('script', text, name);
}

// A file of the program, gzipped, in base64, as page.js looks for it.
function packed(name) {
  // gzip's header keeps no time or name: the same file packs the same.
  const data = gzipSync(bytesOf(name), { level: 9 }).toString('base64');
  return `<script type="application/gzip" data-file="${name}">${data}</script>\n`;
}

// What the one file has instead of each element of index.html that names a
// file beside it; a file not listed here fails the build, rather than leave
// the one file asking for it.
const kInstead = {
  'page.css': () => {
    const text = withoutComments('page.css');
    styles.push(hashOf(text));
    return inline('style', text, 'page.css');
  },
  'language.js': () => inlineScript('language.js'),
  'fit.js': () => inlineScript('fit.js'),
  // Last, after the program it unpacks.
  'page.js': () => packed('drovane.js') + packed('drovane.wasm') + inlineScript('page.js'),
  'icon.svg': (tag) => `${tag.replace('href="icon.svg"', () => `href="data:image/svg+xml;base64,${bytesOf('icon.svg').toString('base64')}"`)}\n`,
  // An app's manifest and icons, which a file is not installed from; the
  // program's code, which is inside.
  'icon.png': () => '',
  'manifest.webmanifest': () => '',
  'apple-touch-icon.png': () => '',
  'drovane.wasm': () => '',
};

// The site's page without its developers' comments.
let page = textOf('index.html').replace(/[ \t]*<!--[\s\S]*?-->\n?/g, '');
const replaced = new Set();
page = page.replace(/<(link|script)\b[^>]*\b(?:href|src)="([^"]+)"[^>]*>(?:<\/script>)?\n?/g, (tag, element, name) => {
  if (!(name in kInstead) || replaced.has(name)) throw new Error(`index.html: no way to put ${name} inside the page`);
  replaced.add(name);
  return kInstead[name](tag.trim());
});
const left = Object.keys(kInstead).filter((name) => !replaced.has(name));
if (left.length > 0) throw new Error(`index.html no longer names ${left.join(', ')}: check one_file.mjs`);

const policy = [
  "default-src 'none'",
  `script-src ${scripts.join(' ')} 'wasm-unsafe-eval'`,
  'worker-src blob:',
  `style-src ${styles.join(' ')}`,
  'img-src data:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');
const policies = page.match(/<meta http-equiv="Content-Security-Policy" content="[^"]*">/g) ?? [];
if (policies.length !== 1) throw new Error(`index.html has ${policies.length} Content-Security-Policy elements, not one`);
page = page.replace(policies[0], () => `<meta http-equiv="Content-Security-Policy" content="${policy}">`);

const bytes = Buffer.byteLength(page, 'utf8');
if (bytes > kMostBytes) throw new Error(`drovane.html would be ${bytes} bytes, more than ${kMostBytes}`);
writeFileSync(join(site, 'drovane.html'), page);
