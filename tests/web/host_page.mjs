// A course page on another origin that puts the page in iframes, as a course
// author does, with the page's own address: served at 127.0.0.1 by a server
// of its own, each frame's page from the site's server at `localhost`
// (another site) or at 127.0.0.1 (the same site, another origin: another
// port). A text field before the frames has the host's keyboard when it
// loads; a long text after them lets the host scroll them out of view. The
// host counts the keys that reach it, in `hostKeys`.
import { createServer } from 'node:http';

// Where the frames stand: in a column, this far from the host's edges.
export const kHostMargin = 8;

function hostPage(frames) {
  const frameElements = frames.map(({ address, width, height }, index) =>
    `<p>Figure ${index + 1}: the valve gear.</p>\n` +
    `<iframe src="${address}" width="${width}" height="${height}" title="Valve mechanism animation"></iframe>`);
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>A course page</title>
<style>
  body { margin: ${kHostMargin}px; font: 16px/1.4 serif; }
  p { margin: 0 0 ${kHostMargin}px; }
  iframe { display: block; margin: 0 0 ${kHostMargin}px; border: 1px solid #888888; }
  .more { height: 4000px; }
</style>
<script>
  window.hostKeys = [];
  addEventListener('keydown', (event) => hostKeys.push(event.key), true);
</script>
</head>
<body>
<p><input id="field" autofocus aria-label="Notes"></p>
${frameElements.join('\n')}
<p class="more">The text of the course goes on.</p>
</body>
</html>
`;
}

// Serves a host page with `frames` ({ address, width, height } each) at
// 127.0.0.1; resolves to the server once it listens.
export function serveHost(frames) {
  const page = hostPage(frames);
  const server = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache' });
    response.end(page);
  });
  return new Promise((ready, failed) => {
    server.once('error', failed);
    server.listen(0, '127.0.0.1', () => ready(server));
  });
}

// A page driver for the page in the host's frame number `index`: it
// evaluates in the frame, and gives the host's driver screenshots and
// pointer positions moved by where the frame is in the host's viewport.
// After the host scrolls or resizes the frame, locate() finds it again.
export class FrameDriver {
  constructor(host, index) {
    this.host = host;
    host.framing = true;
    this.index = index;
    this.place = null; // the frame's content box in the host's viewport, and the host's scroll
  }

  get engine() {
    return this.host.engine;
  }

  get quickLooks() {
    return this.host.quickLooks;
  }

  // The whole page's, the frames' included.
  get consoleErrors() {
    return this.host.consoleErrors;
  }

  async close() {
    // The host's driver closes the browser.
  }

  // The processor time of the programs the host's browser runs: every
  // frame's together.
  programTime() {
    return this.host.programTime();
  }

  async locate() {
    this.place = await this.host.evaluate((index) => {
      const frame = document.querySelectorAll('iframe')[index];
      const box = frame.getBoundingClientRect();
      return { left: box.left + frame.clientLeft, top: box.top + frame.clientTop, scrollX, scrollY };
    }, this.index);
    return this.place;
  }

  evaluate(script, ...args) {
    return this.host.evaluateInFrame(this.index, script, ...args);
  }

  async screenshot(box) {
    const place = this.place ?? (await this.locate());
    return this.host.screenshot({ ...box, left: box.left + place.left, top: box.top + place.top,
                                  scrollX: place.scrollX, scrollY: place.scrollY });
  }

  // Where the keyboard is in the frame.
  press(key) {
    return this.host.pressInFrame(this.index, key);
  }

  async movePointer(spots) {
    const place = this.place ?? (await this.locate());
    return this.host.movePointer(spots.map(({ x, y }) => ({ x: x + place.left, y: y + place.top })));
  }

  click() {
    return this.host.click();
  }

  doubleClick() {
    return this.host.doubleClick();
  }
}
