// The page's worker: runs the solver's WebAssembly build (createSolver, put
// before this script when the page is assembled) off the page's thread, and
// posts back what orvane-find -n 20 --solve would print, line by line.
'use strict';

let solver = null;
let current = 0; // the search that the solver's output belongs to

// Copies bytes into the solver's memory, where they stay until freed.
function place(bytes) {
    const at = solver._malloc(bytes.length);
    solver.HEAPU8.set(bytes, at);
    return at;
}

// A language's pack, as web/assemble.js laid it out: its model and tables
// handed to the solver, its lists written where the solve reads them.
function unpack(lang, pack, index) {
    const file = (name) => {
        const entry = index.find((e) => e.name === name);
        return new Uint8Array(pack, entry.offset, entry.size);
    };
    const model = file('model');
    const tables = file('tables');
    const folder = lang === 'en' ? '/lists' : '/lists-' + lang;
    solver.FS.mkdir(folder);
    for (const entry of index) {
        if (entry.name.startsWith('lists/')) {
            solver.FS.writeFile(folder + '/' + entry.name.slice('lists/'.length), file(entry.name));
        }
    }
    const code = place(new TextEncoder().encode(lang + '\0'));
    const handed = solver._pageSetLanguage(code, place(model), model.length, place(tables), tables.length);
    solver._free(code);
    if (!handed) {
        throw new Error('the page has no language ' + lang);
    }
}

function solve(id, text, known, limit, noSelf, undivided, prove, crib, keyed, lang) {
    current = id;
    const utf8 = new TextEncoder();
    const textAt = place(utf8.encode(text + '\0'));
    const knownAt = place(utf8.encode(known + '\0'));
    const cribAt = place(utf8.encode(crib + '\0'));
    const langAt = place(utf8.encode(lang + '\0'));
    let status = 2;
    const started = performance.now();
    try {
        status = solver._pageSolve(textAt, knownAt, limit, noSelf ? 1 : 0, undivided ? 1 : 0, prove ? 1 : 0, cribAt,
            keyed ? 1 : 0, langAt);
    } catch (error) {
        // the solver aborted (out of memory): its state is lost with it
        postMessage({ type: 'message', id, line: 'the solver failed: ' + error.message });
        postMessage({ type: 'end', id, status: 2, stopped: 0, broken: true });
        return;
    }
    solver._free(textAt);
    solver._free(knownAt);
    solver._free(cribAt);
    solver._free(langAt);
    postMessage({
        type: 'end', id, status, stopped: solver._pageStopped(), more: solver._pageMore() !== 0,
        ms: performance.now() - started, key: solver.UTF8ToString(solver._pageKey()),
    });
}

// The solver starts at once, while the page still unpacks the data.
const starting = createSolver({
    print: (line) => postMessage({ type: 'line', id: current, line }),
    printErr: (line) => postMessage({ type: 'message', id: current, line }),
    onShown: (text) => postMessage({ type: 'shown', id: current, text }),
    onFound: (line) => postMessage({ type: 'found', id: current, line }),
});

// One message after another, a language's pack before the solve that needs it.
async function handle(message) {
    if (message.type === 'start') {
        try {
            solver = await starting;
            postMessage({ type: 'ready' });
        } catch (error) {
            postMessage({ type: 'failed', message: String(error.message || error) });
        }
    } else if (message.type === 'language') {
        try {
            unpack(message.lang, message.pack, message.index);
        } catch (error) {
            postMessage({ type: 'failed', message: String(error.message || error) });
        }
    } else if (message.type === 'solve') {
        solve(message.id, message.text, message.known, message.limit, message.noSelf, message.undivided,
            message.prove, message.crib, message.keyed, message.lang || 'en');
    }
}

let handled = Promise.resolve();
onmessage = (event) => {
    handled = handled.then(() => handle(event.data));
};
