// The worker's end of the page (placed before Emscripten's loader): the page
// sends "start" with its device pixel ratio, input events, and "passed" in
// answer to each event pass; the program starts once both the page and the
// WebAssembly module are ready.

/** The worker's state, shared with page_bridge.js. */
var drovanePage = {
  ratio: 1,
  // Input from the page, oldest first, until an event pass takes it.
  events: [],
  // Resumes the program in its event pass, while the worker waits for the page.
  resume: null,
  pictures: [],
  surface: null,
  pageReady: false,
  moduleReady: false,
};

Module['noInitialRun'] = true;

// Loads the program's code, saying which file failed and how: Emscripten's
// own loader would retry and report only the last, empty, attempt.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  fetch('drovane.wasm')
    .then(function (response) {
      if (!response.ok) throw new Error('drovane.wasm: ' + response.status + ' ' + response.statusText);
      // Compiled as it arrives where the host names its type.
      if ((response.headers.get('Content-Type') || '').split(';')[0].trim() === 'application/wasm') {
        return WebAssembly.instantiateStreaming(response, imports);
      }
      return response.arrayBuffer().then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports);
      });
    })
    .then(function (result) {
      receiveInstance(result.instance, result.module);
    }, function (error) {
      abort(error.message || String(error));
    });
  return {};
};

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
  var doing = drovanePage.moduleReady ? 'the program stopped' : 'the program could not be loaded';
  postMessage({ type: 'failed', what: doing + ' (' + what + ')' });
};

self.onmessage = function (message) {
  var data = message.data;
  if (data.type === 'start') {
    drovanePage.ratio = data.ratio;
    drovanePage.pageReady = true;
    drovaneStart();
  } else if (data.type === 'passed') {
    // Every event the page sent before this answer is queued: the pass goes on.
    var resume = drovanePage.resume;
    drovanePage.resume = null;
    if (resume) {
      try {
        resume();
      } catch (e) {
        // How the program's end leaves the worker; anything else is a fault.
        if (e !== 'unwind') throw e;
      }
    }
  } else {
    drovanePage.events.push(data);
  }
};
