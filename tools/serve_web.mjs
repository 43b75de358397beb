#!/usr/bin/env node
// Serves the web build's static site on localhost, as any static host would:
// gzipped to a browser that takes gzip (text and the .wasm; PNG pictures are
// compressed already), with the strict Content-Security-Policy the page is
// written for sent on every file (the worker gets its policy from its own
// response), and on a page its own: the one file, drovane.html, carries a
// policy of its own, which allows its inline scripts by their hashes. It
// names no frame-ancestors: any page may put the page in a frame, as a
// course page does.
//   node tools/serve_web.mjs [SITE_DIR] [PORT]     (port 0: any free port)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { gzip } from 'node:zlib';

export const kContentSecurityPolicy =
  "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; connect-src 'self'; " +
  "img-src 'self'; style-src 'self'; manifest-src 'self'; base-uri 'none'; form-action 'none'";

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const kCompressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.svg', '.webmanifest']);
const gzipped = promisify(gzip);

// The policy a page names in its <meta> element, which the header repeats;
// the site's for any other file.
function policyOf(name, body) {
  if (extname(name) !== '.html') return kContentSecurityPolicy;
  const named = body.toString('utf8').match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
  return named ? named[1] : kContentSecurityPolicy;
}

// Whether the request's Accept-Encoding takes gzip (not refused with q=0).
function takesGzip(request) {
  return (request.headers['accept-encoding'] ?? '').split(',').some((coding) => {
    const [name, ...parameters] = coding.trim().toLowerCase().split(';').map((part) => part.trim());
    return (name === 'gzip' || name === '*') && !parameters.some((parameter) => /^q=0(\.0*)?$/.test(parameter));
  });
}

// The decoded path a request asks for, or null for an address that is none
// ("//", "/%E0"): a bad request must not stop the server.
function pathOf(url) {
  try {
    return decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
}

// Starts serving `site` on 127.0.0.1:`port`; resolves to the server once it
// listens. `refuse` names files to answer with 404, as a broken host would;
// `onRequest` is told each path asked for, with the request's headers.
export function serveSite(site, { port = 0, refuse = [], onRequest = () => {} } = {}) {
  const root = resolve(site);
  const server = createServer(async (request, response) => {
    onRequest(request.url, request.headers);
    const headers = { 'Content-Security-Policy': kContentSecurityPolicy, 'Cache-Control': 'no-cache' };
    const path = pathOf(request.url);
    if (path === null) {
      response.writeHead(400, headers).end();
      return;
    }
    const name = path === '/' ? 'index.html' : normalize(path).replace(/^[/\\]+/, '');
    const file = join(root, name);
    if (!file.startsWith(root) || refuse.includes(name)) {
      response.writeHead(404, headers).end();
      return;
    }
    try {
      let body = await readFile(file);
      const fileHeaders = { 'Content-Security-Policy': policyOf(name, body),
                            'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream' };
      if (kCompressible.has(extname(file))) {
        // Caches keep one answer per encoding.
        fileHeaders.Vary = 'Accept-Encoding';
        if (takesGzip(request)) {
          body = await gzipped(body);
          fileHeaders['Content-Encoding'] = 'gzip';
        }
      }
      response.writeHead(200, { ...headers, ...fileHeaders });
      response.end(body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  return new Promise((ready, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => ready(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const site = process.argv[2] ?? 'build-web/site';
  const server = await serveSite(site, { port: Number(process.argv[3] ?? 8080) });
  console.log(`Serving ${site} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
