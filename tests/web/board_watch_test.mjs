// board_watch_test.mjs BUILD_WEB NATIVE_GAME BOARD: the world board's page in Debian's
// Chromium. A game played by the native game headless is sent to a board that serves the
// browser build; the board's page lists it with a Watch link, and the link plays that
// very game in the page from the start of the game to its game over.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, copyFileSync, writeFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runAlone, startBoard, startBrowser } from './page_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildWeb = resolve(process.argv[2] || join(here, '../../build-web'));
const nativeGame = resolve(process.argv[3] || join(here, '../../build/vokra'));
const boardProgram = resolve(process.argv[4] || join(here, '../../build/vokra-board'));
const level = join(here, '../../res/SFeld.dat');
const StateGameOver = 3;

await runAlone('vokra-watch-', async (work, opened) => {
    // A game to watch: named, steered round until a ghost catches the eater.
    const keys = ['2 down Space', '4 up Space', '10 down W', '12 up W', '20 down Return', '22 up Return'];
    const dirs = ['Right', 'Down', 'Left', 'Up'];
    let f = 40;
    for (let i = 0; i < 200; i++, f += 100) {
        const d = dirs[i % 3 ? (i * 7) % 4 : i % 4];
        keys.push(`${f} down ${d}`, `${f + 90} up ${d}`);
    }
    for (let t = 0; t < f + 200; t += 62) keys.push(`${t} time ${1798156800 + Math.floor(t * 16 / 1000)}`);
    writeFileSync(join(work, 'play.keys'), keys.join('\n') + '\n');
    copyFileSync(level, join(work, 'play.dat'));
    execFileSync(nativeGame, ['--headless', '--seed', '99', '--keys', join(work, 'play.keys'), '--frames', '21000',
        '--data', join(work, 'play.dat'), '--record-games', join(work, 'games')]);
    const recording = readFileSync(join(work, 'games', readdirSync(join(work, 'games'))[0]), 'utf8');

    const { board, base } = await startBoard(boardProgram, work, level, { web: buildWeb });
    opened.board = board;

    const sent = await fetch(base + 'api/v1/runs', {
        method: 'POST', body: recording,
        headers: { 'Authorization': 'Bearer watch test player 0123456789', 'Content-Type': 'text/plain' },
    });
    const run = await sent.json();
    if (sent.status !== 201) throw new Error('the run was not taken: ' + JSON.stringify(run));

    const page = await (await fetch(base)).text();
    const link = /href="(\/play\/index\.html\?replay=[^"]+)">Watch</.exec(page);
    if (!link || !page.includes('>w<')) throw new Error('the page lists no Watch link for the run:\n' + page);

    const browser = await startBrowser();
    opened.browser = browser;
    const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
    const tab = await context.newPage();
    const errors = [];
    tab.on('pageerror', (e) => errors.push(String(e)));
    await tab.goto(base + link[1].replace(/&amp;/g, '&').slice(1));
    // The game's functions answer once its runtime runs (calledRun), not as soon as its
    // script has defined them.
    await tab.waitForFunction((s) => typeof Module !== 'undefined' && Module.calledRun &&
        Module._vokra_game_state() === s, StateGameOver, { timeout: 180000 });
    if (errors.length) throw new Error(errors.join('\n'));
    return `the board's Watch link plays run ${run.id} (${run.score} points) to its game over`;
});
