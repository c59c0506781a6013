// page_shell_test.mjs BUILD_WEB [ZIP]: the page around the game in Debian's Chromium, as
// a web player meets it. A phone plays a whole cycle with swipes, the on-screen buttons
// and its text field for the name; the loading bar moves; the page starts offline from
// the service worker's cache, and a new build replaces the old cache; a page opened as a
// file says how to serve it; the table is downloaded, loaded and reset; a damaged stored
// table is told in a player's words and the shipped level played; the itch.io zip plays.
// With VOKRA_SCREENS=DIR the new screens are kept there as PNG files.
import { execFileSync } from 'node:child_process';
import { get } from 'node:http';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, copyFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { checkList, expect, servePage, startBrowser, waitForFirstFrame } from './page_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildWeb = resolve(process.argv[2] || join(here, '../../build-web'));
const zip = process.argv[3] ? resolve(process.argv[3]) : '';
const screens = process.env.VOKRA_SCREENS ? resolve(process.env.VOKRA_SCREENS) : '';
const StateHighscores = 0, StateEnterName = 1, StatePlaying = 2, StateGameOver = 3;

const { check, failures } = checkList();
async function keep(page, name) {
    if (!screens) return;
    mkdirSync(screens, { recursive: true });
    await page.screenshot({ path: join(screens, name + '.png') });
}

const state = (page) => page.evaluate(() => Module._vokra_game_state());
const table = (page) => page.evaluate(() => UTF8ToString(Module._vokra_highscore_text()));
const status = (page) => page.evaluate(() => document.getElementById('status').textContent);
async function waitForState(page, wanted, timeout = 10000) {
    await page.waitForFunction((s) => Module._vokra_game_state() === s, wanted, { timeout });
}
// Until `test` (run in the page, may be async) holds; a page between two loads is asked again.
async function waitUntil(page, test, arg, what, timeout = 20000) {
    const end = Date.now() + timeout;
    while (!(await page.evaluate(test, arg).catch(() => false))) {
        if (Date.now() > end) throw new Error('timed out waiting for ' + what);
        await page.waitForTimeout(100);
    }
}
// Until the service worker controls the page and its build's cache is the only one.
async function waitForWorker(page) {
    await waitUntil(page, async () => navigator.serviceWorker.controller !== null && (await caches.keys()).length === 1,
        null, 'the service worker');
}
const cacheNames = (page) => page.evaluate(() => caches.keys());

// The shipped level's table as the game lists it ("SCORE NAME" lines).
function shippedTable() {
    const bytes = readFileSync(join(here, '../../res/SFeld.dat'));
    const at = 8 + 4 * bytes.readInt32LE(0) * bytes.readInt32LE(4);
    let text = '';
    for (let i = 0; i < 100; ++i) {
        const name = bytes.subarray(at + i * 24 + 4, at + i * 24 + 24);
        const end = name.indexOf(0);
        text += bytes.readInt32LE(at + i * 24) + ' ' + name.toString('latin1', 0, end < 0 ? 20 : end) + '\n';
    }
    return text;
}
// The shipped level with a table of low scores, so that any game's score enters it.
function lowTable() {
    const bytes = Buffer.from(readFileSync(join(here, '../../res/SFeld.dat')));
    const at = 8 + 4 * bytes.readInt32LE(0) * bytes.readInt32LE(4);
    for (let i = 0; i < 100; ++i) {
        bytes.writeInt32LE(200 - 2 * i, at + i * 24);
        bytes.fill(0, at + i * 24 + 4, at + i * 24 + 24);
        bytes.write('Platz ' + (i + 1), at + i * 24 + 4, 'latin1');
    }
    return bytes;
}

// The stored data file replaced by `bytes`, kept, and the page reloaded.
async function storeAndReload(page, bytes) {
    await page.evaluate((b) => new Promise((done) => {
        FS.writeFile('/save/SFeld.dat', new Uint8Array(b));
        Module.vokraKeepFiles(done);
    }), Array.from(bytes));
    await page.reload();
    await waitForFirstFrame(page);
}

// A swipe on the picture from its middle, as a phone's touch screen sends it.
async function swipe(cdp, box, dx, dy) {
    const x = box.x + box.width / 2, y = box.y + box.height / 2;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    for (let i = 1; i <= 6; ++i)
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + (dx * i) / 6, y: y + (dy * i) / 6 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const { server, url } = await servePage(buildWeb);
const browser = await startBrowser();
const work = mkdtempSync(join(tmpdir(), 'vokra-shell-'));
try {
    await check('a phone plays a whole cycle: Start, the name through the text field, swipes and the pad, Space', async () => {
        const context = await browser.newContext(phone);
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        await storeAndReload(page, lowTable());
        // Portrait: the picture fills the width at the top, the controls are below it.
        const picture = await page.locator('#screen').boundingBox();
        const pad = await page.locator('#touch .pad').boundingBox();
        expect(await page.isVisible('#touch .pad'), 'no on-screen pad on a touch screen');
        expect(Math.abs(picture.width - 390) <= 1 && picture.y <= 1, `picture at ${JSON.stringify(picture)}`);
        expect(pad.y >= picture.y + picture.height, 'the pad covers the picture in portrait');
        expect(!(await page.isVisible('#top')), 'the header takes the phone\'s room');
        await keep(page, 'web-phone-list');

        await page.evaluate(() => {
            window.vokraKeys = [];
            window.addEventListener('keydown', (e) => window.vokraKeys.push(e.code), true);
        });
        await page.tap('#touch-start');
        await waitForState(page, StateEnterName);
        expect(await page.evaluate(() => document.activeElement.id) === 'name-input', 'the name field has no focus');
        // The system keyboard replaces what the field offers with a new name.
        await page.evaluate(() => document.getElementById('name-input').select());
        await page.keyboard.insertText('Phone Ab1');
        await page.waitForFunction(() => UTF8ToString(Module._vokra_entered_name()) === 'Phone Ab1', null, { timeout: 5000 });
        await page.keyboard.press('Backspace'); // on the field: the game loses the letter too
        await page.waitForFunction(() => UTF8ToString(Module._vokra_entered_name()) === 'Phone Ab', null, { timeout: 5000 });
        await keep(page, 'web-phone-name');
        await page.tap('#name-entry button[type=submit]');
        await waitForState(page, StatePlaying);
        await page.waitForSelector('#name-entry', { state: 'hidden', timeout: 2000 }); // not during play

        const cdp = await context.newCDPSession(page);
        const box = await page.locator('#screen').boundingBox();
        const moves = [[120, 0], [0, 120], [-120, 0], [0, -120], [0, 120], [120, 0]];
        const until = Date.now() + 120000;
        for (let i = 0; (await state(page)) === StatePlaying && Date.now() < until; ++i) {
            if (i % 7 === 3) {
                // The pad's arrow, held for a while.
                const arrow = await page.locator('#touch .pad [data-key=ArrowLeft]').boundingBox();
                await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: arrow.x + 20, y: arrow.y + 20 }] });
                await page.waitForTimeout(300);
                await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
            } else {
                if (i === 4) await keep(page, 'web-phone-play');
                await swipe(cdp, box, ...moves[i % moves.length]);
                await page.waitForTimeout(250 + 60 * (i % 5));
            }
        }
        expect((await state(page)) === StateGameOver, 'not caught; state ' + (await state(page)));
        if (process.env.VOKRA_DEBUG) console.log('caught after', 120000 - (until - Date.now()), 'ms');
        const keys = await page.evaluate(() => window.vokraKeys);
        for (const code of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp'])
            expect(keys.includes(code), 'no ' + code + ' from the swipes and the pad: ' + keys.slice(0, 20));
        await keep(page, 'web-phone-over');
        await page.tap('#touch-space');
        await waitForState(page, StateHighscores);
        expect((await table(page)).split('\n').some((line) => / Phone Ab$/.test(line)),
            'the phone\'s score is not in the table:\n' + (await table(page)).split('\n').slice(0, 5).join('\n'));

        // The menu from its button; a tap on its item.
        await page.tap('#touch-menu');
        await page.waitForFunction(() => Module._vokra_menu_open() === 1, null, { timeout: 5000 });
        await page.tap('#touch-menu');
        await page.waitForFunction(() => Module._vokra_menu_open() === 0, null, { timeout: 5000 });

        // Landscape: the picture fills the screen's height, the controls at its sides.
        await page.setViewportSize({ width: 844, height: 390 });
        await page.waitForTimeout(200);
        const wide = await page.locator('#screen').boundingBox();
        const widePad = await page.locator('#touch .pad').boundingBox();
        const wideKeys = await page.locator('#touch .keys').boundingBox();
        expect(Math.abs(wide.height - 390) <= 1, `landscape picture ${JSON.stringify(wide)}`);
        expect(widePad.x + widePad.width <= wide.x + 1 && wideKeys.x >= wide.x + wide.width - 1,
            'the controls cover the picture in landscape');
        await keep(page, 'web-phone-landscape');
        // A square screen has no room beside the picture: the controls go over it.
        await page.setViewportSize({ width: 600, height: 560 });
        await page.waitForTimeout(200);
        expect((await page.evaluate(() => Module.vokraLayout)) === 'over', 'no translucent controls');
        await keep(page, 'web-square-over');
        expect(errors.length === 0, errors.join('\n'));
        await context.close();
    });

    await check('a desktop page: no touch controls, the picture 1:1 at 800 x 600, favicon, manifest, full screen and sound buttons', async () => {
        const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
        const page = await context.newPage();
        await page.goto(url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        expect(!(await page.isVisible('#touch .pad')), 'touch controls without a touch screen');
        const picture = await page.locator('#screen').boundingBox();
        expect(picture.width === 800 && picture.height === 600, `picture ${picture.width} x ${picture.height}`);
        expect(await page.isVisible('#fullscreen') && await page.isVisible('#mute'), 'no full-screen or sound button');
        const icon = await page.evaluate(() => document.querySelector('link[rel=icon]').href);
        expect((await fetch(icon)).ok, 'no favicon at ' + icon);
        const manifest = await (await fetch(url + 'manifest.webmanifest')).json();
        expect(manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && manifest.theme_color,
            'manifest ' + JSON.stringify(manifest));
        for (const size of ['192x192', '512x512']) {
            const entry = manifest.icons.find((i) => i.sizes === size);
            expect(entry && (await fetch(url + entry.src)).ok, 'no ' + size + ' icon');
        }
        expect(readFileSync(join(buildWeb, 'index.html'), 'utf8').includes('<noscript>'), 'no <noscript>');
        // Full screen from its button, the header folded away there, and back.
        await page.setViewportSize({ width: 1000, height: 800 });
        await page.waitForTimeout(100);
        expect(await page.isVisible('#top'), 'no header in a large window');
        await page.click('#fullscreen');
        await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null, { timeout: 5000 });
        await page.waitForFunction(() => document.body.classList.contains('folded'), null, { timeout: 5000 });
        await page.click('#fullscreen');
        await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 });
        await page.waitForSelector('#top', { state: 'visible', timeout: 5000 });
        // The sound switch silences the music that plays and is remembered.
        await page.click('#mute');
        expect(await page.evaluate(() => Module.vokraAudio.muted && Module.vokraAudio.output.gain.value === 0), 'not muted');
        await page.reload();
        await waitForFirstFrame(page);
        expect((await page.textContent('#mute')).includes('off'), 'the sound switch was forgotten');
        await page.click('#mute');
        await keep(page, 'web-desktop');
        await context.close();
    });

    // Twice: as sent plainly, and compressed, where the lengths the server gives are not
    // those of the bytes that arrive.
    for (const compressed of [false, true]) await check('the loading bar moves with the bytes of the game and its level' +
        (compressed ? ', sent compressed' : ''), async () => {
        const served = await servePage(buildWeb, compressed ? { compressed } : { plain: true });
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        // Compressed, the same files are a sixth as many bytes: a slower line keeps their
        // download as long as the plain one's, so that a slow machine sees the bar move too.
        await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20,
            downloadThroughput: compressed ? 250000 : 1500000, uploadThroughput: -1 });
        await page.goto(served.url + 'index.html?seed=7', { waitUntil: 'commit' });
        const seen = [];
        let kept = false;
        while (!(await page.evaluate(() => window.Module && Module.vokraFramesShown > 0).catch(() => false))) {
            const at = await page.evaluate(() => window.Module && [Module.vokraLoad.loaded, Module.vokraLoad.total,
                document.getElementById('loading-bar').value]).catch(() => null);
            if (at && (seen.length === 0 || at[0] !== seen[seen.length - 1][0])) seen.push(at);
            if (at && !kept && !compressed && at[0] > at[1] / 3) {
                await keep(page, 'web-loading');
                kept = true;
            }
            await page.waitForTimeout(100);
        }
        const between = seen.filter((s) => s[0] > 0 && s[0] < s[1]);
        expect(between.length >= 3, 'the bar moved only through ' + JSON.stringify(seen));
        for (let i = 1; i < seen.length; ++i) expect(seen[i][0] >= seen[i - 1][0], 'the bar went back');
        const last = await page.evaluate(() => [Module.vokraLoad.loaded, Module.vokraLoad.total]);
        const sizes = ['vokra.wasm', 'vokra.data'].map((f) => readFileSync(join(buildWeb, f)).length);
        expect(last[0] === sizes[0] + sizes[1] && last[1] === last[0], 'loaded ' + last + ', files ' + sizes);
        expect(!(await page.isVisible('#loading')), 'the bar stays after the game started');
        // Full only once every byte is in: never full early, never past its end.
        for (const s of seen)
            expect(s[0] <= s[1] && (s[0] === sizes[0] + sizes[1] || s[0] < s[1]), 'the bar at ' + s + ' for ' + sizes);
        await context.close();
        served.server.close();
    });

    // The build's precompressed copies beside each file (NAME.br, NAME.gz) are what a
    // server set up for the page sends: each must unpack to its file's very bytes, a
    // browser must get the one its Accept-Encoding takes, and Chromium takes brotli.
    await check('each of the page\'s files goes precompressed as the browser accepts it, unpacking to the same bytes', async () => {
        const names = readFileSync(join(buildWeb, 'page-files.txt'), 'utf8').split('\n')
            .filter((name) => name && !name.endsWith('.png'));
        const unpack = { br: brotliDecompressSync, gzip: gunzipSync, none: (bytes) => bytes };
        const cases = [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'],
            ['br;q=0.5', 'br'], ['', 'none'], ['identity', 'none']];
        for (const name of names) {
            const plain = readFileSync(join(buildWeb, name));
            for (const [accepted, wanted] of cases) {
                const { encoding, body } = await new Promise((done, fail) => {
                    get(url + name, { headers: { 'Accept-Encoding': accepted } }, (response) => {
                        const chunks = [];
                        response.on('data', (chunk) => chunks.push(chunk));
                        response.on('end', () => done({ encoding: response.headers['content-encoding'] || 'none',
                            body: Buffer.concat(chunks) }));
                    }).on('error', fail);
                });
                expect(encoding === wanted, `${name} for '${accepted}' came as ${encoding}, not ${wanted}`);
                expect(unpack[encoding](body).equals(plain), `${name} as ${encoding} is not the file's bytes`);
                if (wanted !== 'none') expect(body.length < plain.length, `${name} as ${encoding} is no smaller`);
            }
        }
        const served = await servePage(buildWeb);
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        const page = await context.newPage();
        await page.goto(served.url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        const sent = served.served.get('/vokra.wasm');
        const packed = readFileSync(join(buildWeb, 'vokra.wasm.br')).length;
        expect(sent === packed, `the game went as ${sent} bytes, its brotli copy has ${packed}`);
        await context.close();
        served.server.close();
    });

    await check('a page opened as a file says how to serve it', async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        const page = await context.newPage();
        await page.goto('file://' + join(buildWeb, 'index.html'));
        await page.waitForSelector('#notice', { state: 'visible', timeout: 5000 });
        const text = await page.textContent('#notice');
        expect(/python3 -m http\.server/.test(text), 'the message: ' + text);
        await keep(page, 'web-file');
        await context.close();
    });

    await check('a file that does not arrive is told on the page, with a way to try again', async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        const page = await context.newPage();
        await page.route('**/vokra.wasm', (route) => route.fulfill({ status: 404, body: '' }));
        await page.goto(url + 'index.html');
        await page.waitForSelector('#notice', { state: 'visible', timeout: 10000 });
        const text = await page.textContent('#notice');
        expect(/could not be loaded/.test(text) && /vokra\.wasm/.test(text) && /Try again/.test(text), 'the message: ' + text);
        await keep(page, 'web-load-failed');
        await context.close();
    });

    await check('after one visit the page starts offline from the service worker\'s cache', async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        const page = await context.newPage();
        await page.goto(url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        await waitForWorker(page);
        const names = await cacheNames(page);
        expect(names.length === 1 && /^vokra-[0-9a-f]{16}$/.test(names[0]), 'caches ' + names);
        await context.setOffline(true);
        await page.reload();
        await waitForFirstFrame(page);
        expect((await state(page)) === StateHighscores, 'the game did not start offline');
        await page.goto(url + '?seed=8'); // another address of the page, still offline
        await waitForFirstFrame(page);
        await context.setOffline(false);
        await context.close();
    });

    await check('a new build served replaces the old cache and the page says so', async () => {
        const site = join(work, 'site');
        mkdirSync(join(site, 'icons'), { recursive: true });
        for (const name of readFileSync(join(buildWeb, 'page-files.txt'), 'utf8').split('\n').filter(Boolean))
            copyFileSync(join(buildWeb, name), join(site, name));
        const served = await servePage(site);
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        const page = await context.newPage();
        await page.goto(served.url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        await waitForWorker(page);
        const before = await cacheNames(page);
        // The next build: another page, and the worker written for it.
        writeFileSync(join(site, 'index.html'),
            readFileSync(join(site, 'index.html'), 'utf8').replace('</body>', '<!-- the next build --></body>'));
        execFileSync('cmake', ['-DOUT=' + site, '-P', join(here, '../../web/page_files.cmake')]);
        await page.reload();
        await waitForFirstFrame(page);
        // The page asks at each visit; the browser may have asked just before, so ask again
        // until the new worker is in.
        await waitUntil(page, async (old) => {
            const names = await caches.keys();
            if (names.length === 1 && names[0] !== old) return true;
            const registration = await navigator.serviceWorker.getRegistration();
            if (registration && !registration.installing) await registration.update().catch(() => {});
            return false;
        }, before[0], 'the new build\'s cache', 60000); // the new worker fetches the whole build first
        // A game already shown offers the new version; a page still loading takes it at once.
        const next = () => page.evaluate(() => document.body.innerHTML.includes('the next build')).catch(() => false);
        const offered = () => page.evaluate(() => /new version/.test(document.getElementById('status').textContent)).catch(() => false);
        const until = Date.now() + 15000;
        while (!(await next()) && !(await offered()) && Date.now() < until) await page.waitForTimeout(100);
        if (await offered()) {
            await keep(page, 'web-new-version');
            await Promise.all([page.waitForEvent('load'), page.click('#status button')]);
        }
        await waitForFirstFrame(page);
        expect(await next(), 'the old page is still served');
        await context.close();
        served.server.close();
    });

    await check('the table is downloaded as SFeld.dat, a damaged file is refused, a table is loaded and reset', async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, acceptDownloads: true });
        const page = await context.newPage();
        page.on('dialog', (dialog) => dialog.accept());
        await page.goto(url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        await page.click('#table-button');
        await keep(page, 'web-table-menu');
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('#table-download')]);
        expect(download.suggestedFilename() === 'SFeld.dat', 'downloaded as ' + download.suggestedFilename());
        const saved = join(work, 'downloaded.dat');
        await download.saveAs(saved);
        const stored = await page.evaluate(() => Array.from(FS.readFile('/save/SFeld.dat')));
        expect(Buffer.from(stored).equals(readFileSync(saved)), 'the download is not the stored table');

        const bad = join(work, 'bad.dat');
        writeFileSync(bad, Buffer.alloc(1000, 7));
        await page.setInputFiles('#table-file', bad);
        await page.waitForFunction(() => /not a Vokra highscore table/.test(document.getElementById('status').textContent));
        expect(Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/save/SFeld.dat')))).equals(readFileSync(saved)),
            'a damaged file replaced the table');

        const low = join(work, 'low.dat');
        writeFileSync(low, lowTable());
        await Promise.all([page.waitForEvent('load'), page.setInputFiles('#table-file', low)]);
        await waitForFirstFrame(page);
        expect((await table(page)).split('\n')[0] === '200 Platz 1', 'the loaded table is not played');

        await page.click('#table-button');
        await Promise.all([page.waitForEvent('load'), page.click('#table-reset')]);
        await waitForFirstFrame(page);
        expect((await table(page)) === shippedTable(), 'not the shipped table after the reset');
        await context.close();
    });

    await check('a damaged stored table is told in a player\'s words, kept aside, and the shipped level played', async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        const page = await context.newPage();
        await page.goto(url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        await storeAndReload(page, Buffer.alloc(1000, 7));
        const text = await status(page);
        expect(/damaged/.test(text) && /shipped/.test(text), 'the message: ' + text);
        expect(!/\/save|map size|SFeld/.test(text), 'developer words on the page: ' + text);
        expect((await table(page)) === shippedTable(), 'not the shipped table');
        const files = await page.evaluate(() => [Array.from(FS.readFile('/save/SFeld.dat.damaged')),
            Array.from(FS.readFile('/save/SFeld.dat')), Array.from(FS.readFile('/level/SFeld.dat'))]);
        expect(Buffer.from(files[0]).equals(Buffer.alloc(1000, 7)), 'the damaged file was not kept');
        expect(Buffer.from(files[1]).equals(Buffer.from(files[2])), 'the stored table is not the shipped level');
        await keep(page, 'web-damaged');
        // The game plays on the level: a key starts the name, Enter the game.
        await page.keyboard.press('KeyW');
        await waitForState(page, StateEnterName);
        await page.keyboard.press('Enter');
        await waitForState(page, StatePlaying);
        await context.close();
    });

    await check('after Quit in the menu the page offers Play again', async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        const page = await context.newPage();
        await page.goto(url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        await page.keyboard.press('F10');
        await page.waitForFunction(() => Module._vokra_menu_open() === 1);
        await page.keyboard.press('KeyQ'); // Quit's shortcut, its first letter
        await page.waitForSelector('#status button', { timeout: 5000 });
        expect(/Play again/.test(await status(page)), 'the message: ' + (await status(page)));
        await keep(page, 'web-ended');
        await Promise.all([page.waitForEvent('load'), page.click('#status button')]);
        await waitForFirstFrame(page);
        expect((await state(page)) === StateHighscores, 'no new game');
        await context.close();
    });

    if (zip) {
        await check('the itch.io zip holds index.html at its root and plays when unpacked', async () => {
            const unpacked = join(work, 'zip');
            mkdirSync(unpacked);
            execFileSync('cmake', ['-E', 'tar', 'xf', zip], { cwd: unpacked });
            expect(existsSync(join(unpacked, 'index.html')), 'no index.html at the zip\'s root');
            const served = await servePage(unpacked);
            const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
            const page = await context.newPage();
            await page.goto(served.url + 'index.html');
            await waitForFirstFrame(page);
            expect((await state(page)) === StateHighscores, 'the game from the zip does not start');
            await context.close();
            served.server.close();
        });
    }
} finally {
    await browser.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
}
console.log(failures() === 0 ? 'page shell test: all passed' : `page shell test: ${failures()} failed`);
process.exit(failures() === 0 ? 0 : 1);
