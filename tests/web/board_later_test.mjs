// board_later_test.mjs BUILD_WEB BOARD: the board is down while the page plays, in
// Debian's Chromium. The page and its board share one address on loopback (a small
// server here passes /api/ on to the board and everything else to the built page), as
// vokra-board serves the page itself. With the board stopped the page's run stays in the
// browser's outbox and its game-over band says so; once the board is started, the next
// visit sends it, and a visit after that sends nothing again.
import { createServer, request as httpRequest } from 'node:http';
import { readFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { freePort, runAlone, servePage, startBoard, startBrowser } from './page_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildWeb = resolve(process.argv[2] || join(here, '../../build-web'));
const boardProgram = resolve(process.argv[3] || join(here, '../../build/vokra-board'));
const level = join(here, '../../res/SFeld.dat');

// Passes a request on to 127.0.0.1:port; with nothing there, the page's connection is
// dropped, as when there is no network.
function passOn(req, res, port, onAnswer) {
    const up = httpRequest({ host: '127.0.0.1', port, path: req.url, method: req.method, headers: req.headers },
        (answer) => {
            if (onAnswer) onAnswer(answer.statusCode);
            res.writeHead(answer.statusCode, answer.headers);
            answer.pipe(res);
        });
    up.on('error', () => req.socket.destroy());
    req.pipe(up);
}

await runAlone('vokra-later-', async (work, opened) => {
    // Every run the page sent with the board up, by the status it got.
    const taken = [];
    const boardPort = await freePort();
    const page = await servePage(buildWeb);
    opened.servers.push(page.server);
    const pagePort = page.server.address().port;
    const front = createServer((req, res) => {
        if (req.url.startsWith('/api/')) {
            const upload = req.method === 'POST' && req.url.startsWith('/api/v1/runs');
            passOn(req, res, boardPort, upload ? (s) => taken.push(s) : null);
        } else {
            passOn(req, res, pagePort);
        }
    });
    opened.servers.push(front);
    await new Promise((done) => front.listen(0, '127.0.0.1', done));
    const base = `http://127.0.0.1:${front.address().port}/`;
    const boardUrl = encodeURIComponent(base.slice(0, -1));

    // The example game to its game-over screen, with calendar lines that keep pace with
    // its 16 ms frames.
    const keys = readFileSync(join(here, '../../docs/example.keys'), 'utf8').split('\n')
        .filter((l) => /^\d+ (down|up) /.test(l) && Number(l.split(' ')[0]) < 1500);
    for (let t = 0; t < 1600; t += 62) keys.push(`${t} time ${1798156800 + Math.floor(t * 16 / 1000)}`);
    const script = keys.join('\n') + '\n';

    const browser = await startBrowser();
    opened.browser = browser;
    const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
    const errors = [];
    const visit = async (query) => {
        const tab = await context.newPage();
        tab.on('pageerror', (e) => errors.push(String(e)));
        await tab.goto(base + 'index.html?' + query);
        await tab.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun && Module._vokra_board_line,
            null, { timeout: 120000 });
        return tab;
    };
    const outbox = (tab) => tab.evaluate(() =>
        (FS.analyzePath('/save/outbox').exists ? FS.readdir('/save/outbox') : []).filter((n) => n.endsWith('.run')));

    // The board is down: the run is kept, and the band says it will go later.
    let tab = await visit(`seed=7&frames=1500&share&board=${boardUrl}&keys=` + encodeURIComponent(script));
    await tab.waitForFunction(() => /^Offline: the score will be sent later$/.test(
        Module.UTF8ToString(Module._vokra_board_line())), null, { timeout: 240000 });
    if ((await outbox(tab)).length !== 1) throw new Error('the page keeps no run in its outbox');
    // Kept in the browser's storage before the tab goes (the game asks for the write at
    // its game over; this waits for a write begun after it).
    await tab.waitForFunction(() => Module.vokraGameEnded === true, null, { timeout: 120000 });
    await tab.evaluate(() => new Promise((kept) => Module.vokraKeepFiles(kept)));
    await tab.close();

    opened.board = (await startBoard(boardProgram, work, level,
        { port: boardPort, args: ['--address-rate', '100000'] })).board;
    const entries = async () => {
        const answer = await (await fetch(base + 'api/v1/boards/all')).json();
        if (!Array.isArray(answer.entries)) throw new Error('the board answers ' + JSON.stringify(answer));
        return answer.entries;
    };

    // The next visit sends it, once.
    tab = await visit(`share&frames=600&board=${boardUrl}`);
    const until = Date.now() + 60000;
    while ((await entries()).length === 0 && Date.now() < until) await new Promise((r) => setTimeout(r, 500));
    const list = await entries();
    if (list.length !== 1 || list[0].name !== 'emo')
        throw new Error(`the board shows ${JSON.stringify(list)}; the outbox holds ${await outbox(tab)}`);
    await tab.waitForFunction(() => FS.readdir('/save/outbox').filter((n) => n.endsWith('.run')).length === 0,
        null, { timeout: 30000 });
    await tab.waitForFunction(() => Module.vokraGameEnded === true, null, { timeout: 120000 });
    await tab.evaluate(() => new Promise((kept) => Module.vokraKeepFiles(kept)));
    await tab.close();

    // A visit after that finds nothing to send.
    tab = await visit(`share&frames=120&board=${boardUrl}`);
    await tab.waitForFunction(() => Module.vokraGameEnded === true, null, { timeout: 120000 });
    if ((await outbox(tab)).length !== 0) throw new Error('the outbox is not empty');
    if (taken.length !== 1 || taken[0] !== 201) throw new Error('the page sent ' + JSON.stringify(taken));
    if ((await entries()).length !== 1) throw new Error('the board shows ' + JSON.stringify(await entries()));
    if (errors.length) throw new Error(errors.join('\n'));
    return `with the board down the page keeps its run; it goes once the board is back, exactly once (${list[0].score} points)`;
});
