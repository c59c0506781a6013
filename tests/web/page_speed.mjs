// page_speed.mjs BUILD_WEB: what the page costs. Prints the download size (each file,
// plain, gzip -9 and brotli at its best quality, as the build's precompressed copies),
// the time to the first frame in headless Chromium (median of 5 fresh loads), and over
// 10 s of play the frames per second and the CPU: the page's main thread (busy
// share, from the browser's own task accounting) and every Chromium process together.
// Figures only, no pass or fail: speed is measured here, not asserted.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { servePage, startBrowser, waitForFirstFrame } from './page_support.mjs';

const buildWeb = resolve(process.argv[2] || 'build-web');

// Every file a first visit fetches (the page's files as the build lists them; the
// service worker keeps them all), each once, plain and as its precompressed copies
// beside it (a PNG icon goes as it is).
let total = 0, totalGzip = 0, totalBrotli = 0;
const brotli = (bytes) =>
    brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const packedSize = (file, pack) => {
    try {
        return statSync(file).size;
    } catch {
        return pack();
    }
};
const names = readFileSync(join(buildWeb, 'page-files.txt'), 'utf8').split('\n').filter(Boolean);
for (const name of names) {
    const file = join(buildWeb, name);
    const bytes = readFileSync(file);
    const png = name.endsWith('.png');
    const gzip = png ? bytes.length : packedSize(file + '.gz', () => gzipSync(bytes, { level: 9 }).length);
    const br = png ? bytes.length : packedSize(file + '.br', () => brotli(bytes));
    total += bytes.length;
    totalGzip += gzip;
    totalBrotli += br;
    console.log(`${name.padEnd(20)} ${String(bytes.length).padStart(9)} bytes, gzip ${String(gzip).padStart(8)}, brotli ${String(br).padStart(8)}`);
}
console.log(`${'download'.padEnd(20)} ${String(total).padStart(9)} bytes, gzip ${String(totalGzip).padStart(8)}, brotli ${String(totalBrotli).padStart(8)} (target 500 KB)`);

// CPU seconds of a process and all its descendants, from /proc.
function treeCpuSeconds(rootPid) {
    const children = new Map();
    const cpu = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            const parent = Number(fields[1]);
            cpu.set(Number(entry), Number(fields[11]) + Number(fields[12]));
            if (!children.has(parent)) children.set(parent, []);
            children.get(parent).push(Number(entry));
        } catch {
            // The process ended meanwhile.
        }
    }
    let ticks = 0;
    const todo = [rootPid];
    while (todo.length) {
        const pid = todo.pop();
        ticks += cpu.get(pid) || 0;
        todo.push(...(children.get(pid) || []));
    }
    return ticks / 100; // USER_HZ
}

// The CPU time each renderer's main thread has had, in seconds, by process id: it runs
// the page's script, the game and the page's share of drawing. Unlike the browser's task
// time it does not grow when other programs hold the CPU.
function rendererMainCpu() {
    const cpu = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            if (!readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes('--type=renderer')) continue;
            const ns = Number(readFileSync(`/proc/${entry}/task/${entry}/schedstat`, 'utf8').split(' ')[0]);
            cpu.set(entry, ns / 1e9);
        } catch {
            // The process ended meanwhile, or has no such file here.
        }
    }
    return cpu;
}

const { server, url } = await servePage(buildWeb);
const browser = await startBrowser();
try {
    const firstFrames = [];
    for (let i = 0; i < 5; ++i) {
        const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
        const page = await context.newPage();
        await page.goto(url + 'index.html?seed=7');
        await waitForFirstFrame(page);
        firstFrames.push(await page.evaluate(() => Module.vokraFirstFrameMs));
        await context.close();
    }
    firstFrames.sort((a, b) => a - b);
    console.log(`first frame  ${firstFrames[2].toFixed(0)} ms after navigation (median; ${firstFrames.map((t) => t.toFixed(0)).join(', ')}; target 300 ms)`);

    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(url + 'index.html?seed=7');
    await waitForFirstFrame(page);
    for (const key of ['KeyW', 'KeyE', 'KeyB', 'Enter']) {
        await page.keyboard.down(key);
        await page.waitForTimeout(60);
        await page.keyboard.up(key);
        await page.waitForTimeout(60);
    }
    await page.waitForFunction(() => Module._vokra_game_state() === 2);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metric = async (name) =>
        (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    // Chromium runs as this process's children; this process's own share is taken off.
    const ownCpu = () => (process.cpuUsage().user + process.cpuUsage().system) / 1e6;
    const browserCpu = () => treeCpuSeconds(process.pid) - ownCpu();
    const start = { time: Date.now(), frames: await page.evaluate(() => Module.vokraFramesShown),
        task: await metric('TaskDuration'), cpu: browserCpu(), mainCpu: rendererMainCpu() };
    const arrows = ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp'];
    for (let i = 0; Date.now() - start.time < 10000; ++i) {
        await page.keyboard.down(arrows[i % 4]);
        await page.waitForTimeout(400);
        await page.keyboard.up(arrows[i % 4]);
    }
    const seconds = (Date.now() - start.time) / 1000;
    const frames = (await page.evaluate(() => Module.vokraFramesShown)) - start.frames;
    const task = (await metric('TaskDuration')) - start.task;
    console.log(`play         ${(frames / seconds).toFixed(1)} frames/s over ${seconds.toFixed(1)} s, state ${await page.evaluate(() => Module._vokra_game_state())}`);
    console.log(`cpu          page main thread busy ${(100 * task / seconds).toFixed(1)} %, ${(1000 * task / frames).toFixed(2)} ms a frame (target 1.5 ms)`);
    let mainCpu = 0;
    for (const [pid, seconds] of rendererMainCpu()) mainCpu = Math.max(mainCpu, seconds - (start.mainCpu.get(pid) || 0));
    console.log(`cpu          page main thread on the CPU ${(1000 * mainCpu / frames).toFixed(2)} ms a frame (its own time, not waits)`);
    console.log(`cpu          all Chromium processes ${(100 * (browserCpu() - start.cpu) / seconds).toFixed(1)} % of one core`);
} finally {
    await browser.close();
    server.close();
}
