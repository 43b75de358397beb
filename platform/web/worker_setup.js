// The worker's end of the page (placed before Emscripten's loader): the page
// sends "start" once it is ready, "code" with the compiled WebAssembly
// module, input events, "passed" in answer to each event pass, and "hidden"
// and "shown" as it goes out of sight and comes back; the program starts
// once both the page and the module are ready.

/** The worker's state, shared with page_bridge.js. */
var drovanePage = {
  // The page is out of sight: a break in a count waits until it is shown.
  hidden: false,
  // Resumes the count in its break, and whether it waits for "shown".
  resumeCount: null,
  countWaits: false,
  // Input from the page, oldest first, until an event pass takes it.
  events: [],
  // Resumes the program in its event pass, while the worker waits for the page.
  resume: null,
  pictures: [],
  surface: null,
  pageReady: false,
  moduleReady: false,
  // The compiled code from the page, and what instantiates it once the
  // loader asks.
  code: null,
  instantiate: null,
};

Module['noInitialRun'] = true;

// The program's code comes compiled from the page, which fetched it while
// this worker started; it is instantiated here as soon as both are ready.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  drovanePage.instantiate = function (module) {
    WebAssembly.instantiate(module, imports).then(function (instance) {
      receiveInstance(instance, module);
    }, function (error) {
      abort(error.message || String(error));
    });
  };
  if (drovanePage.code) drovanePage.instantiate(drovanePage.code);
  return {};
};

// Resumes the program where it waits, as the worker's event loop calls
// back into it.
function drovaneResume(resume) {
  try {
    resume();
  } catch (e) {
    // How the program's end leaves the worker; anything else is a fault.
    if (e !== 'unwind') throw e;
  }
}

// A break in a long count: a turn of the worker's event loop, in which any
// message the page sent so far is handled, then on with the count, or, while
// the page is out of sight, a wait for "shown".
var drovaneBreak = new MessageChannel();
drovaneBreak.port1.onmessage = function () {
  if (drovanePage.hidden) {
    drovanePage.countWaits = true;
  } else {
    drovaneGoOnCounting();
  }
};
drovanePage.breakCount = function (resume) {
  drovanePage.resumeCount = resume;
  drovaneBreak.port2.postMessage(null);
};
function drovaneGoOnCounting() {
  var resume = drovanePage.resumeCount;
  drovanePage.resumeCount = null;
  drovanePage.countWaits = false;
  drovaneResume(resume);
}

function drovaneStart() {
  if (drovanePage.pageReady && drovanePage.moduleReady) {
    callMain([]);
  }
}

Module['onRuntimeInitialized'] = function () {
  drovanePage.moduleReady = true;
  drovaneStart();
};

Module['onAbort'] = function (what) {
  // The page says which in its reader's language: the catalogue's key.
  var reason = drovanePage.moduleReady ? 'message.programStopped' : 'message.loadFailed';
  postMessage({ type: 'failed', reason: reason, what: String(what) });
};

self.onmessage = function (message) {
  var data = message.data;
  if (data.type === 'start') {
    drovanePage.hidden = data.hidden;
    drovanePage.pageReady = true;
    drovaneStart();
  } else if (data.type === 'code') {
    drovanePage.code = data.module;
    if (drovanePage.instantiate) drovanePage.instantiate(data.module);
  } else if (data.type === 'passed') {
    // Every event the page sent before this answer is queued: the pass goes on.
    var resume = drovanePage.resume;
    drovanePage.resume = null;
    if (resume) drovaneResume(resume);
  } else if (data.type === 'hidden') {
    drovanePage.hidden = true;
  } else if (data.type === 'shown') {
    drovanePage.hidden = false;
    if (drovanePage.countWaits) drovaneGoOnCounting();
  } else {
    drovanePage.events.push(data);
  }
};
