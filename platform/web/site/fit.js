// Fits the picture to the screen before the page is first drawn, and again
// when the window changes size or density (page.js calls drovaneFit then).
// Each frame pixel is a block of n x n whole device pixels. With a mouse, n
// is the device pixel ratio rounded half up, as on the desktop, so the
// browser's zoom enlarges the picture by whole pixels. On a touch screen n is
// as large as fits beside the caption and the buttons: under them where the
// screen is upright, with the buttons in a column beside the picture where it
// is wider than tall. The help line folds away where no room is left for it.
// Inside another page's frame (a course page's iframe), the frame's box is
// the whole room: the caption and the picture come first, at the largest n
// that fits, or scaled down whole where not even n = 1 fits; the buttons and
// the help line only where room is left.
// A button's key glyph or word wider than the button, in a narrow row of
// them, is made smaller until it fits, as soon as the parser has added it
// (after language.js has put the reader's words in) and at every fit.
// The sizes of the parts around the picture come from page.css.
'use strict';

var drovaneFit = (function () {
  const kPictureWidth = 253;
  const kPictureHeight = 282;
  const root = document.documentElement;
  const finger = matchMedia('(hover: none) and (pointer: coarse)');
  // The host page, not this one, decides the room and where the keyboard is.
  const framed = window.self !== window.top;
  root.classList.toggle('framed', framed);

  function cssPixels(name) {
    return parseFloat(getComputedStyle(root).getPropertyValue(name)) || 0;
  }

  // Whole frame pixels' blocks in `room` CSS pixels; a hair of slack for
  // rounding, so that a scale that fits exactly is taken.
  function blocksIn(room, length, ratio) {
    return Math.floor((room * ratio) / length + 1e-6);
  }

  // The picture at `scale` whole device pixels a frame pixel.
  function wholeBlocks(scale) {
    return { width: kPictureWidth * scale, height: kPictureHeight * scale, whole: true };
  }

  // The page's box: whether it is wider than tall, the gap between its
  // parts, and the room for the picture inside the margin, the window's frame
  // and its caption strip.
  function pageBox() {
    const width = root.clientWidth;
    const height = root.clientHeight;
    const edges = 2 * cssPixels('--margin') + 2 * cssPixels('--frame');
    return { sideways: width > height, gap: cssPixels('--gap'),
             room: { width: width - edges, height: height - edges - cssPixels('--caption-height') } };
  }

  // The CSS pixels left beside the picture where the box is wider than tall,
  // under it where it is not.
  function leftBy(picture, { sideways, room }, ratio) {
    return sideways ? room.width - picture.width / ratio : room.height - picture.height / ratio;
  }

  // No room for the help line in `left` CSS pixels.
  function noRoomForLine(left, { sideways, gap }) {
    return left < gap + cssPixels(sideways ? '--line-side-width' : '--line-height');
  }

  // The scale on a touch screen, and where the parts go.
  function fitToScreen(ratio) {
    const box = pageBox();
    const { room, gap } = box;
    if (box.sideways) {
      room.width -= gap + cssPixels('--side-width');
    } else {
      room.height -= gap + cssPixels('--button-height');
    }
    const picture = wholeBlocks(Math.max(1, Math.min(blocksIn(room.width, kPictureWidth, ratio),
                                                     blocksIn(room.height, kPictureHeight, ratio))));
    return { picture, sideways: box.sideways, folded: noRoomForLine(leftBy(picture, box, ratio), box), buttons: true };
  }

  // In a frame: the largest whole scale at which the caption and the picture
  // fit; the whole picture scaled down where not even 1 does (the one case
  // where a frame pixel is no whole block). What room is left goes to the
  // buttons (on a touch screen), then to the help line.
  function fitToFrame(ratio) {
    const box = pageBox();
    const { room, gap } = box;
    const scale = Math.min(blocksIn(room.width, kPictureWidth, ratio), blocksIn(room.height, kPictureHeight, ratio));
    let picture = wholeBlocks(scale);
    if (scale < 1) {
      const shrink = Math.max(0, Math.min((room.width * ratio) / kPictureWidth, (room.height * ratio) / kPictureHeight));
      picture = { width: Math.max(1, Math.floor(kPictureWidth * shrink)),
                  height: Math.max(1, Math.floor(kPictureHeight * shrink)), whole: false };
    }
    let left = leftBy(picture, box, ratio);
    const buttonRoom = gap + cssPixels(box.sideways ? '--side-width' : '--button-height');
    const buttons = finger.matches && left >= buttonRoom;
    if (buttons) left -= buttonRoom;
    return { picture, sideways: box.sideways, folded: noRoomForLine(left, box), buttons };
  }

  // In a frame, once the page's parts are there: what the room left too
  // little space for after all (a help line that wraps more than thought)
  // folds away, the help line first, then the buttons, so that the frame
  // never scrolls; and the picture moves by less than a device pixel onto
  // whole ones, where centring put it between two, which would blur the
  // blocks.
  function settleInFrame(ratio) {
    root.style.setProperty('--nudge-x', '0px');
    root.style.setProperty('--nudge-y', '0px');
    const overflows = () => root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight;
    for (const fold of ['folded', 'no-buttons']) {
      if (overflows()) root.classList.add(fold);
    }
    const box = document.getElementById('picture').getBoundingClientRect();
    const nudge = (at) => `${(Math.round(at * ratio) - at * ratio) / ratio}px`;
    root.style.setProperty('--nudge-x', nudge(box.left));
    root.style.setProperty('--nudge-y', nudge(box.top));
  }

  // The smallest a button's glyph or word is made, in CSS pixels.
  const kSmallestFont = 8;
  // Each button's glyph and word at their own size, and smaller where that
  // is wider than the button inside its padding.
  function fitButtonWords() {
    for (const button of document.querySelectorAll('#controls button')) {
      const style = getComputedStyle(button);
      const room = button.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      for (const part of button.children) {
        part.style.removeProperty('font-size');
        const width = part.scrollWidth;
        if (room <= 0 || width <= room) continue;
        const size = parseFloat(getComputedStyle(part).fontSize);
        part.style.setProperty('font-size', `${Math.max(kSmallestFont, Math.floor((size * room * 2) / width) / 2)}px`);
      }
    }
  }

  // Lays the page out for the screen as it is now; the picture's size in
  // device pixels, and whether each frame pixel is a whole block.
  function fit() {
    const ratio = devicePixelRatio || 1;
    const desktop = () => ({ picture: wholeBlocks(Math.max(1, Math.floor(ratio + 0.5))), sideways: false,
                             folded: false, buttons: true });
    const { picture, sideways, folded, buttons } = framed ? fitToFrame(ratio)
      : finger.matches ? fitToScreen(ratio) : desktop();
    root.style.setProperty('--picture-width', `${picture.width / ratio}px`);
    root.style.setProperty('--picture-height', `${picture.height / ratio}px`);
    root.classList.toggle('sideways', sideways);
    root.classList.toggle('folded', folded);
    root.classList.toggle('no-buttons', !buttons);
    if (framed && document.getElementById('picture')) settleInFrame(ratio);
    fitButtonWords();
    return picture;
  }

  fit();
  // As the parser adds the buttons, before the page is first drawn: a
  // mutation observer's callback runs at the end of the parser's task.
  const parsing = new MutationObserver(fitButtonWords);
  parsing.observe(document, { childList: true, subtree: true });
  document.addEventListener('DOMContentLoaded', () => {
    parsing.disconnect();
    fitButtonWords();
  }, { once: true });
  return fit;
})();
