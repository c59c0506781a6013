// The page's side of the game, run inside vokra.js before the game starts: the options
// from the page's address, the stored files (the shipped level read-only, the player's
// data file in the browser's database) and the table's menu, the picture and the
// controls placed to fit the screen, touch controls, and Web Audio with its switch.
/* global Module, FS, IDBFS, HEAPU8, addRunDependency, removeRunDependency */
(function () {
    'use strict';
    const Width = 800, Height = 600;
    const shippedLevel = '/level/SFeld.dat';
    const storedDir = '/save';
    const storedFile = storedDir + '/SFeld.dat';
    const params = new URLSearchParams(window.location.search);

    // ?seed=N, ?keys=SCRIPT (played on the virtual clock, as the headless runner does),
    // ?frames=N, ?frame-ms=N: the game's own options; ?mute starts with the sound off.
    const args = ['--data', storedFile];
    // The player's settings live beside the table in the browser's storage; a key script
    // plays as the native headless runner does, without them.
    if (!params.has('keys')) args.push('--settings', storedDir + '/settings.ini');
    if (params.has('seed')) args.push('--seed', params.get('seed'));
    // A key script plays on a scratch copy of the table: a link must not put its scores
    // into the visitor's stored highscores.
    const scratchFile = '/scratch/SFeld.dat';
    if (params.has('keys')) {
        args[1] = scratchFile;
        args.push('--headless', '--keys', '/page.keys');
    }
    if (params.has('frames')) args.push('--frames', params.get('frames'));
    if (params.has('frame-ms')) args.push('--frame-ms', params.get('frame-ms'));
    // The world board: the service that served the page (vokra-board serves it under
    // /play/), or ?board=URL; ?share answers the question ahead, for scripts and tests.
    const boardUrl = params.get('board') ||
        (window.location.pathname.indexOf('/play/') === 0 ? window.location.origin : '');
    if (boardUrl) args.push('--board', boardUrl);
    if (params.has('share')) args.push('--share');
    Module.arguments = args;

    // ?replay=URL (&level=URL): watch a game the world board keeps (its page's Watch
    // links), fetched before the game starts and played on the virtual clock on a copy of
    // its level (the shipped one unless `level` names another); the player's table is
    // never touched.
    function watchFromBoard() {
        if (!params.has('replay')) return;
        const watchFile = '/watch.vrec', watchLevel = '/watch.dat';
        args.length = 0;
        args.push('--data', watchLevel, '--headless', '--keys', watchFile, '--mute');
        const fetched = {};
        const take = (url, key, as) =>
            fetch(url).then((r) => {
                if (!r.ok) throw new Error(url + ': ' + r.status);
                return as === 'text' ? r.text() : r.arrayBuffer();
            }).then((v) => { fetched[key] = v; });
        Module.preRun = Module.preRun || [];
        Module.preRun.push(() => {
            addRunDependency('watch');
            const level = params.get('level');
            Promise.all([take(params.get('replay'), 'recording', 'text'),
                         level ? take(level, 'level', 'bytes') : Promise.resolve()])
                .then(() => {
                    FS.writeFile(watchFile, fetched.recording);
                    if (fetched.level) FS.writeFile(watchLevel, new Uint8Array(fetched.level));
                }, (error) => Module.printErr('vokra: cannot fetch the game to watch: ' + error))
                .then(() => removeRunDependency('watch'));
        });
        const initialized = Module.onRuntimeInitialized;
        Module.onRuntimeInitialized = () => {
            if (initialized) initialized();
            if (!FS.analyzePath(watchLevel).exists)
                FS.writeFile(watchLevel, FS.readFile(shippedLevel));
        };
    }

    // The player's words go to the line over the picture, with a button where one helps;
    // the game's own messages (file names, sizes) go to the console for a developer.
    function say(text, actions) {
        const line = document.getElementById('status');
        if (!line) return;
        line.textContent = text;
        const close = { label: '×', title: 'Close', run: () => (line.textContent = '') };
        for (const action of (actions || []).concat([close])) {
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = action.label;
            if (action.title) button.title = action.title;
            button.addEventListener('click', action.run);
            line.append(button);
        }
    }
    Module.vokraSay = say;
    Module.vokraMessages = [];
    Module.print = (text) => console.log(text);
    Module.printErr = (text) => {
        console.warn(text);
        if (Module.vokraMessages.length < 100) Module.vokraMessages.push(text);
    };

    // The stored files are read from the browser's database before the game starts.
    Module.preRun = Module.preRun || [];
    Module.preRun.push(() => {
        FS.mkdir(storedDir);
        FS.mount(IDBFS, {}, storedDir);
        if (params.has('keys')) FS.writeFile('/page.keys', params.get('keys'));
        addRunDependency('stored-files');
        FS.syncfs(true, (error) => {
            if (error) {
                Module.printErr('vokra: cannot read the browser\'s storage: ' + error);
                say('This browser would not give back the stored highscores; the shipped table is shown, '
                    + 'and scores may not be kept.');
            }
            scores.remember();
            removeRunDependency('stored-files');
        });
    });
    // Every file is in place now: the player's data file starts as a copy of the level.
    Module.onRuntimeInitialized = () => {
        FS.chmod(shippedLevel, 0o444);
        if (!FS.analyzePath(storedFile).exists)
            FS.writeFile(storedFile, FS.readFile(shippedLevel));
        if (args[1] === storedFile) scores.takeNoted();
        if (params.has('keys')) {
            FS.mkdir('/scratch');
            FS.writeFile(scratchFile, FS.readFile(storedFile));
        }
    };

    const scores = keepScoresOfOtherTabs();

    watchFromBoard();

    // Writes back to the database; a write asked for during another waits for it. `then`,
    // if given, runs once a write begun after the call has ended.
    let syncing = false, syncAgain = false, waiting = [];
    Module.vokraKeepFiles = (then) => {
        if (then) waiting.push(then);
        if (syncing) {
            syncAgain = true;
            return;
        }
        syncing = true;
        const done = waiting;
        waiting = [];
        scores.remember();
        FS.syncfs(false, (error) => {
            syncing = false;
            if (error) {
                Module.printErr('vokra: cannot keep the highscores in the browser: ' + error);
                say('This browser did not keep the highscore table (its storage is full or switched off).');
            }
            Module.vokraFilesKept = (Module.vokraFilesKept || 0) + 1;
            for (const run of done) run(error);
            if (syncAgain) {
                syncAgain = false;
                Module.vokraKeepFiles();
            }
        });
    };

    // Two tabs of the page each save into a copy of the table of their own. Before a
    // game's save goes to the browser's storage, the table another tab stored meanwhile
    // is read back and its entries merged in, under a lock all tabs share, so that
    // neither tab loses the other's score.
    //
    // The database is written asynchronously, and a tab closed at once after its game
    // over would take the score with it. So the table is also noted, at once, in the
    // page's synchronous storage (localStorage: its entries and which level they are of),
    // and the note is cleared once a write to the database that holds it has ended. The
    // next visit merges a note it finds into the table it reads, before its game reads it,
    // and keeps that. Returns `takeNoted`, which does so (and puts noted runs back into
    // the world board's outbox), for a game on the stored table.
    function keepScoresOfOtherTabs() {
        const TableEntries = 100, EntryBytes = 24;
        const tableAt = (bytes) =>
            bytes.length < 8 ? -1 : 8 + 4 * new DataView(bytes.buffer, bytes.byteOffset).getInt32(0, true)
                * new DataView(bytes.buffer, bytes.byteOffset).getInt32(4, true);
        const entries = (bytes, at) => {
            const list = [];
            const view = new DataView(bytes.buffer, bytes.byteOffset);
            for (let i = 0; i < TableEntries; ++i) {
                const start = at + i * EntryBytes;
                const raw = bytes.slice(start, start + EntryBytes);
                list.push({ score: view.getInt32(start, true), raw: raw, key: Array.from(raw).join(',') });
            }
            return list;
        };
        // The entries of both, each as often as the table that holds it more often; best
        // first, this tab's first among equal scores.
        function merge(own, stored) {
            const at = tableAt(own);
            if (at < 0 || tableAt(stored) !== at || own.length < at + TableEntries * EntryBytes
                || stored.length < at + TableEntries * EntryBytes)
                return null;
            for (let i = 0; i < at; ++i)
                if (own[i] !== stored[i]) return null; // another level: nothing to merge
            const mine = entries(own, at), theirs = entries(stored, at);
            const count = new Map();
            for (const e of mine) count.set(e.key, (count.get(e.key) || 0) + 1);
            const all = mine.slice();
            for (const e of theirs) {
                const left = count.get(e.key) || 0;
                if (left > 0) count.set(e.key, left - 1);
                else all.push(e);
            }
            const order = all.map((e, i) => ({ e: e, i: i }));
            order.sort((a, b) => b.e.score - a.e.score || a.i - b.i);
            const merged = own.slice();
            order.slice(0, TableEntries).forEach((x, i) => merged.set(x.e.raw, at + i * EntryBytes));
            return merged;
        }
        // Every path under the stored folder this tab has had. The database write makes
        // the database hold what this tab holds, so what another tab put there that this
        // tab never had (a run in the outbox, a maze) is taken in first, not removed.
        const seen = new Set();
        function remember(path) {
            seen.add(path);
            if (!FS.isDir(FS.stat(path).mode)) return;
            for (const name of FS.readdir(path))
                if (name !== '.' && name !== '..') remember(path + '/' + name);
        }
        // The stored table as the database holds it, and the entries another tab put there
        // that this tab never had, by path.
        function readStored(then) {
            IDBFS.getDB(storedDir, (error, db) => {
                if (error) return then(null, {});
                let store;
                try {
                    store = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME);
                } catch (e) {
                    return then(null, {});
                }
                let table = null, waiting = 1;
                const others = {};
                const done = () => {
                    if (--waiting === 0) then(table, others);
                };
                const get = (path, take) => {
                    ++waiting;
                    const request = store.get(path);
                    request.onsuccess = () => {
                        if (request.result) take(request.result);
                        done();
                    };
                    request.onerror = done;
                };
                get(storedFile, (entry) => (table = entry.contents));
                const keys = store.getAllKeys();
                keys.onsuccess = () => {
                    for (const path of keys.result) {
                        if (typeof path !== 'string' || path.indexOf(storedDir + '/') !== 0 || seen.has(path)
                            || FS.analyzePath(path).exists)
                            continue; // this tab's, or one this tab has removed
                        get(path, (entry) => (others[path] = entry));
                    }
                    done();
                };
                keys.onerror = done;
                return undefined;
            });
        }
        function takeIn(others) {
            for (const path of Object.keys(others).sort()) { // a folder before what it holds
                const entry = others[path];
                seen.add(path);
                try {
                    if (FS.isDir(entry.mode)) FS.mkdir(path, entry.mode & 0o777);
                    else {
                        FS.writeFile(path, entry.contents);
                        FS.chmod(path, entry.mode & 0o777);
                    }
                    FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
                } catch (e) {
                    // its folder is gone here: left as the database holds it
                }
            }
        }
        // The note: { level: a checksum of the bytes before the table, table: its entries
        // in base64 }, or null where there is none (or no storage for the page).
        const noteKey = 'vokra-unkept-table', TableBytes = TableEntries * EntryBytes;
        function levelSum(bytes, at) {
            let sum = 0x811c9dc5;
            for (let i = 0; i < at; ++i) sum = Math.imul(sum ^ bytes[i], 0x01000193);
            return (sum >>> 0).toString(16) + '-' + at;
        }
        function readNote() {
            try {
                const note = JSON.parse(window.localStorage.getItem(noteKey) || 'null');
                const table = Uint8Array.from(atob(note.table), (c) => c.charCodeAt(0));
                return table.length === TableBytes && typeof note.level === 'string'
                    ? { level: note.level, table: table } : null;
            } catch (e) {
                return null; // none, or none readable
            }
        }
        // `bytes` with the noted entries merged in, or null where the note is of another
        // level or there is none.
        function withNote(bytes) {
            const note = readNote();
            const at = tableAt(bytes);
            if (!note || at < 0 || bytes.length < at + TableBytes || levelSum(bytes, at) !== note.level)
                return null;
            const noted = bytes.slice();
            noted.set(note.table, at);
            return merge(bytes, noted);
        }
        function base64(bytes) {
            let text = '';
            for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
            return btoa(text);
        }
        // Notes the table in `bytes`; returns the note written, or null.
        function note(bytes) {
            const at = tableAt(bytes);
            if (at < 0 || bytes.length < at + TableBytes) return null;
            const written = JSON.stringify({
                level: levelSum(bytes, at),
                table: base64(bytes.subarray(at, at + TableBytes)),
            });
            try {
                window.localStorage.setItem(noteKey, written);
                return written;
            } catch (e) {
                return null; // no storage for the page: the database write alone keeps it
            }
        }
        // Once kept: cleared unless another tab has noted its own table since.
        function clearNote(written) {
            try {
                if (written && window.localStorage.getItem(noteKey) === written)
                    window.localStorage.removeItem(noteKey);
            } catch (e) {
                // nothing to clear
            }
        }
        // The world board's outbox likewise: each run in it is noted on its own (its
        // bytes under its name) until a write to the database that holds it has ended, or
        // until this tab has sent it; the next visit puts a noted run its outbox lacks back
        // in, to be sent then (a run sent twice is kept once by the board).
        const outboxDir = storedDir + '/outbox', runNote = 'vokra-unkept-run/';
        const notedRuns = new Set(); // the runs this tab has noted and not yet cleared
        function outboxRuns() {
            return FS.analyzePath(outboxDir).exists
                ? FS.readdir(outboxDir).filter((name) => /^[0-9a-f-]+\.run$/.test(name)) : [];
        }
        function forgetRun(name) {
            notedRuns.delete(name);
            try {
                window.localStorage.removeItem(runNote + name);
            } catch (e) {
                // nothing to forget
            }
        }
        // Notes the runs of the outbox and forgets those gone from it; returns the noted.
        function noteRuns() {
            const present = outboxRuns();
            for (const name of Array.from(notedRuns))
                if (present.indexOf(name) < 0) forgetRun(name); // sent, or refused for good
            for (const name of present) {
                if (notedRuns.has(name)) continue;
                try {
                    window.localStorage.setItem(runNote + name, base64(FS.readFile(outboxDir + '/' + name)));
                    notedRuns.add(name);
                } catch (e) {
                    // too large for the page's storage, or none: the database write alone keeps it
                }
            }
            return Array.from(notedRuns);
        }
        // The noted runs the outbox lacks, put back; true if there were any noted.
        function takeRuns() {
            const names = [];
            try {
                for (let i = 0; i < window.localStorage.length; ++i) {
                    const key = window.localStorage.key(i);
                    if (key && key.indexOf(runNote) === 0) names.push(key.slice(runNote.length));
                }
            } catch (e) {
                return false;
            }
            const present = outboxRuns();
            for (const name of names) {
                if (!/^[0-9a-f-]+\.run$/.test(name)) continue;
                notedRuns.add(name); // cleared once this tab has kept it
                if (present.indexOf(name) >= 0) continue;
                try {
                    const text = atob(window.localStorage.getItem(runNote + name));
                    const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
                    if (!FS.analyzePath(outboxDir).exists) FS.mkdir(outboxDir, 0o700);
                    FS.writeFile(outboxDir + '/' + name, bytes);
                    FS.chmod(outboxDir + '/' + name, 0o600);
                } catch (e) {
                    forgetRun(name); // not readable: nothing to put back
                }
            }
            return notedRuns.size > 0;
        }
        Module.vokraKeepScore = () => {
            if (params.has('keys')) return; // a scratch table is never kept
            // What a note not yet cleared holds (this tab's, or that of a tab closed before
            // its write ended) goes into this write too, and the note then holds it all.
            let written = null;
            if (FS.analyzePath(storedFile).exists) {
                const merged = withNote(FS.readFile(storedFile));
                if (merged) FS.writeFile(storedFile, merged);
                written = note(FS.readFile(storedFile));
            }
            const runs = noteRuns();
            const cleared = (error) => {
                if (error) return;
                clearNote(written);
                for (const name of runs) forgetRun(name);
            };
            if (!navigator.locks || !IDBFS.getDB) {
                Module.vokraKeepFiles(cleared);
                return;
            }
            navigator.locks.request('vokra-table', () => new Promise((release) => {
                readStored((stored, others) => {
                    takeIn(others);
                    const merged = stored && FS.analyzePath(storedFile).exists
                        ? merge(FS.readFile(storedFile), new Uint8Array(stored)) : null;
                    if (merged) FS.writeFile(storedFile, merged);
                    Module.vokraKeepFiles((error) => {
                        cleared(error);
                        release();
                    });
                });
            }));
        };
        // A table replaced from the menu starts without the scores noted before.
        Module.vokraForgetNote = () => {
            try {
                window.localStorage.removeItem(noteKey);
            } catch (e) {
                // nothing to forget
            }
        };
        return {
            // What the database holds: at the start, and at each write to it.
            remember() {
                remember(storedDir);
            },
            takeNoted() {
                const runsBack = takeRuns();
                if (runsBack || readNote()) Module.vokraKeepScore();
            },
        };
    }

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

    // After the menu's Quit: the page offers the next game rather than a dead picture.
    Module.vokraEnded = () => {
        Module.vokraGameEnded = true;
        Module.preMainLoop();
        say('The game has ended.', [{ label: 'Play again', run: () => window.location.reload() }]);
    };
    // A new build has taken over (shell.js): the running game is never cut short for it.
    Module.vokraNewVersion = () =>
        say('A new version of Vokra is ready.', [{ label: 'Reload', run: () => window.location.reload() }]);

    // The stored table in the player's words: a damaged one was kept aside at the start
    // and the shipped level is played in its place (app/main_web.cpp).
    Module.postRun = Module.postRun || [];
    Module.postRun.push(() => {
        const copy = UTF8ToString(Module._vokra_damaged_copy());
        if (!copy) return;
        Module.vokraTableDamaged = copy;
        Module.vokraKeepFiles();
        say('Your highscore table in this browser was damaged and could not be read, so the shipped '
            + 'table is played instead. The damaged file is kept.',
        [{ label: 'Download the damaged file', run: () => saveAs(copy, 'SFeld.dat.damaged') }]);
    });

    // The table's menu: download the stored table, load one from a file, or go back to
    // the shipped table. A loaded file is checked as the game reads a data file before it
    // replaces the stored one; both ask first, and the page starts again on the new table.
    function saveAs(path, name) {
        const url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'application/octet-stream' }));
        const link = document.createElement('a');
        link.href = url;
        link.download = name;
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
    }
    function replaceTable(bytes) {
        Module.vokraForgetNote();
        FS.writeFile(storedFile, bytes);
        Module.vokraKeepFiles(() => window.location.reload());
    }
    const checkedFile = '/tmp/vokra-load.dat';
    function loadTable(file) {
        file.arrayBuffer().then((buffer) => {
            FS.writeFile(checkedFile, new Uint8Array(buffer));
            const verdict = Module.ccall('vokra_check_data_file', 'number', ['string'], [checkedFile]);
            FS.unlink(checkedFile);
            if (verdict !== 0) {
                say('"' + file.name + '" is not a Vokra highscore table (it is ' +
                    (verdict === 1 ? 'damaged or another kind of file' : 'unreadable') + '); your table is unchanged.');
                return;
            }
            if (window.confirm('Replace your highscore table with the one in "' + file.name + '"? ' +
                'The scores now in this browser are lost unless you have downloaded them.')) replaceTable(new Uint8Array(buffer));
        }, () => say('"' + file.name + '" could not be read; your table is unchanged.'));
    }
    function tableMenu() {
        const button = document.getElementById('table-button');
        const menu = document.getElementById('table-menu');
        const picker = document.getElementById('table-file');
        if (!button || !menu || !picker) return;
        const open = (shown) => {
            menu.hidden = !shown;
            button.setAttribute('aria-expanded', String(shown));
        };
        button.addEventListener('click', () => open(menu.hidden));
        document.addEventListener('pointerdown', (event) => {
            if (!menu.hidden && !button.parentNode.contains(event.target)) open(false);
        });
        const running = () => typeof FS !== 'undefined' && Module.calledRun;
        document.getElementById('table-download').addEventListener('click', () => {
            open(false);
            if (running()) saveAs(storedFile, 'SFeld.dat');
        });
        document.getElementById('table-load').addEventListener('click', () => {
            open(false);
            picker.click();
        });
        picker.addEventListener('change', () => {
            if (picker.files.length > 0 && running()) loadTable(picker.files[0]);
            picker.value = '';
        });
        document.getElementById('table-reset').addEventListener('click', () => {
            open(false);
            if (running() && window.confirm('Reset the highscore table to the shipped one? ' +
                'Every score kept in this browser is lost unless you have downloaded the table.'))
                replaceTable(FS.readFile(shippedLevel));
        });
    }

    // The frame goes to an 800 x 600 canvas. The picture on the page is the largest of
    // the frame's shape that fits, centred (letterboxed), as the native game's `fit`:
    // the page's canvas holds the frame enlarged by the whole multiple at least as large
    // as the picture, without smoothing, and the browser shrinks that smoothly to the
    // picture's size, so there is at most one blended pixel between two frame pixels.
    // The game hands over the changed rectangles of its 5-6-5 frame; they are expanded
    // to 8 bits a channel as its screenshots expand them (bit replication), so the page
    // shows the very pixels a headless screenshot holds.
    //
    // It uses nothing from outside itself, as it also runs in a worker of its own.
    function makePainter(width, height, newCanvas) {
        const frame = newCanvas(width, height);
        const frameContext = frame.getContext('2d');
        const image = new ImageData(width, height);
        const words = new Uint32Array(image.data.buffer);
        const expanded = new Uint32Array(65536);
        for (let p = 0; p < 65536; ++p) {
            const r = p >> 11, g = (p >> 5) & 63, b = p & 31;
            // Memory order R, G, B, A, as image data wants, on a little-endian machine.
            expanded[p] = ((r << 3) | (r >> 2)) | (((g << 2) | (g >> 4)) << 8) | (((b << 3) | (b >> 2)) << 16) | 0xff000000;
        }
        return {
            // rects: left, top, right, bottom of each part; part i's row y (from its top)
            // starts at pixels[starts[i] + y * width], rows as long as the frame's.
            paint(screen, rects, pixels, starts) {
                for (let i = 0; i < rects.length / 4; ++i) {
                    const left = rects[4 * i], top = rects[4 * i + 1], right = rects[4 * i + 2], bottom = rects[4 * i + 3];
                    for (let y = top; y < bottom; ++y) {
                        let from = starts[i] + (y - top) * width;
                        const end = y * width + right;
                        for (let at = y * width + left; at < end; ++at) words[at] = expanded[pixels[from++]];
                    }
                    frameContext.putImageData(image, 0, 0, left, top, right - left, bottom - top);
                }
                this.show(screen, rects);
            },
            // Parts of the frame onto the page's canvas, enlarged.
            show(screen, rects) {
                const context = screen.getContext('2d');
                const whole = screen.width / width;
                context.imageSmoothingEnabled = false;
                for (let i = 0; i < rects.length; i += 4) {
                    const left = rects[i], top = rects[i + 1], w = rects[i + 2] - left, h = rects[i + 3] - top;
                    context.drawImage(frame, left, top, w, h, left * whole, top * whole, w * whole, h * whole);
                }
            },
        };
    }

    // Where the browser can, the page's canvas is drawn by a worker (an offscreen
    // canvas): the browser then takes each new picture from there, and the page's own
    // thread, which runs the game, only copies out the changed pixels. `?canvas=page`
    // draws on the page's thread instead.
    function presenterWorker(makePainter) {
        let painter = null, screen = null;
        self.onmessage = (event) => {
            const message = event.data;
            if (message.canvas) {
                screen = message.canvas;
                painter = makePainter(message.width, message.height, (w, h) => new OffscreenCanvas(w, h));
            }
            if (message.size) {
                screen.width = message.size[0];
                screen.height = message.size[1];
                painter.show(screen, [0, 0, message.width, message.height]);
            }
            if (message.pixels) {
                const pixels = new Uint16Array(message.pixels, 0, message.count);
                painter.paint(screen, message.rects, pixels, message.starts);
                self.postMessage({ shown: message.frames, pixels: message.pixels }, [message.pixels]);
            }
        };
    }
    let painter = null; // drawing on the page's thread
    let worker = null; // or through the worker
    let screenSize = [0, 0];
    const spare = []; // buffers back from the worker, for the next frames
    let inFlight = 0, unsent = [], workerFrames = 0;
    Module.vokraFramesShown = 0;
    function firstFrameShown() {
        Module.vokraFirstFrameMs = performance.now();
        Module.vokraAudio.decodeSoon();
        const loading = document.getElementById('loading');
        if (loading) loading.hidden = true;
    }
    function startPresenter(screen) {
        if (painter || worker) return;
        const offscreen = typeof OffscreenCanvas !== 'undefined' && screen.transferControlToOffscreen &&
            typeof Worker !== 'undefined' && params.get('canvas') !== 'page' &&
            new OffscreenCanvas(1, 1).getContext('2d');
        if (offscreen) {
            try {
                const source = '(' + presenterWorker.toString() + ')(' + makePainter.toString() + ');';
                const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
                worker = new Worker(url);
                URL.revokeObjectURL(url);
                const canvas = screen.transferControlToOffscreen();
                worker.postMessage({ canvas, width: Width, height: Height }, [canvas]);
                worker.onmessage = (event) => {
                    inFlight--;
                    spare.push(event.data.pixels);
                    if (Module.vokraFramesShown === 0) firstFrameShown();
                    Module.vokraFramesShown = Math.max(Module.vokraFramesShown, event.data.shown);
                    if (unsent.length > 0) sendUnsent();
                    else if (inFlight === 0) Module.vokraFramesShown = workerFrames;
                };
                return;
            } catch (error) {
                worker = null; // drawn here after all
            }
        }
        painter = makePainter(Width, Height, (w, h) => {
            const canvas = document.createElement('canvas');
            canvas.width = w;
            canvas.height = h;
            return canvas;
        });
    }
    function resizeScreen(screen, w, h) {
        if (screenSize[0] === w && screenSize[1] === h) return false;
        screenSize = [w, h];
        if (worker) worker.postMessage({ size: screenSize, width: Width, height: Height });
        else {
            screen.width = w;
            screen.height = h;
        }
        return true;
    }

    // The rectangles not yet sent to the worker, taken from the game's frame as it is now
    // (which holds the newest pixels of each); two frames at most are on their way.
    let framePixels = 0;
    function sendUnsent() {
        if (inFlight >= 2) return;
        // One copy of the rows from the first part's top to the last one's bottom.
        let top = Height, bottom = 0;
        for (let i = 0; i < unsent.length; i += 4) {
            top = Math.min(top, unsent[i + 1]);
            bottom = Math.max(bottom, unsent[i + 3]);
        }
        const count = (bottom - top) * Width;
        const buffer = spare.pop() || new ArrayBuffer(2 * Width * Height);
        const base = (framePixels >> 1) + top * Width;
        new Uint16Array(buffer, 0, count).set(HEAPU16.subarray(base, base + count));
        const starts = [];
        for (let i = 0; i < unsent.length; i += 4) starts.push((unsent[i + 1] - top) * Width + unsent[i]);
        inFlight++;
        worker.postMessage({ pixels: buffer, count, rects: unsent, starts, width: Width, frames: workerFrames }, [buffer]);
        unsent = [];
    }
    // The worker starts while the game is still being compiled, ready for its first frame.
    if (document.getElementById('screen')) startPresenter(document.getElementById('screen'));

    function fit() {
        const screen = document.getElementById('screen');
        const stage = document.getElementById('stage');
        if (!screen || !stage) return;
        const ratio = window.devicePixelRatio || 1;
        const room = [stage.clientWidth * ratio, stage.clientHeight * ratio];
        const scale = Math.max(Math.min(room[0] / Width, room[1] / Height), 0.1);
        const whole = Math.max(1, Math.ceil(scale - 1e-9));
        startPresenter(screen);
        const resized = resizeScreen(screen, Width * whole, Height * whole);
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
        // A new size is a cleared canvas (the worker draws it again itself).
        if (resized && painter) painter.show(screen, [0, 0, Width, Height]);
    }

    // Touch screens get an on-screen pad and buttons: from the first touch on, or at once
    // where the browser says that the screen is one.
    let touchScreen = navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    const PadSide = 180, KeysWidth = 100, KeysHeight = 3 * 44 + 2 * 12;

    function place(element, box) {
        if (!element) return;
        element.style.left = box.x + 'px';
        element.style.top = box.y + 'px';
        if (box.w !== undefined) element.style.width = box.w + 'px';
        if (box.h !== undefined) element.style.height = box.h + 'px';
    }

    // The page's layout: the header folds away in full screen, on small screens and
    // wherever it would keep the picture from its full size; on a touch screen the
    // controls go beside the picture (below it in portrait, at its sides in landscape)
    // where there is room, and translucent over it where there is not.
    function layout() {
        const body = document.body;
        const header = document.getElementById('top');
        const stage = document.getElementById('stage');
        if (!body || !header || !stage) return;
        const vw = window.innerWidth, vh = window.innerHeight;
        body.classList.remove('folded');
        const headerHeight = header.offsetHeight;
        const withHeader = Math.min(vw / Width, (vh - headerHeight) / Height);
        const without = Math.min(vw / Width, vh / Height);
        const folded = !!document.fullscreenElement || vw < 700 || vh < 500 || (withHeader < 1 && without >= 1);
        body.classList.toggle('folded', folded);
        const area = { x: 0, y: folded ? 0 : headerHeight, w: vw, h: vh - (folded ? 0 : headerHeight) };
        let picture = area, mode = 'over';
        const touch = document.getElementById('touch');
        const pad = touch && touch.querySelector('.pad');
        const keys = touch && touch.querySelector('.keys');
        const tools = document.getElementById('tools');
        const nameEntry = document.getElementById('name-entry');
        let padBox, keysBox, toolsAt = { x: vw - 8, y: 8 }, nameAt;
        if (touchScreen) {
            const fullWidth = Math.floor((area.w * Height) / Width), fullHeight = Math.floor((area.h * Width) / Height);
            const side = Math.floor((area.w - fullHeight) / 2);
            if (area.h >= area.w && area.h - fullWidth >= PadSide + 40) {
                mode = 'below';
                picture = { x: area.x, y: area.y, w: area.w, h: fullWidth };
                const room = { x: area.x, y: area.y + fullWidth, w: area.w, h: area.h - fullWidth };
                const padSide = Math.min(PadSide, room.h - 40, area.w / 2 - 24);
                padBox = { x: room.x + 16, y: room.y + Math.max(56, (room.h - padSide) / 2), w: padSide, h: padSide };
                keysBox = { x: room.x + room.w - KeysWidth - 16, y: padBox.y + (padSide - KeysHeight) / 2 };
                nameAt = { x: room.x + 8, y: room.y + 8 };
                toolsAt = { x: vw - 8, y: room.y + room.h - 40 };
            } else if (area.w > area.h && side >= 130) {
                mode = 'beside';
                picture = { x: area.x + side, y: area.y, w: fullHeight, h: area.h };
                const padSide = Math.min(PadSide, side - 16);
                padBox = { x: area.x + (side - padSide) / 2, y: area.y + area.h - padSide - 16, w: padSide, h: padSide };
                keysBox = { x: area.x + side + fullHeight + (side - KeysWidth) / 2, y: area.y + area.h - KeysHeight - 16 };
                nameAt = { x: picture.x + 8, y: area.y + 8 };
                toolsAt = { x: vw - 8, y: area.y + 8, stacked: true };
            } else {
                padBox = { x: area.x + 16, y: area.y + area.h - PadSide - 16, w: PadSide, h: PadSide };
                keysBox = { x: area.x + area.w - KeysWidth - 16, y: area.y + area.h - KeysHeight - 16 };
                nameAt = { x: area.x + 8, y: area.y + 8 };
            }
        }
        place(stage, picture);
        if (touch) {
            touch.hidden = !touchScreen;
            touch.className = mode;
            if (touchScreen) {
                place(pad, padBox);
                place(keys, keysBox);
            }
        }
        if (nameEntry && nameAt) place(nameEntry, nameAt);
        if (tools) {
            // In the header it flows with the text; folded, it keeps to a corner of the room.
            tools.style.left = '';
            tools.style.top = folded ? toolsAt.y + 'px' : '';
            tools.style.right = folded ? vw - toolsAt.x + 'px' : '';
            tools.classList.toggle('up', folded && toolsAt.y > vh / 2); // the table's menu opens upwards
            tools.classList.toggle('stacked', folded && !!toolsAt.stacked); // in a column beside the picture
        }
        Module.vokraLayout = mode;
        fit();
    }
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', layout);
    window.addEventListener('touchstart', () => {
        if (touchScreen) return;
        touchScreen = true;
        layout();
    }, { capture: true, passive: true });

    // The whole page goes full screen, so that the controls come along; a phone turns to
    // landscape where it lets a page ask. Only from a click or a tap (a page may go full
    // screen only from a gesture, so not from the game's Alt+Enter, which the browser keeps).
    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen();
            return;
        }
        const root = document.documentElement;
        if (!root.requestFullscreen) return;
        root.requestFullscreen().then(() => {
            if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
        }, () => say('This browser does not let the page go full screen.'));
    }
    document.addEventListener('dblclick', (event) => {
        const stage = document.getElementById('stage');
        if (stage && stage.contains(event.target)) toggleFullscreen();
    });

    // The game's keys as the page sends them for the on-screen controls and the phone's
    // name field: the same events a keyboard gives (input_web.cpp reads code and key).
    function sendKey(type, code, key, shift) {
        window.dispatchEvent(new KeyboardEvent(type, { code, key: key || code, shiftKey: !!shift, bubbles: true, cancelable: true }));
    }
    function tapKey(code, key) {
        sendKey('keydown', code, key);
        sendKey('keyup', code, key);
    }

    // Characters for the name go one every few animation frames, each a whole key press
    // (the game sees a key that went down and up between two frames as pressed in the
    // next one), with a frame without it before the next, so that a doubled letter is
    // read twice and nothing is held while another key comes.
    const typing = [];
    let typingWait = 0;
    function typeStep() {
        if (typingWait > 0) typingWait--;
        else if (typing.length > 0) {
            typing.shift()();
            typingWait = 2;
        }
    }
    const shiftedDigits = '!"#$%&\'()=', digits = '1234567890';
    function typeCharacter(c) {
        let code = null, shift = false;
        if (/^[a-z]$/.test(c)) code = 'Key' + c.toUpperCase();
        else if (/^[A-Z]$/.test(c)) (code = 'Key' + c), (shift = true);
        else if (/^[0-9]$/.test(c)) code = 'Digit' + c;
        else if (c === ' ') code = 'Space';
        else if (shiftedDigits.includes(c)) (code = 'Digit' + digits[shiftedDigits.indexOf(c)]), (shift = true);
        if (!code) return; // the game has no key for it
        typing.push(() => {
            if (shift) sendKey('keydown', 'ShiftLeft', 'Shift', true);
            sendKey('keydown', code, c, shift);
            sendKey('keyup', code, c, shift);
            if (shift) sendKey('keyup', 'ShiftLeft', 'Shift', false);
        });
    }
    function typeKey(code, key) {
        typing.push(() => tapKey(code, key));
    }

    // The phone's name field: what the system keyboard types there becomes the game's
    // key presses (Backspace for what was taken away); a hardware keyboard's keys reach
    // the game directly and never the field.
    const StateHighscores = 0, StateEnterName = 1, StateGameOver = 3;
    let typed = '', lastInput = 0;
    function nameField() {
        const form = document.getElementById('name-entry');
        const field = document.getElementById('name-input');
        if (!form || !field) return;
        field.addEventListener('input', () => {
            lastInput = performance.now();
            const now = field.value;
            let same = 0;
            while (same < typed.length && same < now.length && typed[same] === now[same]) same++;
            for (let i = same; i < typed.length; ++i) typeKey('Backspace', 'Backspace');
            for (const c of now.slice(same)) typeCharacter(c);
            typed = now;
        });
        form.addEventListener('submit', (event) => {
            event.preventDefault();
            typeKey('Enter', 'Enter');
            field.blur();
        });
        // Some system keyboards send Enter without naming its key's place.
        field.addEventListener('keydown', (event) => {
            if (event.key === 'Enter' && !event.code) {
                event.preventDefault();
                form.requestSubmit ? form.requestSubmit() : typeKey('Enter', 'Enter');
            }
        });
    }
    function showNameField(focus) {
        const form = document.getElementById('name-entry');
        const field = document.getElementById('name-input');
        if (!form || !field) return;
        form.hidden = false;
        if (focus) field.focus();
    }

    // Swipes on the picture steer: once a finger has moved far enough, the direction it
    // moved most in is a tapped arrow key, and the swipe can turn again from there. A tap
    // stays a click (the menu's items).
    const SwipeDistance = 24;
    function swipes() {
        const screen = document.getElementById('screen');
        if (!screen) return;
        let from = null, last = null;
        screen.addEventListener('touchstart', (event) => {
            const t = event.changedTouches[0];
            from = { x: t.clientX, y: t.clientY, id: t.identifier };
            last = null;
        }, { passive: true });
        screen.addEventListener('touchmove', (event) => {
            if (!from) return;
            event.preventDefault();
            for (const t of event.changedTouches) {
                if (t.identifier !== from.id) continue;
                const dx = t.clientX - from.x, dy = t.clientY - from.y;
                if (Math.max(Math.abs(dx), Math.abs(dy)) < SwipeDistance) continue;
                const key = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft') : dy > 0 ? 'ArrowDown' : 'ArrowUp';
                if (key !== last) tapKey(key);
                last = key;
                from.x = t.clientX;
                from.y = t.clientY;
                Module.vokraSwipes = (Module.vokraSwipes || 0) + 1;
            }
        }, { passive: false });
        const end = () => (from = null);
        screen.addEventListener('touchend', end, { passive: true });
        screen.addEventListener('touchcancel', end, { passive: true });
    }

    // The on-screen pad holds its arrow while a finger is on it; Start, Space and Menu
    // are key taps. Start also opens the name field, from the tap itself, which is what
    // lets a phone show its keyboard.
    function touchControls() {
        const touch = document.getElementById('touch');
        if (!touch) return;
        for (const button of touch.querySelectorAll('button[data-key]')) {
            const code = button.dataset.key, key = code === 'Space' ? ' ' : code;
            let held = false;
            const release = () => {
                if (!held) return;
                held = false;
                button.classList.remove('held');
                sendKey('keyup', code, key);
            };
            button.addEventListener('pointerdown', (event) => {
                event.preventDefault();
                if (button.setPointerCapture) button.setPointerCapture(event.pointerId);
                held = true;
                button.classList.add('held');
                sendKey('keydown', code, key);
            });
            button.addEventListener('pointerup', () => {
                const wasHeld = held;
                release();
                if (wasHeld && button.id === 'touch-start' && Module._vokra_game_state &&
                    Module._vokra_game_state() === StateHighscores) {
                    typed = '';
                    document.getElementById('name-input').value = '';
                    showNameField(true);
                }
            });
            button.addEventListener('pointercancel', release);
            button.addEventListener('lostpointercapture', release);
            // No focus for the buttons: the name field keeps it, and Space never clicks one.
            button.addEventListener('mousedown', (event) => event.preventDefault());
            button.tabIndex = -1;
        }
    }

    // Once a frame: the controls that fit the game's state.
    let shownState = -1;
    function followState() {
        if (!Module._vokra_game_state || !Module.vokraFramesShown) return;
        const state = Module.vokraGameEnded ? -1 : Module._vokra_game_state();
        // The field shows the name the game has, once what was typed has reached it (the
        // game may refuse a character, or a hardware key may have changed the name).
        const field = document.getElementById('name-input');
        if (state === StateEnterName && field && typing.length === 0 && typingWait === 0 &&
            performance.now() - lastInput > 300) {
            const name = UTF8ToString(Module._vokra_entered_name());
            if (name !== typed) field.value = typed = name;
        }
        if (state === shownState) return;
        shownState = state;
        const form = document.getElementById('name-entry');
        if (form && field) {
            if (state === StateEnterName && touchScreen) {
                // The game offers the last name again; the field starts from it.
                typed = UTF8ToString(Module._vokra_entered_name());
                field.value = typed;
                showNameField(false);
            } else {
                form.hidden = true;
                if (document.activeElement === field) field.blur();
            }
        }
        const start = document.getElementById('touch-start');
        const space = document.getElementById('touch-space');
        if (start) start.hidden = state !== StateHighscores;
        if (space) space.hidden = state === StateHighscores || state === StateEnterName;
    }
    // Both run with the game's own frames, just before each: one animation frame callback
    // a frame in all. After the game has ended, the controls follow once more.
    Module.preMainLoop = () => {
        typeStep();
        followState();
    };

    function pageControls() {
        const full = document.getElementById('fullscreen');
        // A browser without full screen for pages (an iPhone's) shows no button for it.
        if (full && !document.fullscreenEnabled) full.hidden = true;
        else if (full) full.addEventListener('click', toggleFullscreen);
        const mute = document.getElementById('mute');
        if (mute) {
            const show = () => {
                mute.textContent = audio.muted ? 'Sound: off' : 'Sound: on';
                mute.setAttribute('aria-pressed', String(audio.muted));
            };
            mute.addEventListener('click', () => {
                audio.setMuted(!audio.muted);
                show();
            });
            show();
        }
        tableMenu();
        nameField();
        swipes();
        touchControls();
        layout();
    }

    Module.vokraShow = (pixels, width, height, rects) => {
        if (width !== Width || height !== Height) return;
        const screen = document.getElementById('screen');
        startPresenter(screen);
        if (worker) {
            // Counted as shown once the worker has drawn it; a frame without changes at once.
            framePixels = pixels;
            workerFrames++;
            for (let i = 0; i < rects.length; ++i) unsent.push(rects[i]);
            if (unsent.length > 0) sendUnsent();
            else if (inFlight === 0) Module.vokraFramesShown = workerFrames;
            return;
        }
        const starts = [];
        for (let i = 0; i < rects.length; i += 4) starts.push((pixels >> 1) + rects[i + 1] * Width + rects[i]);
        painter.paint(screen, rects, HEAPU16, starts);
        if (Module.vokraFramesShown++ === 0) firstFrameShown();
    };

    // Web Audio: one buffer per clip, one source per playing clip. The context is made
    // at once but browsers keep it suspended until a key press lets it sound.
    // The sound switch mutes through one gain that every clip plays into, so that music
    // already playing falls silent and comes back where it is; the browser remembers it.
    const mutedKey = 'vokra-muted';
    function remembered(key) {
        try {
            return window.localStorage.getItem(key);
        } catch (e) {
            return null; // no storage for the page
        }
    }
    const audio = {
        context: null,
        output: null,
        clips: [],
        playing: [],
        gains: [], // by handle: 0 to 1
        levels: [], // the gain node of each playing clip
        started: 0, // clips started, for the page's tests
        muted: params.has('mute') || remembered(mutedKey) === '1',
        open() {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!this.context && Context) {
                this.context = new Context();
                this.output = this.context.createGain();
                this.output.gain.value = this.muted ? 0 : 1;
                this.output.connect(this.context.destination);
            }
            return this.context;
        },
        setMuted(muted) {
            this.muted = muted;
            if (this.output) this.output.gain.value = muted ? 0 : 1;
            try {
                window.localStorage.setItem(mutedKey, muted ? '1' : '0');
            } catch (e) {
                // A browser without storage for the page forgets it at the next visit.
            }
        },
        // The clips are decoded once the first frame is shown (or at the first key press):
        // making the audio context can hold the page up for a tenth of a second, and
        // nothing sounds before a key press anyway.
        pending: [],
        load(bytes) {
            const handle = this.clips.length;
            this.clips.push(null);
            this.pending.push([handle, bytes]);
            if (Module.vokraFramesShown > 0) this.decodeSoon();
            return handle;
        },
        decodeSoon() {
            setTimeout(() => this.decode(), 0);
        },
        decode() {
            const context = this.pending.length > 0 ? this.open() : null;
            if (!context) return;
            // No destructuring here: Debian's emscripten minifies this file with an older parser.
            for (const clip of this.pending) {
                const handle = clip[0];
                context.decodeAudioData(clip[1].buffer).then(
                    (buffer) => {
                        if (this.clips[handle] === null) this.clips[handle] = buffer;
                    },
                    () => Module.printErr('vokra: a sound cannot be played in this browser'));
            }
            this.pending = [];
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
            // One path to the speakers: the clip's own volume, then the sound switch.
            source.connect(level);
            level.connect(this.output);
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
            this.decode();
            if (this.context && this.context.state === 'suspended') this.context.resume();
        },
    };
    Module.vokraAudio = audio;
    window.addEventListener('keydown', () => audio.resume(), true);
    window.addEventListener('pointerdown', () => audio.resume(), true);

    // The page's own controls, once the page's elements are there.
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', pageControls);
    else pageControls();
})();
