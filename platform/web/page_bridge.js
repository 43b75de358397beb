// What the window services call in the worker (page_bridge.h): pictures and
// the picture surface on OffscreenCanvases, the event pass, a break in a long
// count, and the end.

mergeInto(LibraryManager.library, {
  drovane_picture_make: function (rgba, width, height) {
    try {
      var pixels = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4));
      var canvas = new OffscreenCanvas(width, height);
      canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
      return drovanePage.pictures.push(canvas.transferToImageBitmap()) - 1;
    } catch (e) {
      return -1;
    }
  },

  drovane_picture_release: function (picture) {
    drovanePage.pictures[picture].close();
    drovanePage.pictures[picture] = null;
  },

  drovane_surface_paint: function (picture, width, height) {
    var surface = drovanePage.surface;
    if (!surface || surface.width !== width || surface.height !== height) {
      surface = drovanePage.surface = new OffscreenCanvas(width, height);
    }
    var context = surface.getContext('2d', { alpha: false });
    var bitmap = drovanePage.pictures[picture];
    // The window's background, where no frame pixel lies.
    context.fillStyle = '#efefef';
    context.fillRect(0, 0, width, height);
    context.drawImage(bitmap, 0, 0);
    var frame = surface.transferToImageBitmap();
    postMessage({ type: 'frame', frame: frame }, [frame]);
  },

  drovane_event_pass__deps: ['$Asyncify'],
  drovane_event_pass: function () {
    // The page answers "passed" after every event it sent before (at once
    // while it is shown, once it is shown again while it is out of sight);
    // messages on one port arrive in order, so none is left for a later pass.
    Asyncify.handleSleep(function (wakeUp) {
      drovanePage.resume = wakeUp;
      postMessage({ type: 'pass' });
    });
  },

  drovane_page_break__deps: ['$Asyncify'],
  drovane_page_break: function () {
    Asyncify.handleSleep(function (wakeUp) {
      drovanePage.breakCount(wakeUp);
    });
  },

  drovane_next_event: function (event) {
    var next = drovanePage.events.shift();
    if (!next) return 0;
    var kinds = { key: 1, click: 2, dblclick: 3, move: 4 };
    HEAP32[event >> 2] = kinds[next.type] || 0;
    HEAP32[(event + 4) >> 2] = next.code || 0;
    HEAP32[(event + 8) >> 2] = next.buttons || 0;
    HEAP32[(event + 12) >> 2] = (next.shiftKey ? 1 : 0) | (next.ctrlKey ? 2 : 0) | (next.altKey ? 4 : 0);
    HEAPF64[(event + 16) >> 3] = next.x || 0;
    HEAPF64[(event + 24) >> 3] = next.y || 0;
    return 1;
  },

  drovane_page_end: function () {
    postMessage({ type: 'ended' });
    close();
    throw 'unwind';
  },

  drovane_page_fail: function (what) {
    postMessage({ type: 'failed', what: UTF8ToString(what) });
    close();
    throw 'unwind';
  },
});
