// The floor the page is measured against: one frame from a PNG on a canvas,
// and nothing else.
'use strict';
fetch('frame.png')
  .then((response) => response.blob())
  .then((blob) => createImageBitmap(blob))
  .then((frame) => document.getElementById('picture').getContext('2d').drawImage(frame, 0, 0));
