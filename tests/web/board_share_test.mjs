// board_share_test.mjs BUILD_WEB NATIVE_GAME BOARD: sharing from the page in Debian's
// Chromium. A board serves the browser build under /play/; the page, opened there with a
// key script and ?share, plays the game on the virtual clock and sends its run through
// fetch; the board shows it with the score the native game's --verify gives the same
// game, and the page's game-over band says its world rank.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, copyFileSync, writeFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runAlone, startBoard, startBrowser } from './page_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildWeb = resolve(process.argv[2] || join(here, '../../build-web'));
const nativeGame = resolve(process.argv[3] || join(here, '../../build/vokra'));
const boardProgram = resolve(process.argv[4] || join(here, '../../build/vokra-board'));
const level = join(here, '../../res/SFeld.dat');

await runAlone('vokra-share-', async (work, opened) => {
    // The example game (it ends on the game-over screen at frame 1342 on the shipped
    // level with seed 7), with calendar lines that keep pace with its 16 ms frames; short
    // enough to go in the page's address.
    const keys = readFileSync(join(here, '../../docs/example.keys'), 'utf8').split('\n')
        .filter((l) => /^\d+ (down|up) /.test(l) && Number(l.split(' ')[0]) < 1500);
    for (let t = 0; t < 1600; t += 62) keys.push(`${t} time ${1798156800 + Math.floor(t * 16 / 1000)}`);
    const script = keys.join('\n') + '\n';
    writeFileSync(join(work, 'play.keys'), script);

    // The score the native game gives the same game.
    copyFileSync(level, join(work, 'play.dat'));
    execFileSync(nativeGame, ['--headless', '--seed', '7', '--keys', join(work, 'play.keys'), '--frames', '1500',
        '--data', join(work, 'play.dat'), '--record-games', join(work, 'games')]);
    const game = join(work, 'games', readdirSync(join(work, 'games'))[0]);
    const verified = Number(/game 1: (\d+) points/.exec(
        execFileSync(nativeGame, ['--verify', game, '--data', level], { encoding: 'utf8' }))[1]);

    const { board, base } = await startBoard(boardProgram, work, level, { web: buildWeb });
    opened.board = board;

    const browser = await startBrowser();
    opened.browser = browser;
    const tab = await (await browser.newContext({ viewport: { width: 800, height: 900 } })).newPage();
    const errors = [];
    tab.on('pageerror', (e) => errors.push(String(e)));
    await tab.goto(base + 'play/index.html?seed=7&frames=2400&share&keys=' + encodeURIComponent(script));
    // The band on the game-over screen comes to say the world rank.
    await tab.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun && Module._vokra_board_line &&
        /^World rank \d+$/.test(Module.UTF8ToString(Module._vokra_board_line())), null, { timeout: 240000 });
    const line = await tab.evaluate(() => Module.UTF8ToString(Module._vokra_board_line()));
    const list = await (await fetch(base + 'api/v1/boards/all')).json();
    if (list.entries.length !== 1 || list.entries[0].score !== verified || list.entries[0].name !== 'emo')
        throw new Error(`the board shows ${JSON.stringify(list.entries)}, not one run of ${verified} points by emo`);
    if (errors.length) throw new Error(errors.join('\n'));
    return `the page shares its run through fetch: ${verified} points, "${line}"`;
});
