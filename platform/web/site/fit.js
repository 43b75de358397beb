// Fits the picture to the screen before the page is first drawn, and again
// when the window changes size or density (page.js calls drovaneFit then).
// Each frame pixel is a block of n x n whole device pixels. With a mouse, n
// is the device pixel ratio rounded half up, as on the desktop, so the
// browser's zoom enlarges the picture by whole pixels. On a touch screen n is
// as large as fits beside the caption and the buttons: under them where the
// screen is upright, with the buttons in a column beside the picture where it
// is wider than tall. The help line folds away where no room is left for it.
// The sizes of the parts around the picture come from page.css.
'use strict';

var drovaneFit = (function () {
  const kPictureWidth = 253;
  const kPictureHeight = 282;
  const root = document.documentElement;
  const finger = matchMedia('(hover: none) and (pointer: coarse)');

  function cssPixels(name) {
    return parseFloat(getComputedStyle(root).getPropertyValue(name)) || 0;
  }

  // Whole frame pixels' blocks in `room` CSS pixels; a hair of slack for
  // rounding, so that a scale that fits exactly is taken.
  function blocksIn(room, length, ratio) {
    return Math.floor((room * ratio) / length + 1e-6);
  }

  // The scale on a touch screen, and where the parts go.
  function fitToScreen(ratio) {
    const width = root.clientWidth;
    const height = root.clientHeight;
    const sideways = width > height;
    const margin = cssPixels('--margin');
    const gap = cssPixels('--gap');
    // The window's frame and its caption strip.
    let roomWidth = width - 2 * margin - 2 * cssPixels('--frame');
    let roomHeight = height - 2 * margin - 2 * cssPixels('--frame') - cssPixels('--caption-height');
    if (sideways) {
      roomWidth -= gap + cssPixels('--side-width');
    } else {
      roomHeight -= gap + cssPixels('--button-height');
    }
    const scale = Math.max(1, Math.min(blocksIn(roomWidth, kPictureWidth, ratio),
                                       blocksIn(roomHeight, kPictureHeight, ratio)));
    const left = sideways ? roomWidth - (kPictureWidth * scale) / ratio : roomHeight - (kPictureHeight * scale) / ratio;
    const lineRoom = cssPixels(sideways ? '--line-side-width' : '--line-height');
    return { scale, sideways, folded: left < gap + lineRoom };
  }

  // Lays the page out for the screen as it is now; the scale, n.
  function fit() {
    const ratio = devicePixelRatio || 1;
    const { scale, sideways, folded } = finger.matches
      ? fitToScreen(ratio)
      : { scale: Math.max(1, Math.floor(ratio + 0.5)), sideways: false, folded: false };
    root.style.setProperty('--picture-width', `${(kPictureWidth * scale) / ratio}px`);
    root.style.setProperty('--picture-height', `${(kPictureHeight * scale) / ratio}px`);
    root.classList.toggle('sideways', sideways);
    root.classList.toggle('folded', folded);
    return scale;
  }

  fit();
  return fit;
})();
