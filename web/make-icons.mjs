// Draws the site's icons (a shop front under a striped awning) as PNG files,
// with node alone: `node web/make-icons.mjs OUT_DIR` writes icon-192.png,
// icon-512.png and favicon.ico. The picture keeps to the middle 80 %, so a launcher that cuts
// the icon to a circle or a rounded square loses none of it.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const kBackground = [0x1b, 0x22, 0x30];
const kWall = [0xf4, 0xee, 0xe2];
const kRed = [0xe9, 0x4f, 0x37];
const kWhite = [0xff, 0xff, 0xff];
const kDark = [0x2c, 0x3a, 0x52];
const kGold = [0xff, 0xd2, 0x7a];

/// The colour at (x, y), both in 0..1 across the icon.
function colourAt(x, y) {
  const inBox = (x0, y0, x1, y1) => x >= x0 && x <= x1 && y >= y0 && y <= y1;
  // The awning: six stripes whose lower edge is scalloped.
  if (inBox(0.18, 0.24, 0.82, 0.42)) {
    const stripe = Math.floor((x - 0.18) / (0.64 / 6));
    const mid = 0.18 + (stripe + 0.5) * (0.64 / 6);
    const edge = 0.38 + Math.sqrt(Math.max(0, (0.32 / 6) ** 2 - (x - mid) ** 2));
    if (y <= edge) return stripe % 2 ? kWhite : kRed;
  }
  if (inBox(0.22, 0.40, 0.78, 0.80)) {
    if (inBox(0.28, 0.50, 0.48, 0.66)) return kGold;  // the window, lit
    if (inBox(0.54, 0.50, 0.72, 0.80)) return kDark;  // the door
    return kWall;
  }
  if (inBox(0.16, 0.80, 0.84, 0.84)) return kDark;  // the step
  return kBackground;
}

function crcTable() {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
}
const kCrc = crcTable();
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = kCrc[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function png(size) {
  const samples = 4;  // per side, for smooth edges
  const rows = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; y++) {
    rows[y * (size * 3 + 1)] = 0;  // no filter
    for (let x = 0; x < size; x++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; sy++)
        for (let sx = 0; sx < samples; sx++) {
          const c = colourAt((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size);
          for (let i = 0; i < 3; i++) sum[i] += c[i];
        }
      for (let i = 0; i < 3; i++)
        rows[y * (size * 3 + 1) + 1 + x * 3 + i] = Math.round(sum[i] / (samples * samples));
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 9 })),
                        chunk('IEND', Buffer.alloc(0))]);
}

/// An .ico file holding one PNG picture (the form browsers ask for at /favicon.ico).
function ico(size) {
  const picture = png(size);
  const head = Buffer.alloc(22);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);  // an icon
  head.writeUInt16LE(1, 4);  // one picture
  head[6] = size;
  head[7] = size;
  head.writeUInt16LE(1, 10);  // colour planes
  head.writeUInt16LE(32, 12);  // bits per pixel
  head.writeUInt32LE(picture.length, 14);
  head.writeUInt32LE(22, 18);  // where the picture starts
  return Buffer.concat([head, picture]);
}

const out = process.argv[2] || '.';
for (const size of [192, 512]) writeFileSync(join(out, `icon-${size}.png`), png(size));
writeFileSync(join(out, 'favicon.ico'), ico(48));
