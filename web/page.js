// The page's side of the game, run inside vokra.js before the game starts: the options
// from the page's address, the stored files (the shipped level read-only, the player's
// data file in the browser's database), the canvas scaled to fit, and Web Audio.
/* global Module, FS, IDBFS, HEAPU8, addRunDependency, removeRunDependency */
(function () {
    'use strict';
    const Width = 800, Height = 600;
    const shippedLevel = '/level/SFeld.dat';
    const storedDir = '/save';
    const storedFile = storedDir + '/SFeld.dat';
    const params = new URLSearchParams(window.location.search);

    // ?seed=N, ?keys=SCRIPT (played on the virtual clock, as the headless runner does),
    // ?frames=N, ?frame-ms=N, ?mute: the game's own options.
    // The player's settings live beside the table in the browser's storage.
    const args = ['--data', storedFile, '--settings', storedDir + '/settings.ini'];
    if (params.has('seed')) args.push('--seed', params.get('seed'));
    if (params.has('keys')) args.push('--headless', '--keys', '/page.keys');
    if (params.has('frames')) args.push('--frames', params.get('frames'));
    if (params.has('frame-ms')) args.push('--frame-ms', params.get('frame-ms'));
    if (params.has('mute')) args.push('--mute');
    Module.arguments = args;

    const statusLine = () => document.getElementById('status');
    function say(text) {
        const line = statusLine();
        if (line) line.textContent = text;
    }
    Module.print = (text) => console.log(text);
    Module.printErr = (text) => {
        console.warn(text);
        say(text);
    };

    // The stored files are read from the browser's database before the game starts.
    Module.preRun = Module.preRun || [];
    Module.preRun.push(() => {
        FS.mkdir(storedDir);
        FS.mount(IDBFS, {}, storedDir);
        if (params.has('keys')) FS.writeFile('/page.keys', params.get('keys'));
        addRunDependency('stored-files');
        FS.syncfs(true, (error) => {
            if (error) Module.printErr('vokra: cannot read the browser\'s storage: ' + error);
            removeRunDependency('stored-files');
        });
    });
    // Every file is in place now: the player's data file starts as a copy of the level.
    Module.onRuntimeInitialized = () => {
        FS.chmod(shippedLevel, 0o444);
        if (!FS.analyzePath(storedFile).exists)
            FS.writeFile(storedFile, FS.readFile(shippedLevel));
    };

    // Writes back to the database; a write asked for during another waits for it.
    let syncing = false, syncAgain = false;
    Module.vokraKeepFiles = () => {
        if (syncing) {
            syncAgain = true;
            return;
        }
        syncing = true;
        FS.syncfs(false, (error) => {
            syncing = false;
            if (error) Module.printErr('vokra: cannot keep the highscores in the browser: ' + error);
            Module.vokraFilesKept = (Module.vokraFilesKept || 0) + 1;
            if (syncAgain) {
                syncAgain = false;
                Module.vokraKeepFiles();
            }
        });
    };

    // The world board through fetch, for platform/board_link_web.cpp: the same bounds as
    // the native link (5 s to the first byte of an answer, 20 s in all, a reply cap), and
    // answers kept by request id until the game takes them.
    const BoardConnectMs = 5000, BoardTotalMs = 20000, BoardReplyCap = 4 << 20;
    const board = {
        replies: new Map(),
        aborts: new Map(),
        start(id, method, url, headers, body) {
            const control = new AbortController();
            this.aborts.set(id, control);
            let answered = false;
            const connect = setTimeout(() => { if (!answered) control.abort(); }, BoardConnectMs);
            const total = setTimeout(() => control.abort(), BoardTotalMs);
            const finish = (status, bytes) => {
                clearTimeout(connect);
                clearTimeout(total);
                if (this.aborts.delete(id)) this.replies.set(id, { status: status, bytes: bytes });
            };
            const fail = (reason) => finish(0, new TextEncoder().encode(reason));
            const init = { method: method, headers: JSON.parse(headers), signal: control.signal };
            if (method === 'POST') init.body = body;
            fetch(url, init).then((response) => {
                answered = true;
                const reader = response.body ? response.body.getReader() : null;
                const parts = [];
                let size = 0;
                const done = () => {
                    const bytes = new Uint8Array(size);
                    let at = 0;
                    for (const part of parts) {
                        bytes.set(part, at);
                        at += part.length;
                    }
                    finish(response.status, bytes);
                };
                // No async functions here: the older minifier reads this file too.
                const next = () => reader.read().then((part) => {
                    if (part.done) return done();
                    size += part.value.length;
                    if (size > BoardReplyCap) {
                        fail('the board\'s reply is too large');
                        control.abort();
                        return undefined;
                    }
                    parts.push(part.value);
                    return next();
                });
                return reader ? next() : done();
            }).catch(() => {
                fail(control.signal.aborted ? 'the board did not answer in time'
                     : navigator.onLine === false ? 'no network' : 'the board cannot be reached');
            });
        },
        size(id) {
            const reply = this.replies.get(id);
            return reply ? reply.bytes.length : -1;
        },
        take(id, out, cap) {
            const reply = this.replies.get(id);
            this.replies.delete(id);
            if (!reply) return 0;
            HEAPU8.set(reply.bytes.subarray(0, cap), out);
            return reply.status;
        },
        forget(id) {
            const control = this.aborts.get(id);
            this.aborts.delete(id);
            this.replies.delete(id);
            if (control) control.abort();
        },
    };
    Module.vokraBoard = board;

    Module.vokraEnded = () => say('The game has ended. Reload the page to play again.');

    // The frame goes to an 800 x 600 canvas. The picture on the page is the largest of
    // the frame's shape that fits, centred (letterboxed), as the native game's `fit`:
    // the page's canvas holds the frame enlarged by the whole multiple at least as large
    // as the picture, without smoothing, and the browser shrinks that smoothly to the
    // picture's size, so there is at most one blended pixel between two frame pixels.
    const frame = document.createElement('canvas');
    frame.width = Width;
    frame.height = Height;
    const frameContext = frame.getContext('2d');
    let image = null; // the game's RGBA pixels in the wasm memory, seen as image data
    Module.vokraFramesShown = 0;

    // Parts of the frame, [left, top, right, bottom] in frame pixels, onto the page.
    function drawScaled(parts) {
        const screen = document.getElementById('screen');
        const context = screen.getContext('2d');
        const whole = screen.width / Width;
        context.imageSmoothingEnabled = false;
        // No destructuring here: Debian's emscripten minifies this file with an older parser.
        for (const part of parts) {
            const left = part[0], top = part[1], w = part[2] - part[0], h = part[3] - part[1];
            context.drawImage(frame, left, top, w, h, left * whole, top * whole, w * whole, h * whole);
        }
    }

    function fit() {
        const screen = document.getElementById('screen');
        const stage = document.getElementById('stage');
        if (!screen || !stage) return;
        const ratio = window.devicePixelRatio || 1;
        const room = [stage.clientWidth * ratio, stage.clientHeight * ratio];
        const scale = Math.max(Math.min(room[0] / Width, room[1] / Height), 0.1);
        const whole = Math.max(1, Math.ceil(scale - 1e-9));
        if (screen.width !== Width * whole || screen.height !== Height * whole) {
            screen.width = Width * whole;
            screen.height = Height * whole;
        }
        // Whole device pixels for size and place, centred in the space left: the place is
        // rounded on the page, wherever the text above leaves the stage.
        const shown = [Math.floor(Width * scale), Math.floor(Height * scale)];
        const at = stage.getBoundingClientRect();
        const left = Math.floor(at.left * ratio + (room[0] - shown[0]) / 2) / ratio - at.left;
        const top = Math.floor(at.top * ratio + (room[1] - shown[1]) / 2) / ratio - at.top;
        screen.style.width = shown[0] / ratio + 'px';
        screen.style.height = shown[1] / ratio + 'px';
        screen.style.left = left + 'px';
        screen.style.top = top + 'px';
        drawScaled([[0, 0, Width, Height]]);
    }
    window.addEventListener('resize', fit);
    // Full screen on a double click (a page may only go full screen from a gesture, so
    // not from the game's Alt+Enter, which the browser keeps).
    document.addEventListener('dblclick', (event) => {
        const stage = document.getElementById('stage');
        if (!stage || !stage.contains(event.target)) return;
        if (document.fullscreenElement) document.exitFullscreen();
        else if (stage.requestFullscreen) stage.requestFullscreen();
    });
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', fit);
    else fit();

    Module.vokraShow = (pixels, width, height, rects) => {
        if (width !== Width || height !== Height) return;
        // A grown wasm memory is a new buffer: the view is made again.
        if (!image || image.data.buffer !== HEAPU8.buffer || image.vokraAt !== pixels) {
            image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, Width * Height * 4), Width, Height);
            image.vokraAt = pixels;
        }
        const parts = [];
        for (let i = 0; i < rects.length; i += 4) {
            const part = [rects[i], rects[i + 1], rects[i + 2], rects[i + 3]];
            frameContext.putImageData(image, 0, 0, part[0], part[1], part[2] - part[0], part[3] - part[1]);
            parts.push(part);
        }
        drawScaled(parts);
        if (Module.vokraFramesShown++ === 0) Module.vokraFirstFrameMs = performance.now();
    };

    // Web Audio: one buffer per clip, one source per playing clip. The context is made
    // at once but browsers keep it suspended until a key press lets it sound.
    const audio = {
        context: null,
        clips: [],
        playing: [],
        gains: [], // by handle: 0 to 1
        levels: [], // the gain node of each playing clip
        started: 0, // clips started, for the page's tests
        open() {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!this.context && Context) this.context = new Context();
            return this.context;
        },
        load(bytes) {
            const handle = this.clips.length;
            this.clips.push(null);
            const context = this.open();
            if (context) {
                context.decodeAudioData(bytes.buffer).then(
                    (buffer) => {
                        if (this.clips[handle] === null) this.clips[handle] = buffer;
                    },
                    () => Module.printErr('vokra: a sound cannot be played in this browser'));
            }
            return handle;
        },
        free(handle) {
            this.stop(handle);
            this.clips[handle] = undefined;
        },
        play(handle) {
            const buffer = this.clips[handle];
            if (!this.context || !buffer || this.context.state !== 'running') return;
            this.stop(handle);
            const source = this.context.createBufferSource();
            source.buffer = buffer;
            const level = this.context.createGain();
            level.gain.value = this.gains[handle] === undefined ? 1 : this.gains[handle];
            source.connect(level);
            level.connect(this.context.destination);
            source.start();
            this.playing[handle] = source;
            this.levels[handle] = level;
            this.started++;
        },
        volume(handle, percent) {
            this.gains[handle] = Math.max(0, Math.min(100, percent)) / 100;
            if (this.levels[handle]) this.levels[handle].gain.value = this.gains[handle];
        },
        stop(handle) {
            const source = this.playing[handle];
            if (!source) return;
            try {
                source.stop();
            } catch (e) {
                // It had already ended.
            }
            this.playing[handle] = null;
        },
        stopAll() {
            for (let handle = 0; handle < this.playing.length; ++handle) this.stop(handle);
        },
        resume() {
            if (this.context && this.context.state === 'suspended') this.context.resume();
        },
    };
    Module.vokraAudio = audio;
    window.addEventListener('keydown', () => audio.resume(), true);
    window.addEventListener('pointerdown', () => audio.resume(), true);
})();
