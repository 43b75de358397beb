// The page around the program. The program runs in a Web Worker
// (drovane.js, WebAssembly), busy counting most of the time; this side keeps
// the page responsive: it shows the frames the worker sends at the scale that
// fits the screen or the frame (fit.js), passes the picture's input and the
// keys of the touch screen's buttons to it in order, holds it at its event
// pass while the page is out of sight, and says so in one line when the
// program ends or fails. The program's two files lie beside the page, or,
// where the page is made into one file (drovane.html), inside it. Its words
// are the reader's language's, from language.js (drovaneTexts).
'use strict';

(function () {
  const picture = document.getElementById('picture');
  const line = document.getElementById('line');
  const controls = document.querySelectorAll('#controls button');
  const { text } = drovaneTexts;
  // Inside another page's frame (fit.js says so).
  const framed = document.documentElement.classList.contains('framed');

  // Without the program its buttons would do nothing.
  function disableControls() {
    for (const control of controls) control.disabled = true;
  }

  // The page made into one file carries its program, and unpacks it.
  const carriesProgram = document.querySelector('script[type="application/gzip"]') !== null;
  const needs = { WebAssembly: typeof WebAssembly === 'object', 'Web Workers': typeof Worker === 'function',
                  OffscreenCanvas: typeof OffscreenCanvas === 'function',
                  DecompressionStream: !carriesProgram || typeof DecompressionStream === 'function' };
  const missing = Object.keys(needs).filter((name) => !needs[name]);
  if (missing.length > 0) {
    line.textContent = text('message.cannotRun', { missing: missing.join(text('message.cannotRun.separator')) });
    disableControls();
    return;
  }

  // A file of the program carried inside the page, gzipped, in base64: a
  // response that unpacks it as it is read; null where the file lies beside
  // the page.
  function carried(name, type) {
    const block = document.querySelector(`script[type="application/gzip"][data-file="${name}"]`);
    if (!block) return null;
    const bytes = Uint8Array.from(atob(block.textContent), (character) => character.charCodeAt(0));
    const unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(unpacked, { headers: { 'Content-Type': type } });
  }
  const carriedCode = carried('drovane.wasm', 'application/wasm');
  const carriedWorker = carried('drovane.js', 'text/javascript');
  // Opened from a file, the browser may refuse the page the files beside it.
  const fromDisk = location.protocol === 'file:' && !carriesProgram;

  // The program's code is fetched (index.html preloads it) and compiled here
  // while the worker starts, which takes longer; the worker only instantiates it.
  const code = carriedCode ? WebAssembly.compileStreaming(carriedCode) : fetch('drovane.wasm').then((response) => {
    if (!response.ok) throw new Error(`drovane.wasm: ${response.status} ${response.statusText}`);
    // Compiled as it arrives where the host names its type.
    if ((response.headers.get('Content-Type') || '').split(';')[0].trim() === 'application/wasm') {
      return WebAssembly.compileStreaming(response);
    }
    return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  });
  // A 2D context keeps the last frame until the next is drawn; WebKit's
  // bitmap renderer shows an empty picture now and then between two frames.
  const view = picture.getContext('2d');
  let running = true;

  // The worker, once its script is at hand (at once where it lies beside the
  // page); what the page tells it before then waits, in order.
  let program = null;
  const untold = [];
  function tell(message) {
    if (program) program.postMessage(message);
    else untold.push(message);
  }
  const workerScript = carriedWorker
    ? carriedWorker.blob().then((script) => URL.createObjectURL(script))
    : Promise.resolve('drovane.js');
  workerScript.then((script) => {
    if (!running) return;
    program = new Worker(script);
    program.onmessage = hear;
    program.onerror = (event) => {
      event.preventDefault();
      if (!running) return;
      if (fromDisk && !frame) cannotLoad(event.message);
      else fail(event.message || text('message.loadFailed'));
    };
    for (const message of untold.splice(0)) program.postMessage(message);
  }).catch((error) => running && cannotLoad(error.message || String(error)));

  // The last frame, as the worker painted it, one device pixel a frame pixel.
  let frame = null;

  function stop(text) {
    running = false;
    program?.terminate();
    disableControls();
    frame?.close();
    frame = null;
    view.clearRect(0, 0, picture.width, picture.height);
    line.textContent = text;
    if (update) line.append(' ', update);
  }

  // `what`: why, in the reader's language where the page knows it, or the
  // program's own words.
  function fail(what) {
    console.error(`drovane: ${what}`);
    stop(text('message.stopped', { reason: what }));
    // Even before a first frame: a new build, which may not fail, can then be offered.
    keepOffline();
  }

  // The worker or the code could not be had. From a file that is the
  // browser's rule, not a fault: the line says what works instead.
  function cannotLoad(what) {
    if (fromDisk) {
      stop(text('message.needsServer'));
    } else {
      fail(`${text('message.loadFailed')} (${what})`);
    }
  }

  // The canvas is as large as the picture in device pixels (fit.js makes it
  // as large in CSS pixels as that is at the present ratio): each frame pixel
  // a block of whole device pixels, or, in a frame too small for that, the
  // frame scaled down whole.
  let size = drovaneFit();
  function draw() {
    if (!frame) return;
    if (picture.width !== size.width || picture.height !== size.height) {
      picture.width = size.width;
      picture.height = size.height;
    }
    // Resizing the canvas resets the context. Whole blocks are not smoothed;
    // a frame scaled down is.
    view.imageSmoothingEnabled = !size.whole;
    view.imageSmoothingQuality = 'high';
    view.drawImage(frame, 0, 0, size.width, size.height);
  }

  function show(next) {
    frame?.close();
    frame = next;
    draw();
  }

  // The site kept for use offline by its service worker (service_worker.js),
  // registered once the first frame is up so that its download of the site
  // does not hold up the page's own. Not in one file, which has all it needs
  // and asks nothing of its host, nor in another page's frame, which neither
  // installs nor opens offline, nor from a file.
  let kept = carriesProgram || framed || !/^https?:$/.test(location.protocol);
  function keepOffline() {
    if (kept || !('serviceWorker' in navigator)) return;
    kept = true;
    const cannot = (error) => console.warn(`drovane: the page cannot be kept for use offline (${error.message})`);
    try {
      // Where storage is refused, some browsers throw at once.
      navigator.serviceWorker.register('service_worker.js').then(watchForUpdates, cannot);
    } catch (error) {
      cannot(error);
    }
  }

  // Sent after every event so far: the worker takes them all in this pass.
  let passHeld = false;
  function pass() {
    passHeld = false;
    tell({ type: 'passed' });
  }

  // Out of sight: the page hidden (another tab, a minimised window), or its
  // frame scrolled out of view in the host page, however far; a frame partly
  // in view is in sight. The worker hears of it too: a long pause that is
  // counting waits as well.
  let inView = true;
  let outOfSight = document.hidden;
  function sightChanged() {
    const now = document.hidden || !inView;
    if (!running || now === outOfSight) return;
    outOfSight = now;
    tell({ type: outOfSight ? 'hidden' : 'shown' });
    if (!outOfSight && passHeld) pass();
  }
  document.addEventListener('visibilitychange', sightChanged);
  new IntersectionObserver((entries) => {
    inView = entries[entries.length - 1].isIntersecting;
    sightChanged();
  }).observe(document.documentElement);

  // A new build of the site, fetched whole by a new service worker, waits to
  // take over from the one in use until the user takes it with the line's
  // button; then that worker loads every window of the site again, whole.
  // The browser looks for one at each visit; a window left open for days, as
  // an installed app's is, looks every hour.
  const kUpdateCheckMs = 60 * 60 * 1000;
  const kTakeOver = 'take over'; // what the waiting worker is sent: every build's worker knows it
  let update = null; // the line's offer, once made
  function watchForUpdates(registration) {
    // Installed beside an active build, not the first one a visit installs.
    const offerIfWaiting = () => {
      if (registration.waiting && registration.active) offerUpdate(registration);
    };
    registration.addEventListener('updatefound', () => {
      registration.installing?.addEventListener('statechange', offerIfWaiting);
    });
    offerIfWaiting();
    // A window the worker does not control, which it cannot navigate.
    navigator.serviceWorker.addEventListener('message', (event) => {
      if (event.data?.type === 'reload') location.reload();
    });
    navigator.serviceWorker.startMessages();
    setInterval(() => registration.update().catch(() => {}), kUpdateCheckMs);
  }

  // While the program runs the offer takes the help's place (the picture's
  // description keeps it for screen readers); after an end or a failure it
  // follows the message. It never takes the keyboard from the picture.
  function offerUpdate(registration) {
    if (!update) {
      const take = document.createElement('button');
      take.type = 'button';
      take.textContent = text('update.reload');
      // Sent to whichever build waits at the press; none waits once another
      // window has taken it, or where it took over on its own.
      take.addEventListener('click', () => {
        if (registration.waiting) registration.waiting.postMessage({ type: kTakeOver });
        else location.reload();
      });
      update = document.createElement('span');
      update.className = 'update';
      update.append(text('update.ready'), ' ', take);
    }
    if (update.isConnected) return;
    if (running) line.replaceChildren(update);
    else line.append(' ', update);
  }

  function hear(message) {
    const data = message.data;
    if (!running) return;
    switch (data.type) {
      case 'pass':
        // Out of sight, the program waits at its event pass until the page
        // is shown again: no frame, no CPU.
        if (outOfSight) {
          passHeld = true;
        } else {
          pass();
        }
        break;
      case 'frame':
        show(data.frame);
        keepOffline();
        break;
      case 'ended':
        stop(text('message.ended'));
        break;
      case 'failed':
        // The worker says why where it knows (loading, or stopped), then
        // the detail; the program's own diagnostics are English, as it wrote them.
        fail(data.reason ? `${text(data.reason)} (${data.what})` : data.what);
        break;
    }
  }

  function send(event) {
    if (running) tell(event);
  }

  // Typed characters as the browser reports the key (so layouts and the
  // keypad work), one UTF-16 code unit at a time; Escape types 27. Keys that
  // type nothing, and shortcuts, are left to the browser.
  picture.addEventListener('keydown', (event) => {
    let typed;
    if (event.key === 'Escape') {
      typed = '\x1b';
    } else if ([...event.key].length === 1 && !event.isComposing &&
               (!(event.ctrlKey || event.metaKey) || event.getModifierState('AltGraph'))) {
      typed = event.key;
    } else {
      return;
    }
    // The program's keys do not also scroll the page or search it.
    event.preventDefault();
    for (let i = 0; i < typed.length; ++i) send({ type: 'key', code: typed.charCodeAt(i) });
  });

  // Every movement, not only the last of those the browser gathered for one
  // display frame, as a share of the picture's width and height.
  picture.addEventListener('pointermove', (event) => {
    const box = picture.getBoundingClientRect();
    const gathered = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    for (const move of gathered.length > 0 ? gathered : [event]) {
      send({ type: 'move', x: (move.clientX - box.left) / box.width, y: (move.clientY - box.top) / box.height,
             buttons: move.buttons, shiftKey: move.shiftKey, ctrlKey: move.ctrlKey, altKey: move.altKey });
    }
  });

  // The buttons of a touch screen type their keys, as the keyboard does. A
  // press leaves the keyboard with the picture, for a tablet that has one.
  for (const control of controls) {
    control.addEventListener('pointerdown', (event) => event.preventDefault());
    control.addEventListener('mousedown', (event) => event.preventDefault());
    control.addEventListener('click', () => send({ type: 'key', code: control.dataset.key.charCodeAt(0) }));
  }

  // As on the desktop, a double-click gives Click for its first press and
  // DblClick for its second. Firefox makes two single clicks of a double tap
  // and no double-click: there a tap soon after one near it is the second.
  const kDoubleTapMs = 500;
  const kDoubleTapSlop = 24; // CSS pixels
  let pointerType = 'mouse';
  let lastTap = null;
  picture.addEventListener('pointerdown', (event) => { pointerType = event.pointerType; });
  function isSecondTap(event) {
    const tap = { at: event.timeStamp, x: event.clientX, y: event.clientY };
    const first = lastTap;
    lastTap = pointerType === 'touch' ? tap : null;
    if (!first || !lastTap) return false;
    lastTap = null;
    return tap.at - first.at <= kDoubleTapMs &&
           Math.abs(tap.x - first.x) <= kDoubleTapSlop && Math.abs(tap.y - first.y) <= kDoubleTapSlop;
  }
  picture.addEventListener('click', (event) => {
    if (event.button !== 0 || event.detail === 2) return;
    send({ type: isSecondTap(event) ? 'dblclick' : 'click' });
  });
  picture.addEventListener('dblclick', (event) => {
    if (event.button === 0) send({ type: 'dblclick' });
  });

  // Turning the device, resizing the window, a zoom or a move to another
  // screen: the page is fitted again and the last frame drawn at the new
  // scale at once, whatever the program is doing. Browsers report a change
  // of the ratio as a change of the resolution media feature, some only as a
  // resize; a tablet that gains or loses a mouse changes the pointer.
  function refit() {
    size = drovaneFit();
    draw();
  }

  function watchResolution() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      refit();
      watchResolution();
    }, { once: true });
  }
  watchResolution();
  addEventListener('resize', refit);
  matchMedia('(hover: none) and (pointer: coarse)').addEventListener('change', refit);

  // A page of its own has the keyboard from the start. In another page's
  // frame the host's user gives it: a click or a tap on the picture, or Tab.
  if (!framed) picture.focus();
  tell({ type: 'start', hidden: outOfSight });
  code.then((module) => send({ type: 'code', module }), (error) => running && cannotLoad(error.message || error));
})();
