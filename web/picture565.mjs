// node picture565.mjs IN.bmp OUT: a 24-bit uncompressed BMP as the page stores its
// pictures (platform/bitmap.h): "VOKRA565", width and height, then the 5-6-5 pixels the
// game would make of it (the top bits of each channel), row by row from the top. The
// page's download is brotli-compressed, and these bytes pack far tighter than a PNG.
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const bmp = readFileSync(input);
const fail = (why) => {
    console.error(`picture565: ${input}: ${why}`);
    process.exit(1);
};
if (bmp.length < 54 || bmp.toString('latin1', 0, 2) !== 'BM') fail('not a BMP file');
const offset = bmp.readUInt32LE(10);
const width = bmp.readInt32LE(18);
const rawHeight = bmp.readInt32LE(22);
if (bmp.readUInt16LE(28) !== 24 || bmp.readUInt32LE(30) !== 0) fail('only uncompressed 24-bit BMP is supported');
const height = Math.abs(rawHeight);
if (width <= 0 || width > 8192 || height === 0 || height > 8192) fail('size out of range');
const stride = (width * 3 + 3) & ~3;
if (offset + stride * height > bmp.length) fail('pixel data is cut short');
const out = Buffer.alloc(16 + width * height * 2);
out.write('VOKRA565', 0, 'latin1');
out.writeUInt32LE(width, 8);
out.writeUInt32LE(height, 12);
for (let y = 0; y < height; ++y) {
    const row = offset + (rawHeight > 0 ? height - 1 - y : y) * stride;
    for (let x = 0; x < width; ++x) {
        const b = bmp[row + 3 * x], g = bmp[row + 3 * x + 1], r = bmp[row + 3 * x + 2];
        out.writeUInt16LE(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3), 16 + 2 * (y * width + x));
    }
}
writeFileSync(output, out);
