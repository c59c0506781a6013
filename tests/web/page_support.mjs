// What the browser tests and the speed measurement share: named checks, a static server
// for the built page on localhost, a world board serving it, Debian's Chromium started
// headless, and picture decoders.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, rmSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { inflateSync, gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.dat': 'application/octet-stream',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

// The encodings a request accepts (Accept-Encoding), by name; a zero weight refuses one.
export function acceptedEncodings(header) {
    const accepted = new Set();
    for (const part of String(header || '').split(',')) {
        const [name, ...options] = part.trim().toLowerCase().split(';');
        const weight = options.map((o) => o.trim()).find((o) => o.startsWith('q='));
        if (name && !(weight && Number(weight.slice(2)) === 0)) accepted.add(name);
    }
    return accepted;
}

// Checks that each say ok or FAIL (with the error) and let the next one run; `failures()`
// counts the failed ones. VOKRA_ONLY=TEXT runs only the checks whose names contain it.
export function checkList() {
    let failed = 0;
    async function check(name, body) {
        if (process.env.VOKRA_ONLY && !name.includes(process.env.VOKRA_ONLY)) return;
        try {
            await body();
            console.log('ok   ' + name);
        } catch (error) {
            failed++;
            console.log('FAIL ' + name + '\n     ' + String(error.stack || error).split('\n').join('\n     '));
        }
    }
    return { check, failures: () => failed };
}

export function expect(condition, message) {
    if (!condition) throw new Error(message);
}

// A suite of one check: runs `body(work, opened)` with a scratch folder named after
// `prefix`, says ok with what it returns or FAIL with the error, then closes what it put
// in `opened` (its `browser`, its `board`, and the HTTP servers in its `servers`), removes
// the folder and ends the process with the outcome.
export async function runAlone(prefix, body) {
    const work = mkdtempSync(join(tmpdir(), prefix));
    const opened = { servers: [] };
    let status = 1;
    try {
        console.log('ok   ' + await body(work, opened));
        status = 0;
    } catch (error) {
        console.log('FAIL ' + String(error.stack || error));
    } finally {
        if (opened.browser) await opened.browser.close();
        if (opened.board) opened.board.kill();
        for (const server of opened.servers) server.close();
        rmSync(work, { recursive: true, force: true });
    }
    process.exit(status);
}

// A port on 127.0.0.1 nothing listens on now: for a board that is down, or started later.
export function freePort() {
    return new Promise((done) => {
        const probe = createServer();
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => done(port));
        });
    });
}

// The world board (vokra-board) on 127.0.0.1 at `port` (any free one unless given), with
// a SQLite database and its state in `work`, taking runs without tickets, serving the
// browser build in `web` under /play/ when given, with `args` after its own; resolves to
// the process and its address once it listens.
export async function startBoard(program, work, level, { web = null, port = 0, args = [] } = {}) {
    const board = spawn(program, ['--listen', `127.0.0.1:${port}`, '--db', 'sqlite:' + join(work, 'board.db'),
        '--state', join(work, 'state'), '--level', level, '--allow-unticketed',
        ...(web ? ['--web', web] : []), ...args],
    { stdio: ['ignore', 'pipe', 'inherit'] });
    const base = await new Promise((resolve, reject) => {
        let out = '';
        board.stdout.on('data', (chunk) => {
            out += chunk;
            const m = /listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
            if (m) resolve(m[1]);
        });
        board.on('exit', () => reject(new Error('the board ended: ' + out)));
    });
    return { board, base };
}

// Serves `root` on 127.0.0.1 (VOKRA_WEB_PORT, or any free port); resolves to the server
// and its address. A file with a precompressed copy beside it (NAME.br, NAME.gz, as the
// build writes them) goes as that copy when the browser accepts its encoding, brotli
// first, as a site set up for the page sends it. With `compressed`, the game's files go
// gzip-compressed on the fly instead, as many other sites send them; with `plain`, every
// file goes as it is. Each answer has an ETag and a request that names it gets 304.
// `served` counts the bytes sent by file name.
export async function servePage(root, { compressed = false, plain = false } = {}) {
    const served = new Map();
    const server = createServer(async (request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
        const file = join(root, path === '/' ? 'index.html' : path);
        if (!file.startsWith(root)) {
            response.writeHead(403).end();
            return;
        }
        try {
            let body = await readFile(file);
            const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream' };
            const accepted = acceptedEncodings(request.headers['accept-encoding']);
            if (compressed && ['.wasm', '.data', '.js'].includes(extname(file))) {
                body = gzipSync(body);
                headers['Content-Encoding'] = 'gzip';
            } else if (!plain && !compressed) {
                for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
                    if (!accepted.has(encoding)) continue;
                    const packed = await readFile(file + suffix).catch(() => null);
                    if (!packed) continue;
                    body = packed;
                    headers['Content-Encoding'] = encoding;
                    break;
                }
                headers['Vary'] = 'Accept-Encoding';
            }
            // A validator, as file servers give one: the service worker asks again with it
            // and takes the copy the page's own download left in the browser's cache.
            const { size, mtimeMs } = await stat(file);
            headers['ETag'] = `"${size}-${Math.floor(mtimeMs)}-${headers['Content-Encoding'] || 'plain'}"`;
            if (request.headers['if-none-match'] === headers['ETag']) {
                response.writeHead(304, { ETag: headers['ETag'] }).end();
                return;
            }
            headers['Content-Length'] = body.length;
            served.set(path, (served.get(path) || 0) + body.length);
            response.writeHead(200, headers);
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    const port = Number(process.env.VOKRA_WEB_PORT || 0);
    await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
    return { server, url: `http://127.0.0.1:${server.address().port}/`, served };
}

// Debian's Chromium, headless; its sandbox cannot run as root, so only then without it.
export async function startBrowser() {
    const root = typeof process.getuid === 'function' && process.getuid() === 0;
    return chromium.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: root ? ['--no-sandbox'] : [],
    });
}

// Until the page has shown its first frame.
export async function waitForFirstFrame(page) {
    await page.waitForFunction(() => window.Module && Module.vokraFramesShown > 0, null, {
        timeout: 30000,
    });
}

// 8-bit RGB(A) PNG without interlace, as browsers write screenshots: { width, height, rgb }.
export function decodePng(bytes) {
    let at = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (at < bytes.length) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG depth or interlace');
            channels = { 2: 3, 6: 4 }[body[9]];
            if (!channels) throw new Error('unexpected PNG colour type ' + body[9]);
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? pixels[y * stride + x - channels] : 0;
            const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
            const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
            let value = line[x];
            if (filter === 1) value += a;
            else if (filter === 2) value += b;
            else if (filter === 3) value += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            pixels[y * stride + x] = value & 0xff;
        }
    }
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0; i < width * height; ++i) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
    return { width, height, rgb };
}

// A 24-bit BMP as the game's screenshots are: { width, height, rgb } top row first.
export function decodeBmp(bytes) {
    const offset = bytes.readUInt32LE(10);
    const width = bytes.readInt32LE(18);
    const rawHeight = bytes.readInt32LE(22);
    if (bytes.readUInt16LE(28) !== 24) throw new Error('unexpected BMP depth');
    const height = Math.abs(rawHeight);
    const stride = (width * 3 + 3) & ~3;
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; ++y) {
        const row = offset + (rawHeight > 0 ? height - 1 - y : y) * stride;
        for (let x = 0; x < width; ++x) {
            rgb[(y * width + x) * 3] = bytes[row + x * 3 + 2];
            rgb[(y * width + x) * 3 + 1] = bytes[row + x * 3 + 1];
            rgb[(y * width + x) * 3 + 2] = bytes[row + x * 3];
        }
    }
    return { width, height, rgb };
}
