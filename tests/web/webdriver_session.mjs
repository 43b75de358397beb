// A W3C WebDriver session (HTTP and JSON) with a driver on localhost: the few
// commands the tests use, each a plain request.
export class WebDriverSession {
  // Opens a session on the driver at `base` (http://127.0.0.1:PORT).
  static async start(base, capabilities) {
    const session = new WebDriverSession(base);
    const { sessionId } = await session.send('POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    session.path = `/session/${sessionId}`;
    return session;
  }

  constructor(base) {
    this.base = base;
    this.path = null;
    // What the driver's side can tell when the session is lost (the browser
    // gone or hung): added to that error.
    this.whenLost = () => '';
  }

  // The command's value; a driver's error is thrown with its name and message.
  async send(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok || value?.error) {
      const lost = value?.error === 'invalid session id' ? `\n${this.whenLost()}` : '';
      const error = new Error(
        `WebDriver ${method} ${path}: ${value?.error ?? response.status}: ${value?.message ?? ''}${lost}`);
      error.webDriverError = value?.error;
      error.said = value?.message ?? '';
      throw error;
    }
    return value;
  }

  command(method, path, body) {
    return this.send(method, this.path + path, body);
  }

  async end() {
    if (this.path) await this.command('DELETE', '');
    this.path = null;
  }

  navigate(url) {
    return this.command('POST', '/url', { url });
  }

  setWindowSize(width, height) {
    return this.command('POST', '/window/rect', { width, height });
  }

  // Runs `script` (a function) in the page with `args`; a promise it returns
  // is awaited.
  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script: `return (${script}).apply(null, arguments);`, args });
  }

  // The viewport as a PNG. On a busy machine WebKitWebDriver now and then
  // answers with an "unknown error" that says nothing more, and gives the
  // picture when asked again; that answer is asked again until `patience`
  // (ms) runs out, and any other error is thrown at once.
  async screenshot(patience) {
    const deadline = Date.now() + patience;
    for (;;) {
      try {
        return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
      } catch (error) {
        if (error.webDriverError !== 'unknown error' || error.said !== '' || Date.now() > deadline) throw error;
        console.warn('a screenshot answered "unknown error"; asked again');
      }
    }
  }

  // One input source's actions, performed at once.
  perform(source) {
    return this.command('POST', '/actions', { actions: [source] });
  }
}
