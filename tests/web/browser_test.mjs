// browser_test.mjs BUILD_WEB NATIVE_GAME: the browser version in Debian's Chromium. A
// player types a name, plays until caught and presses Space; the score enters the table
// kept in the browser's storage, and a reload finds it kept, even where the tab is closed
// at once after the game, before its write to the database has ended; another tab's write
// removes no run this one left in the world board's outbox. The page's keys stay the
// game's, sound waits for a key, the picture fits the window sharply, a damaged stored
// table is handled as natively, and a key-script run shows the very frame the native
// headless game writes as its screenshot.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, copyFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { checkList, expect, freePort, servePage, startBrowser, waitForFirstFrame, decodePng, decodeBmp } from './page_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildWeb = resolve(process.argv[2] || join(here, '../../build-web'));
const nativeGame = resolve(process.argv[3] || join(here, '../../build/vokra'));
const StatePlaying = 2, StateGameOver = 3, StateHighscores = 0, StateEnterName = 1;

const { check, failures } = checkList();

// The best entry of the shipped level's table, as "SCORE NAME".
function shippedFirstEntry() {
    const bytes = readFileSync(join(here, '../../res/SFeld.dat'));
    const at = 8 + 4 * bytes.readInt32LE(0) * bytes.readInt32LE(4);
    const name = bytes.subarray(at + 4, at + 24);
    const end = name.indexOf(0);
    return bytes.readInt32LE(at) + ' ' + name.toString('latin1', 0, end < 0 ? 20 : end);
}

const state = (page) => page.evaluate(() => Module._vokra_game_state());
const table = (page) => page.evaluate(() => UTF8ToString(Module._vokra_highscore_text()));
const framesShown = (page) => page.evaluate(() => Module.vokraFramesShown);
const filesKept = (page) => page.evaluate(() => Module.vokraFilesKept || 0);
async function waitForState(page, wanted, timeout = 10000) {
    await page.waitForFunction((s) => Module._vokra_game_state() === s, wanted, { timeout });
}
async function tap(page, key) {
    await page.keyboard.down(key);
    await page.waitForTimeout(60);
    await page.keyboard.up(key);
    await page.waitForTimeout(60);
}

// Steers with the arrow keys in a changing rhythm until the game is over (for two minutes
// at the most).
async function steerUntilCaught(page) {
    const arrows = ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp', 'ArrowDown', 'ArrowRight'];
    const until = Date.now() + 120000;
    for (let i = 0; (await state(page)) === StatePlaying && Date.now() < until; ++i) {
        await page.keyboard.down(arrows[i % arrows.length]);
        await page.waitForTimeout(300 + 70 * (i % 5));
        await page.keyboard.up(arrows[i % arrows.length]);
    }
    expect((await state(page)) === StateGameOver, 'not caught; state ' + (await state(page)));
}

// A new tab of `context` at `address`, once it shows its first frame.
async function openTab(context, address) {
    const tab = await context.newPage();
    await tab.goto(address);
    await waitForFirstFrame(tab);
    return tab;
}

// The stored data file replaced by `bytes` (a function run in the page), kept, reloaded.
async function storeAndReload(page, makeBytes) {
    const before = await filesKept(page);
    await page.evaluate(makeBytes);
    await page.evaluate(() => Module.vokraKeepFiles());
    await page.waitForFunction((n) => (Module.vokraFilesKept || 0) > n, before);
    await page.reload();
    await waitForFirstFrame(page);
}

const { server, url } = await servePage(buildWeb);
const browser = await startBrowser();
const work = mkdtempSync(join(tmpdir(), 'vokra-web-'));
try {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(url + 'index.html?seed=7');
    await waitForFirstFrame(page);

    await check('the page starts on the highscore table of the shipped level', async () => {
        expect((await state(page)) === StateHighscores, 'state ' + (await state(page)));
        const first = (await table(page)).split('\n')[0];
        expect(first === shippedFirstEntry(), 'first entry ' + first + ', shipped ' + shippedFirstEntry());
        const level = await page.evaluate(() => FS.stat('/level/SFeld.dat').mode & 0o222);
        expect(level === 0, 'the shipped level is writable');
    });

    // A stored table of low scores, so that any game's score enters it.
    await storeAndReload(page, () => {
        const bytes = FS.readFile('/save/SFeld.dat');
        const view = new DataView(bytes.buffer);
        const tableAt = 8 + 4 * view.getInt32(0, true) * view.getInt32(4, true);
        for (let i = 0; i < 100; ++i) {
            const at = tableAt + i * 24;
            view.setInt32(at, 200 - 2 * i, true);
            bytes.fill(0, at + 4, at + 24);
            const name = 'Platz ' + (i + 1);
            for (let c = 0; c < name.length; ++c) bytes[at + 4 + c] = name.charCodeAt(c);
        }
        FS.writeFile('/save/SFeld.dat', bytes);
    });

    // Headless Chromium lets any page sound; a desktop browser holds the sound back until
    // a gesture, as this does.
    await page.evaluate(() => Module.vokraAudio.context.suspend());

    await check('a table kept in the browser is read before the game starts', async () => {
        const first = (await table(page)).split('\n')[0];
        expect(first === '200 Platz 1', 'first entry ' + first);
    });

    await page.evaluate(() => {
        window.vokraPrevented = {};
        window.addEventListener('keydown', (e) => (window.vokraPrevented[e.code] = e.defaultPrevented));
    });

    await check('the first key press starts the sound; a name is typed with Shift and Backspace; Enter starts the game', async () => {
        await tap(page, 'KeyW');
        await waitForState(page, StateEnterName);
        const audio = await page.evaluate(() => Module.vokraAudio.context.state);
        expect(audio === 'running', 'the sound is ' + audio + ' after the first key press');
        await page.keyboard.down('Shift');
        await tap(page, 'KeyW');
        await page.keyboard.up('Shift');
        for (const key of ['KeyE', 'KeyB', 'KeyX', 'Backspace']) await tap(page, key);
        await tap(page, 'Enter');
        await waitForState(page, StatePlaying);
    });

    await check('Escape does nothing on a page; F10 opens the menu, F10 or a click beside it closes it', async () => {
        await tap(page, 'Escape');
        const shown = await framesShown(page);
        await page.waitForTimeout(200);
        expect((await framesShown(page)) > shown, 'no frames after Escape');
        expect([StatePlaying, StateGameOver].includes(await state(page)), 'state after Escape');
        await tap(page, 'F10');
        expect((await page.evaluate(() => Module._vokra_menu_open())) === 1, 'menu not open');
        await tap(page, 'F10');
        expect((await page.evaluate(() => Module._vokra_menu_open())) === 0, 'menu not closed');
        // A click beside the menu's panel closes it too.
        await tap(page, 'F10');
        const box = await page.locator('#screen').boundingBox();
        await page.mouse.click(box.x + box.width * 0.05, box.y + box.height * 0.05);
        await page.waitForTimeout(100);
        expect((await page.evaluate(() => Module._vokra_menu_open())) === 0, 'a click did not close the menu');
    });

    await check('the sounds are decoded and the start music plays', async () => {
        const audio = await page.evaluate(() => [
            Module.vokraAudio.clips.filter((clip) => clip instanceof AudioBuffer).length,
            Module.vokraAudio.started]);
        expect(audio[0] >= 2, 'only ' + audio[0] + ' clips decoded, the game has 2');
        expect(audio[1] >= 1, 'no clip was started');
    });

    await check('a clip sounds once, through its own volume and then the sound switch', async () => {
        // The nodes a clip is wired through, seen by watching every connect while it starts.
        const wiring = await page.evaluate(() => {
            const audio = Module.vokraAudio;
            const handle = audio.clips.findIndex((clip) => clip instanceof AudioBuffer);
            const seen = [];
            const connect = AudioNode.prototype.connect;
            AudioNode.prototype.connect = function (to, ...rest) {
                seen.push([this, to]);
                return connect.call(this, to, ...rest);
            };
            try {
                audio.play(handle);
            } finally {
                AudioNode.prototype.connect = connect;
            }
            const name = (node) =>
                node === audio.context.destination ? 'speakers'
                : node === audio.output ? 'switch'
                : node === audio.levels[handle] ? 'volume'
                : node === audio.playing[handle] ? 'clip' : 'other';
            const wires = seen.map((edge) => name(edge[0]) + ' > ' + name(edge[1])).join(', ');
            audio.stop(handle);
            return wires;
        });
        expect(wiring === 'clip > volume, volume > switch', 'the clip is wired ' + wiring);
    });

    await check('the player is caught while steering with the arrow keys', () => steerUntilCaught(page));

    let keptBeforeSpace = 0;
    await check('arrow keys, Space and Backspace neither scroll nor navigate the page', async () => {
        keptBeforeSpace = await filesKept(page);
        await tap(page, 'Space');
        const prevented = await page.evaluate(() => window.vokraPrevented);
        for (const code of ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'Backspace', 'F10'])
            expect(prevented[code] === true, code + ' reached the page');
        expect(prevented.Escape === false, 'Escape was taken from the browser');
        expect((await page.evaluate(() => window.scrollY)) === 0, 'the page scrolled');
        expect(page.url().includes('seed=7'), 'the page navigated to ' + page.url());
    });

    await check('Space after being caught enters the score in the table and keeps it', async () => {
        await waitForState(page, StateHighscores);
        await page.waitForFunction((n) => (Module.vokraFilesKept || 0) > n, keptBeforeSpace);
        const entries = (await table(page)).split('\n');
        expect(entries.some((line) => / Web$/.test(line)), 'no entry for Web:\n' + entries.slice(0, 8).join('\n'));
    });

    await check('a reload finds the table kept', async () => {
        await page.reload();
        await waitForFirstFrame(page);
        expect((await table(page)).split('\n').some((line) => / Web$/.test(line)), 'the entry is gone');
    });

    await check('the settings screen\'s changes are kept in the browser and read again after a reload', async () => {
        const settingsText = () => page.evaluate(() =>
            FS.analyzePath('/save/settings.ini').exists ? FS.readFile('/save/settings.ini', { encoding: 'utf8' }) : '');
        // The menu's Settings (its shortcut S), two rows down to the look, Enter changes it;
        // F10 goes back to the menu and closes it (a page has no Escape).
        const kept = await filesKept(page);
        for (const key of ['F10', 'KeyS', 'ArrowDown', 'ArrowDown', 'Enter', 'F10', 'F10']) await tap(page, key);
        expect((await page.evaluate(() => Module._vokra_menu_open())) === 0, 'the menu stayed open');
        await page.waitForFunction((n) => (Module.vokraFilesKept || 0) > n, kept);
        expect(/\nlook = colour-blind\n/.test(await settingsText()), 'not kept:\n' + (await settingsText()));
        await page.reload();
        await waitForFirstFrame(page);
        expect(/\nlook = colour-blind\n/.test(await settingsText()), 'gone after the reload');
        // And back to the standard look, which the rest of the checks expect.
        const again = await filesKept(page);
        for (const key of ['F10', 'KeyS', 'ArrowDown', 'ArrowDown', 'Enter', 'F10', 'F10']) await tap(page, key);
        await page.waitForFunction((n) => (Module.vokraFilesKept || 0) > n, again);
        expect(/\nlook = standard\n/.test(await settingsText()), 'not set back:\n' + (await settingsText()));
    });

    await check('a damaged stored table is reported, kept aside, and the shipped level played', async () => {
        await storeAndReload(page, () => FS.writeFile('/save/SFeld.dat', new Uint8Array(1000).fill(7)));
        const status = await page.textContent('#status');
        expect(/damaged/.test(status), 'no message on the page: ' + status);
        expect((await table(page)).split('\n')[0] === shippedFirstEntry(), 'not the shipped table');
        expect((await page.evaluate(() => FS.readFile('/save/SFeld.dat.damaged').length)) === 1000, 'not kept aside');
        expect((await framesShown(page)) > 0, 'the game did not start');
    });

    await check('the menu\'s Quit ends the game on the page', async () => {
        await tap(page, 'F10');
        await tap(page, 'KeyQ'); // the item's shortcut, its first letter
        await page.waitForFunction(() => /ended/.test(document.getElementById('status').textContent));
    });

    await check('the picture fits the window, letterboxed, drawn at the whole multiple at least as large', async () => {
        for (const [width, height] of [[1700, 1400], [1000, 800], [640, 560]]) {
            await page.setViewportSize({ width, height });
            await page.waitForTimeout(100);
            const fit = await page.evaluate(() => {
                const screen = document.getElementById('screen');
                const stage = document.getElementById('stage');
                return [screen.width, screen.height, screen.getBoundingClientRect().width,
                    screen.getBoundingClientRect().height, stage.clientWidth, stage.clientHeight];
            });
            const scale = Math.min(fit[4] / 800, fit[5] / 600);
            const whole = Math.max(1, Math.ceil(scale - 1e-9));
            expect(fit[0] === 800 * whole && fit[1] === 600 * whole, `${width}x${height}: canvas ${fit[0]}x${fit[1]}`);
            expect(Math.abs(fit[2] - Math.floor(800 * scale)) <= 1 && Math.abs(fit[3] - Math.floor(600 * scale)) <= 1,
                `${width}x${height}: shown ${fit[2]}x${fit[3]} in ${fit[4]}x${fit[5]}`);
        }
    });

    await check('a game pad in the browser\'s standard layout opens the menu with Back', async () => {
        const padContext = await browser.newContext({ viewport: { width: 1000, height: 800 } });
        // A pad as the Gamepad API shows one; the page script can press its buttons.
        await padContext.addInitScript(() => {
            const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
            const pad = { id: 'Test pad', index: 0, connected: true, mapping: 'standard',
                timestamp: 0, axes: [0, 0, 0, 0], buttons };
            navigator.getGamepads = () => [pad];
            window.vokraTestPad = pad;
        });
        const padPage = await openTab(padContext, url + 'index.html?seed=7');
        const press = (index, down) => padPage.evaluate(([i, d]) => {
            window.vokraTestPad.buttons[i] = { pressed: d, value: d ? 1 : 0 };
        }, [index, down]);
        await press(8, true);
        await padPage.waitForFunction(() => Module._vokra_menu_open() === 1, null, { timeout: 5000 });
        await press(8, false);
        await padPage.waitForTimeout(100);
        await press(8, true);
        await padPage.waitForFunction(() => Module._vokra_menu_open() === 0, null, { timeout: 5000 });
        await padContext.close();
    });

    await check('on a high-density screen the picture is drawn in device pixels', async () => {
        const dense = await browser.newContext({ viewport: { width: 900, height: 800 }, deviceScaleFactor: 2 });
        const densePage = await openTab(dense, url + 'index.html?seed=7');
        const measure = () => densePage.evaluate(() => {
            const stage = document.getElementById('stage');
            return [document.getElementById('screen').width, stage.clientWidth, stage.clientHeight];
        });
        // A canvas drawn by a worker takes its new size with the worker's next picture.
        let fit = await measure();
        for (let tries = 0; tries < 50 && fit[0] !== 800 * Math.ceil(Math.min((2 * fit[1]) / 800, (2 * fit[2]) / 600) - 1e-9); ++tries) {
            await densePage.waitForTimeout(100);
            fit = await measure();
        }
        const scale = Math.min((2 * fit[1]) / 800, (2 * fit[2]) / 600);
        expect(fit[0] === 800 * Math.ceil(scale - 1e-9), `canvas ${fit[0]} wide for ${scale.toFixed(2)} x`);
        await dense.close();
    });

    await check('no script errors on the page', async () => {
        expect(errors.length === 0, errors.join('\n'));
    });
    await context.close();

    await check('a key-script run shows the frame the native headless game writes, at 1x and sharp at 2x', async () => {
        const frames = 400, seed = 7;
        const keys = readFileSync(join(here, 'cycle.keys'), 'utf8');
        copyFileSync(join(here, '../../res/SFeld.dat'), join(work, 'SFeld.dat'));
        execFileSync(nativeGame, ['--headless', '--mute', '--seed', String(seed), '--frames', String(frames),
            '--keys', join(here, 'cycle.keys'), '--data', join(work, 'SFeld.dat'),
            '--screenshot', join(work, 'native.bmp')]);
        const native = decodeBmp(readFileSync(join(work, 'native.bmp')));

        const shotContext = await browser.newContext({ viewport: { width: 800, height: 900 }, deviceScaleFactor: 1 });
        const shotPage = await shotContext.newPage();
        const query = new URLSearchParams({ seed: String(seed), frames: String(frames), keys });
        await shotPage.goto(url + 'index.html?' + query.toString());
        await shotPage.waitForFunction(() => /ended/.test(document.getElementById('status').textContent),
            null, { timeout: 60000 });
        expect((await state(shotPage)) === StatePlaying, 'not the play screen');
        const png = await shotPage.locator('#screen').screenshot({ path: join(buildWeb, 'play-screen.png') });
        const shown = decodePng(png);
        expect(shown.width === 800 && shown.height === 600, `screenshot ${shown.width}x${shown.height}`);
        let differing = 0;
        for (let i = 0; i < native.rgb.length; i += 3)
            if (native.rgb[i] !== shown.rgb[i] || native.rgb[i + 1] !== shown.rgb[i + 1] || native.rgb[i + 2] !== shown.rgb[i + 2])
                ++differing;
        expect(differing === 0, `${differing} of 480000 pixels differ from the native screenshot`);

        // Twice as large, every frame pixel is a sharp 2 x 2 block of the same colour.
        await shotPage.setViewportSize({ width: 1600, height: 1400 });
        await shotPage.waitForTimeout(200);
        const large = decodePng(await shotPage.locator('#screen').screenshot());
        expect(large.width === 1600 && large.height === 1200, `screenshot ${large.width}x${large.height}`);
        differing = 0;
        for (let y = 0; y < 1200; ++y)
            for (let x = 0; x < 1600; ++x) {
                const a = (y * 1600 + x) * 3, b = ((y >> 1) * 800 + (x >> 1)) * 3;
                if (large.rgb[a] !== native.rgb[b] || large.rgb[a + 1] !== native.rgb[b + 1] || large.rgb[a + 2] !== native.rgb[b + 2])
                    ++differing;
            }
        expect(differing === 0, `${differing} of 1920000 pixels at twice the size differ`);
        await shotContext.close();
    });

    // In the page, as in the page's own save: a score entered into this tab's table, which
    // is then kept; resolves once it is in the browser's storage.
    function enterAndKeep([name, score, low]) {
        const bytes = FS.readFile('/save/SFeld.dat');
        const view = new DataView(bytes.buffer);
        const at = 8 + 4 * view.getInt32(0, true) * view.getInt32(4, true);
        const put = (i, s, n) => {
            view.setInt32(at + 24 * i, s, true);
            bytes.fill(0, at + 24 * i + 4, at + 24 * i + 24);
            for (let c = 0; c < n.length; ++c) bytes[at + 24 * i + 4 + c] = n.charCodeAt(c);
        };
        if (low) for (let i = 0; i < 100; ++i) put(i, 200 - 2 * i, 'Platz ' + (i + 1));
        else {
            bytes.copyWithin(at + 24, at, at + 99 * 24);
            put(0, score, name);
        }
        FS.writeFile('/save/SFeld.dat', bytes);
        const before = Module.vokraFilesKept || 0;
        (Module.vokraKeepScore || Module.vokraKeepFiles)();
        return new Promise((done) => {
            const poll = setInterval(() => {
                if ((Module.vokraFilesKept || 0) > before) {
                    clearInterval(poll);
                    done();
                }
            }, 20);
        });
    }

    await check('two tabs that save one after the other keep both scores', async () => {
        const tabs = await browser.newContext();
        const a = await openTab(tabs, url + 'index.html?seed=7');
        await a.evaluate(enterAndKeep, ['', 0, true]);
        const b = await openTab(tabs, url + 'index.html?seed=7');
        // Both tabs have read the same table; each enters its own score.
        await a.evaluate(enterAndKeep, ['Tab A', 20001, false]);
        await b.evaluate(enterAndKeep, ['Tab B', 20002, false]);
        const c = await openTab(tabs, url + 'index.html?seed=7');
        const lines = (await table(c)).split('\n');
        expect(lines[0] === '20002 Tab B' && lines[1] === '20001 Tab A' && lines[2] === '200 Platz 1',
               'the table kept: ' + lines.slice(0, 4).join(' | '));
        await tabs.close();
    });

    await check('a key-script run plays on a scratch table and leaves the stored one alone', async () => {
        const tabs = await browser.newContext();
        const a = await openTab(tabs, url + 'index.html?seed=7');
        await a.evaluate(enterAndKeep, ['', 0, true]);
        const before = await openTab(tabs, url + 'index.html?seed=7');
        const stored = await table(before);
        expect(stored.split('\n')[0] === '200 Platz 1', 'the low table was not kept: ' + stored.split('\n')[0]);
        const keys = readFileSync(join(here, 'cycle.keys'), 'utf8');
        const run = await tabs.newPage();
        // The script's game ends in a save at frame 5200; a frame an animation frame.
        await run.goto(url + 'index.html?' + new URLSearchParams({ seed: '7', frames: '5220', keys }).toString());
        await run.waitForFunction(() => /ended/.test(document.getElementById('status').textContent),
            null, { timeout: 180000 });
        expect((await table(run)) !== stored, 'the run entered no score, so it shows nothing');
        expect(await run.evaluate(() => FS.analyzePath('/scratch/SFeld.dat').exists), 'no scratch table');
        const after = await openTab(tabs, url + 'index.html?seed=7');
        expect((await table(after)) === stored, 'the stored table changed:\n'
               + (await table(after)).split('\n').slice(0, 3).join('\n'));
        await tabs.close();
    });

    await check('a score whose tab is closed at once after the game is found on the next visit, in the table and in the outbox for the world board', async () => {
        const tabs = await browser.newContext();
        // With a world board that is down, the run waits in the outbox.
        const address = url + 'index.html?seed=7&mute&share&board='
            + encodeURIComponent('http://127.0.0.1:' + (await freePort()));
        const runs = (tab) => tab.evaluate(() => (FS.analyzePath('/save/outbox').exists
            ? FS.readdir('/save/outbox') : []).filter((name) => name.endsWith('.run')).join(' '));
        const a = await openTab(tabs, address);
        await a.evaluate(enterAndKeep, ['', 0, true]);
        await a.reload();
        await waitForFirstFrame(a);
        // Another tab of the page holds the table's lock, as while it keeps a score of its
        // own: this tab's write to the browser's storage cannot have ended when it goes.
        const other = await tabs.newPage();
        await other.goto(url + 'no-such-page');
        await other.evaluate(() => new Promise((held) => navigator.locks.request('vokra-table',
            () => new Promise((release) => {
                window.releaseTable = release;
                held();
            }))));
        await tap(a, 'KeyW');
        await waitForState(a, StateEnterName);
        for (const key of ['KeyG', 'KeyO', 'KeyN', 'KeyE', 'Enter']) await tap(a, key);
        await waitForState(a, StatePlaying);
        await steerUntilCaught(a);
        await a.waitForFunction(() => FS.analyzePath('/save/outbox').exists
            && FS.readdir('/save/outbox').some((name) => name.endsWith('.run')));
        const run = await runs(a);
        await a.keyboard.down('Space');
        await a.waitForFunction(() => / gone$/m.test(UTF8ToString(Module._vokra_highscore_text())), null,
            { polling: 'raf' });
        await a.close();
        await other.evaluate(() => window.releaseTable());
        const b = await openTab(tabs, address);
        const lines = (await table(b)).split('\n');
        expect(lines.some((line) => / gone$/.test(line)), 'the score is lost: ' + lines.slice(0, 4).join(' | '));
        expect((await runs(b)) === run, `the outbox holds "${await runs(b)}", not the run ${run}`);
        // And that visit keeps them in the browser's database: with the page's other
        // storage emptied, a visit after it finds them too.
        await b.waitForFunction(() => (Module.vokraFilesKept || 0) > 0);
        await b.evaluate(() => window.localStorage.clear());
        await b.close();
        const c = await openTab(tabs, address);
        expect((await table(c)).split('\n').some((line) => / gone$/.test(line)), 'the score went again');
        expect((await runs(c)) === run, `the run went again: the outbox holds "${await runs(c)}"`);
        await tabs.close();
    });
    await check('a run another tab put in the outbox stays there when this tab keeps its own score', async () => {
        const tabs = await browser.newContext();
        const a = await openTab(tabs, url + 'index.html?seed=7&mute');
        // Another tab, opened after this one, keeps a run for the world board, as the
        // game's outbox writes one, and goes.
        const b = await openTab(tabs, url + 'index.html?seed=7&mute');
        const run = '001797680609-00000000000000ab.run';
        const before = await filesKept(b);
        await b.evaluate((name) => {
            if (!FS.analyzePath('/save/outbox').exists) FS.mkdir('/save/outbox');
            FS.writeFile('/save/outbox/' + name, 'a run');
            Module.vokraKeepScore();
        }, run);
        await b.waitForFunction((n) => (Module.vokraFilesKept || 0) > n, before);
        await b.evaluate(() => window.localStorage.clear());
        await b.close();
        // This tab, which never saw that run, saves a score.
        await a.evaluate(enterAndKeep, ['Tab A', 20001, false]);
        await a.close();
        const c = await openTab(tabs, url + 'index.html?seed=7&mute');
        const runs = await c.evaluate(() => (FS.analyzePath('/save/outbox').exists ? FS.readdir('/save/outbox') : [])
            .filter((name) => name.endsWith('.run')));
        expect(runs.length === 1 && runs[0] === run, 'the outbox holds ' + JSON.stringify(runs));
        const lines = (await table(c)).split('\n');
        expect(lines.includes('20001 Tab A'), 'the score is not kept: ' + lines.slice(0, 3).join(' | '));
        await tabs.close();
    });
} finally {
    await browser.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
}
console.log(failures() === 0 ? 'browser test: all passed' : `browser test: ${failures()} failed`);
process.exit(failures() === 0 ? 0 : 1);
