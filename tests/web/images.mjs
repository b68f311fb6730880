// Pictures in and out of the browsers, with nothing but Node's own zlib: the desktop's BMPs read
// into RGBA, the browsers' PNG screenshots decoded, and the one comparison every web test rests
// on, an image found pixel for pixel inside a screenshot.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// A 24- or 32-bit uncompressed BMP, bottom-up or top-down, as {width, height, rgba}.
export function readBmp(file) {
    const d = fs.readFileSync(file);
    if (d.toString('latin1', 0, 2) !== 'BM') throw new Error(`${file}: not a BMP`);
    const offset = d.readUInt32LE(10);
    const width = d.readInt32LE(18);
    const rawHeight = d.readInt32LE(22);
    const bpp = d.readUInt16LE(28);
    const compression = d.readUInt32LE(30);
    if ((bpp !== 24 && bpp !== 32) || (compression !== 0 && compression !== 3))
        throw new Error(`${file}: ${bpp}-bit, compression ${compression}: not read here`);
    const height = Math.abs(rawHeight);
    const stride = Math.ceil((width * bpp) / 32) * 4;
    const rgba = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y) {
        const src = offset + (rawHeight > 0 ? height - 1 - y : y) * stride;
        for (let x = 0; x < width; ++x) {
            const s = src + (x * bpp) / 8;
            const t = (y * width + x) * 4;
            rgba[t] = d[s + 2];
            rgba[t + 1] = d[s + 1];
            rgba[t + 2] = d[s];
            rgba[t + 3] = 255;
        }
    }
    return { width, height, rgba };
}

// The desktop's fourteen images from `tintmeter-stimuli export DIR`, keyed by level name
// ("00" ... "60", and "100" for the reference).
export function readStimulusSet(dir) {
    const set = new Map();
    for (const name of fs.readdirSync(dir)) {
        const m = /^Image(\d+)\.bmp$/.exec(name);
        if (m) set.set(m[1], readBmp(path.join(dir, name)));
    }
    if (set.size !== 14) throw new Error(`${dir}: ${set.size} stimulus images, not 14`);
    return set;
}

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit, non-interlaced RGB or RGBA PNG (what both browsers write) as {width, height, rgba}.
export function decodePng(png) {
    if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
    let pos = 8, width, height, colourType;
    const idat = [];
    while (pos < png.length) {
        const len = png.readUInt32BE(pos);
        const type = png.toString('latin1', pos + 4, pos + 8);
        const body = png.subarray(pos + 8, pos + 8 + len);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            colourType = body[9];
            if (body[8] !== 8 || body[12] !== 0 || (colourType !== 2 && colourType !== 6))
                throw new Error(`PNG of depth ${body[8]}, colour type ${colourType}, interlace ${body[12]}: not read here`);
        } else if (type === 'IDAT') idat.push(body);
        pos += 12 + len;
    }
    const channels = colourType === 6 ? 4 : 3;
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const out = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const cur = y * stride, prev = cur - stride;
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? out[cur + i - channels] : 0;
            const b = y > 0 ? out[prev + i] : 0;
            const c = y > 0 && i >= channels ? out[prev + i - channels] : 0;
            let v = line[i];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) v += paeth(a, b, c);
            out[cur + i] = v & 0xff;
        }
    }
    if (channels === 4) return { width, height, rgba: out };
    const rgba = Buffer.alloc(width * height * 4, 255);
    for (let p = 0; p < width * height; ++p) out.copy(rgba, p * 4, p * 3, p * 3 + 3);
    return { width, height, rgba };
}

// Whether `image` lies in `shot` with its top-left pixel at (x, y), every pixel's colour equal
// (alpha left aside: a screenshot is opaque).
export function matchesAt(shot, image, x, y) {
    if (x < 0 || y < 0 || x + image.width > shot.width || y + image.height > shot.height) return false;
    for (let row = 0; row < image.height; ++row) {
        const s = ((y + row) * shot.width + x) * 4;
        const t = row * image.width * 4;
        for (let i = 0; i < image.width * 4; i += 4) {
            if (shot.rgba[s + i] !== image.rgba[t + i] || shot.rgba[s + i + 1] !== image.rgba[t + i + 1] ||
                shot.rgba[s + i + 2] !== image.rgba[t + i + 2])
                return false;
        }
    }
    return true;
}

// Where `image` lies in `shot`, pixel for pixel, searched around an expected top-left corner
// (the element's box in device pixels, which may be off by rounding); null where it is nowhere
// near. A resampled or shifted-by-a-fraction picture matches nowhere.
export function findImage(shot, image, near = { x: 0, y: 0 }, radius = 3) {
    for (let dy = -radius; dy <= radius; ++dy)
        for (let dx = -radius; dx <= radius; ++dx) {
            const x = Math.round(near.x) + dx, y = Math.round(near.y) + dy;
            if (matchesAt(shot, image, x, y)) return { x, y };
        }
    return null;
}

// Which of the images in `set` (a Map) lies at (x, y) in `shot`: its key, or null.
export function identify(shot, set, at) {
    for (const [key, image] of set) if (matchesAt(shot, image, at.x, at.y)) return key;
    return null;
}

// A PNG of the RGBA pixels, for a failing test to leave what it saw.
export function encodePng({ width, height, rgba }) {
    const raw = Buffer.alloc((width * 4 + 1) * height);
    for (let y = 0; y < height; ++y) rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
    const crcTable = Array.from({ length: 256 }, (_, n) => {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        return c >>> 0;
    });
    const crc = buf => {
        let c = 0xffffffff;
        for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (type, body) => {
        const head = Buffer.alloc(8);
        head.writeUInt32BE(body.length, 0);
        head.write(type, 4, 'latin1');
        const tail = Buffer.alloc(4);
        tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), body])), 0);
        return Buffer.concat([head, body, tail]);
    };
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(width, 0);
    ihdr.writeUInt32BE(height, 4);
    ihdr[8] = 8;
    ihdr[9] = 6;
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}
