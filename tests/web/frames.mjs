// The frame files, the ground truth of what the page may show: each holder's
// frames/assets/imageNN.bmp (a one-bit bitmap) decoded to black and white.
import { readFileSync } from 'node:fs';

export const kFrameWidth = 250;
export const kFrameHeight = 280;
export const kHolders = 36;
export const kFramesPerSet = 18;

// Holder `holder`'s frame as kFrameWidth x kFrameHeight bytes, row 0 at the
// top: 1 for black, 0 for white.
function decodeBitmap(bytes) {
  const dataAt = bytes.readUInt32LE(10);
  const headerSize = bytes.readUInt32LE(14);
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  const bitsPerPixel = bytes.readUInt16LE(28);
  if (width !== kFrameWidth || Math.abs(height) !== kFrameHeight || bitsPerPixel !== 1) {
    throw new Error(`not a ${kFrameWidth} x ${kFrameHeight} one-bit bitmap`);
  }
  // Palette entries are blue, green, red, reserved.
  const paletteAt = 14 + headerSize;
  const dark = [0, 1].map((i) => bytes[paletteAt + 4 * i] + bytes[paletteAt + 4 * i + 1] + bytes[paletteAt + 4 * i + 2] < 384);
  const stride = Math.ceil(width / 32) * 4;
  const pixels = Buffer.alloc(width * kFrameHeight);
  for (let row = 0; row < kFrameHeight; ++row) {
    const y = height > 0 ? kFrameHeight - 1 - row : row; // bottom-up unless the height is negative
    for (let x = 0; x < width; ++x) {
      const bit = (bytes[dataAt + row * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
      pixels[y * width + x] = dark[bit] ? 1 : 0;
    }
  }
  return pixels;
}

export function loadFrames(assetDir) {
  const byPixels = new Map();
  for (let holder = 1; holder <= kHolders; ++holder) {
    const name = `image${String(holder).padStart(2, '0')}.bmp`;
    const pixels = decodeBitmap(readFileSync(`${assetDir}/${name}`));
    const key = pixels.toString('latin1');
    if (byPixels.has(key)) throw new Error(`${name} repeats an earlier frame`);
    byPixels.set(key, holder);
  }
  return byPixels;
}

// The holder `positions` further on in the same set, wrapping within it.
export function stepped(holder, positions) {
  const set = Math.floor((holder - 1) / kFramesPerSet);
  const position = ((((holder - 1) % kFramesPerSet) + (positions % kFramesPerSet)) + kFramesPerSet) % kFramesPerSet;
  return set * kFramesPerSet + position + 1;
}

// The holder at the same position in the other set.
export function otherSet(holder) {
  return holder > kFramesPerSet ? holder - kFramesPerSet : holder + kFramesPerSet;
}
