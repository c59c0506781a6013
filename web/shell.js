// The page's loader, run before the game's own script: it says plainly when the page
// cannot work (opened as a file, a file that does not arrive), shows the bytes of the
// game and its level as they arrive, and keeps the game's files for offline play
// through the service worker (sw.js).
/* exported Module */
var Module = (function () {
    'use strict';
    const loading = document.getElementById('loading');
    const bar = document.getElementById('loading-bar');
    const told = document.getElementById('loading-text');

    // A message in place of the game, with the buttons that help.
    function fail(title, detail, actions) {
        const box = document.getElementById('notice');
        if (loading) loading.hidden = true;
        if (!box) return;
        box.querySelector('h2').textContent = title;
        const text = box.querySelector('p');
        text.textContent = '';
        for (const part of detail) {
            if (typeof part === 'string') {
                text.append(part);
            } else {
                const code = document.createElement('code');
                code.textContent = part.code;
                text.append(code);
            }
        }
        const buttons = box.querySelector('.actions');
        buttons.textContent = '';
        for (const action of actions || []) {
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = action.label;
            button.addEventListener('click', action.run);
            buttons.append(button);
        }
        box.hidden = false;
        document.body.classList.add('stopped');
    }
    const reload = { label: 'Try again', run: () => window.location.reload() };

    const module = { vokraFail: fail, vokraLoad: { loaded: 0, total: 0, updates: 0 } };

    // A browser runs no game from a file:// address: it refuses the game's own files.
    if (window.location.protocol === 'file:') {
        fail('Vokra has to be served, not opened as a file',
            ['Browsers do not run a game from a file on the disk. Serve this folder, e.g. ',
                { code: 'python3 -m http.server' }, ' in it, and open ',
                { code: 'http://localhost:8000/' }, ' in the browser.']);
        module.noInitialRun = true;
        module.vokraNotStarted = true;
        return module;
    }

    // Keep the game for offline play. A new build's worker takes over at once and the
    // page says that a new version is ready; it never reloads a game being played.
    if ('serviceWorker' in navigator) {
        const hadWorker = !!navigator.serviceWorker.controller;
        // Every visit asks whether the build changed (one small file), not only the
        // browser's own occasional check.
        navigator.serviceWorker.register('sw.js')
            .then((registration) => (hadWorker ? registration.update() : null))
            .catch((error) => console.warn('vokra: the game is not kept for offline play: ' + error));
        navigator.serviceWorker.addEventListener('controllerchange', () => {
            if (!hadWorker) return;
            if (!(module.vokraFramesShown > 0)) {
                window.location.reload();
                return;
            }
            if (module.vokraNewVersion) module.vokraNewVersion();
        });
    }

    // Two downloads with a shared bar: the game (vokra.wasm) and its level (vokra.data).
    // Their sizes are written in by the build (web/page_files.cmake).
    const parts = {
        wasm: { loaded: 0, expected: Number('@VOKRA_WASM_BYTES@') || 0 },
        data: { loaded: 0, expected: Number('@VOKRA_DATA_BYTES@') || 0 },
    };
    for (const name in parts) parts[name].total = parts[name].expected;
    function showProgress() {
        let loaded = 0, total = 0;
        for (const name in parts) {
            loaded += parts[name].loaded;
            total += Math.max(parts[name].total, parts[name].loaded);
        }
        module.vokraLoad.loaded = loaded;
        module.vokraLoad.total = total;
        module.vokraLoad.updates++;
        const megabytes = (n) => (n / 1048576).toFixed(1);
        if (bar) {
            bar.max = Math.max(total, 1);
            bar.value = loaded;
        }
        if (told) told.textContent = 'Loading Vokra: ' + megabytes(loaded) + ' of ' + megabytes(total) + ' MB';
    }

    // The file's bytes as they arrive, counted; rejects with a message a player can read.
    function download(name, part) {
        return fetch(name, { credentials: 'same-origin' }).then((response) => {
            if (!response.ok) throw new Error(name + ' is not on the server (' + response.status + ')');
            // A compressed transfer's length is not that of the bytes counted here: then,
            // as without a length, the size the build wrote in is the whole.
            const length = Number(response.headers.get('Content-Length')) || 0;
            part.total = response.headers.get('Content-Encoding') || !length ? part.expected : length;
            showProgress();
            if (!response.body || !window.ReadableStream) return response;
            const reader = response.body.getReader();
            const counted = new ReadableStream({
                pull(controller) {
                    return reader.read().then((chunk) => {
                        if (chunk.done) {
                            part.total = part.loaded;
                            showProgress();
                            controller.close();
                            return;
                        }
                        part.loaded += chunk.value.byteLength;
                        showProgress();
                        controller.enqueue(chunk.value);
                    });
                },
                cancel(reason) {
                    return reader.cancel(reason);
                },
            });
            return new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
        });
    }

    function loadFailed(error) {
        if (module.vokraStopped) return;
        module.vokraStopped = true;
        console.warn('vokra: ' + error);
        const offline = navigator.onLine === false;
        fail('Vokra could not be loaded',
            [offline ? 'The browser is offline and the game has not been kept here yet. '
                : 'A part of the game did not arrive: ' + (error && error.message ? error.message : error) + '. ',
            'Check the connection and try again.'], [reload]);
    }

    showProgress();
    const wasm = download('vokra.wasm', parts.wasm);
    wasm.catch(() => {}); // told once, where the game asks for it
    // The game is compiled as its bytes arrive.
    module.instantiateWasm = (imports, receive) => {
        wasm.then((response) => {
            const typed = new Response(response.body, { headers: { 'Content-Type': 'application/wasm' } });
            return WebAssembly.instantiateStreaming
                ? WebAssembly.instantiateStreaming(typed, imports)
                : typed.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
        }).then((result) => receive(result.instance, result.module), loadFailed);
        return {};
    };

    // The level arrives whole before the game's script runs, which asks for it at once.
    const game = document.createElement('script');
    game.src = 'vokra.js';
    game.onerror = () => loadFailed(new Error('vokra.js is not on the server'));
    download('vokra.data', parts.data)
        .then((response) => response.arrayBuffer())
        .then((level) => {
            module.getPreloadedPackage = () => level;
            document.body.append(game);
        })
        .catch(loadFailed);
    module.onAbort = (what) => {
        if (module.vokraStopped) return;
        module.vokraStopped = true;
        fail('Vokra stopped', ['The game met an error it cannot go on from (' + what + ').'], [reload]);
    };
    return module;
})();
