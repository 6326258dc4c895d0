// The page: a cryptogram typed or pasted, solved by orvane-find's solver in
// a worker, its solutions listed best first and the chosen one set out
// under the cipher letters, where a plain letter typed fixes that letter.
'use strict';

// the languages as --lang names them, in the menu's order, and the letters
// of their cryptograms: Spanish has Ñ besides, the others fold theirs to A to Z
const LATIN = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
const LANGUAGES = {
    en: { name: 'English', letters: LATIN },
    es: { name: 'Spanish (español)', letters: 'ABCDEFGHIJKLMNÑOPQRSTUVWXYZ' },
    de: { name: 'German (Deutsch)', letters: LATIN },
    fr: { name: 'French (français)', letters: LATIN },
    it: { name: 'Italian (italiano)', letters: LATIN },
    pt: { name: 'Portuguese (português)', letters: LATIN },
    nl: { name: 'Dutch (Nederlands)', letters: LATIN },
};
// a pause in typing before the search starts again
const TYPING_PAUSE_MS = 150;
// how long a search runs before a second worker starts beside it
const SPARE_AFTER_MS = 1000;
// solutions shown at a time, as orvane-find -n 20 prints them; More shows the next
const PAGE_SIZE = 20;

const elements = {
    text: document.getElementById('text'),
    stop: document.getElementById('stop'),
    more: document.getElementById('more'),
    clear: document.getElementById('clear'),
    noSelf: document.getElementById('no-self'),
    undivided: document.getElementById('undivided'),
    prove: document.getElementById('prove'),
    clues: document.getElementById('clues'),
    crib: document.getElementById('crib'),
    keyed: document.getElementById('keyed'),
    lang: document.getElementById('lang'),
    key: document.getElementById('key'),
    grid: document.getElementById('grid'),
    letters: document.getElementById('letters'),
    solutions: document.getElementById('solutions'),
    status: document.getElementById('status'),
};

const state = {
    text: '',
    known: {}, // cipher letter -> plain letter, as -k gives them
    knownAsGiven: '', // a k from the address that is no list of pairs, passed on as it is
    shown: '', // the text as the solution lines show it
    noSelf: false, // as --no-self
    undivided: false, // as --undivided
    prove: false, // as --prove
    clues: '', // word clues, as -k takes them: QWBYQ=racer
    crib: '', // as --crib, several with ';' between them
    keyed: false, // as --keyed
    lang: 'en', // as --lang: en, es, de, fr, it, pt or nl
    lines: [], // those of the page of solutions shown
    received: 0, // lines the search gave, those of the pages before included
    page: 0, // of PAGE_SIZE solutions: the first, the next, ...
    selected: 0,
    messages: [],
    shownBySearch: false, // the running search set out its text
    found: '', // the first solution the running search found, shown until its lines come
};

// The letters of the language's alphabet.
function letters() {
    return LANGUAGES[state.lang].letters;
}

// ---- the address's fragment: #text=...&k=...

function knownValue() {
    if (state.knownAsGiven !== '') {
        return state.knownAsGiven;
    }
    // in the order given, as -k takes them
    return Object.keys(state.known)
        .map((cipher) => cipher + '=' + state.known[cipher])
        .join(',');
}

// The known letters and the word clues, as one -k value.
function knownForSolve() {
    return [knownValue(), state.clues.trim()].filter((part) => part !== '').join(',');
}

function decodePart(value) {
    try {
        return decodeURIComponent(value);
    } catch (error) {
        return value;
    }
}

function readFragment() {
    const fields = {};
    for (const field of location.hash.replace(/^#/, '').split('&')) {
        const equals = field.indexOf('=');
        if (equals > 0) {
            fields[field.slice(0, equals)] = decodePart(field.slice(equals + 1));
        }
    }
    state.text = fields.text || '';
    state.noSelf = fields.noself === '1';
    state.undivided = fields.undivided === '1';
    state.prove = fields.prove === '1';
    state.clues = fields.clues || '';
    state.crib = fields.crib || '';
    state.keyed = fields.keyed === '1';
    state.lang = hasLanguage(fields.lang) ? fields.lang : 'en';
    state.page = 0;
    state.known = {};
    state.knownAsGiven = '';
    const known = fields.k || '';
    if (known !== '') {
        const pairs = known.toUpperCase().split(',');
        if (pairs.every((pair) => /^[A-ZÑ]=[A-ZÑ]$/.test(pair))) {
            for (const pair of pairs) {
                state.known[pair[0]] = pair[2];
            }
        } else {
            state.knownAsGiven = known;
        }
    }
}

function writeFragment() {
    let fragment = '#text=' + encodeURIComponent(state.text);
    const known = knownValue();
    if (known !== '') {
        fragment += '&k=' + encodeURIComponent(known);
    }
    if (state.noSelf) {
        fragment += '&noself=1';
    }
    if (state.undivided) {
        fragment += '&undivided=1';
    }
    if (state.prove) {
        fragment += '&prove=1';
    }
    if (state.clues !== '') {
        fragment += '&clues=' + encodeURIComponent(state.clues);
    }
    if (state.crib !== '') {
        fragment += '&crib=' + encodeURIComponent(state.crib);
    }
    if (state.keyed) {
        fragment += '&keyed=1';
    }
    if (state.lang !== 'en') {
        fragment += '&lang=' + state.lang;
    }
    if (location.hash !== fragment) {
        try {
            history.replaceState(null, '', fragment);
        } catch (error) {
            // a text too long for an address: the page still solves it
        }
    }
}

// ---- the workers: one searching, one started and waiting

// by language: where each file of its pack lies (web/assemble.js, read by loader.js)
const packIndex = orvanePackIndex;

// Whether the page carries the language: a build without its word list has none.
function hasLanguage(lang) {
    return Object.hasOwn(packIndex, lang) && Object.hasOwn(LANGUAGES, lang);
}
let spare = null; // a promise of a worker ready to solve
let active = null; // { worker, id } while a search runs
let idle = null; // a worker whose search has ended, ready again
let searchId = 0;
let typingTimer = 0;

const workerUrl = URL.createObjectURL(
    new Blob([document.getElementById('worker-source').textContent], { type: 'text/javascript' }),
);

// Hands the worker the language's pack, unpacked once by the page and
// copied for each worker, unless it has it: the worker takes it before
// the solve that follows.
function giveLanguage(worker, lang) {
    if (!worker.languages.has(lang)) {
        worker.languages.set(lang, orvanePack(lang).then((data) => {
            // each worker its own copy, handed over rather than copied again
            const copy = data.slice(0);
            worker.postMessage({ type: 'language', lang, pack: copy, index: packIndex[lang] }, [copy]);
        }));
    }
    return worker.languages.get(lang);
}

// A worker with its solver started and the language of the moment given.
function startWorker() {
    return new Promise((resolve, reject) => {
        const worker = new Worker(workerUrl);
        worker.languages = new Map(); // language -> the promise of its pack handed over
        worker.onmessage = (event) => {
            if (event.data.type === 'ready') {
                resolve(worker);
            } else if (event.data.type === 'failed') {
                worker.terminate();
                reject(new Error(event.data.message));
            }
        };
        worker.onerror = (event) => {
            event.preventDefault();
            reject(new Error(event.message || 'the solver did not start'));
        };
        worker.postMessage({ type: 'start' });
        giveLanguage(worker, state.lang).catch(() => {});
    });
}

function takeWorker() {
    if (idle !== null) {
        const worker = idle;
        idle = null;
        return Promise.resolve(worker);
    }
    const worker = spare || startWorker();
    spare = null;
    return worker;
}

function keepSpare() {
    if (spare === null && idle === null) {
        spare = startWorker();
        spare.catch(() => {
            spare = null;
        });
    }
}

// Ends the running search, if any; its worker cannot be interrupted, only ended.
function endSearch() {
    if (active !== null) {
        active.worker.terminate();
        active = null;
        return true;
    }
    return false;
}

async function solve() {
    const id = ++searchId;
    endSearch();
    state.lines = [];
    state.received = 0;
    state.selected = 0;
    state.messages = [];
    state.shownBySearch = false;
    state.found = '';
    elements.more.disabled = true;
    elements.key.textContent = '';
    showSolutions();
    if (state.text.trim() === '' && knownForSolve() === '' && location.hash === '') {
        setStatus('idle', 'Type or paste a cryptogram.');
        return;
    }
    setStatus('searching', 'Searching…');
    elements.stop.disabled = false;
    const lang = state.lang;
    let worker = null;
    try {
        worker = await takeWorker();
        if (!worker.languages.has(lang) && id === searchId) {
            setStatus('searching', 'Loading ' + LANGUAGES[lang].name + '…');
        }
        await giveLanguage(worker, lang);
        if (id === searchId) {
            setStatus('searching', 'Searching…');
        }
    } catch (error) {
        if (id === searchId) {
            setStatus('error', 'The solver did not start: ' + error.message);
            elements.stop.disabled = true;
        }
        if (worker !== null && idle === null) {
            idle = worker;
        }
        return;
    }
    if (id !== searchId) {
        // a newer search took over while this one waited for its worker
        idle = idle || worker;
        if (idle !== worker) {
            worker.terminate();
        }
        return;
    }
    active = { worker, id };
    worker.onmessage = (event) => receive(worker, event.data);
    worker.onerror = (event) => {
        event.preventDefault();
        if (active !== null && active.worker === worker) {
            active = null;
            worker.terminate();
            elements.stop.disabled = true;
            setStatus('error', 'The solver failed: ' + (event.message || 'in its worker'));
        }
    };
    worker.postMessage({
        type: 'solve', id, text: state.text, known: knownForSolve(), limit: PAGE_SIZE * (state.page + 1),
        noSelf: state.noSelf, undivided: state.undivided, prove: state.prove, crib: state.crib, keyed: state.keyed,
        lang,
    });
    // most searches end sooner; a longer one gets a worker ready to take over
    // from it, without slowing those that do not
    setTimeout(() => {
        if (active !== null && active.id === id) {
            keepSpare();
        }
    }, SPARE_AFTER_MS);
}

function receive(worker, message) {
    if (active === null || message.id !== active.id) {
        return;
    }
    if (message.type === 'shown') {
        state.shownBySearch = true;
        // the same text keeps its letters, and the one being typed in
        if (message.text !== state.shown || elements.grid.childElementCount === 0) {
            state.shown = message.text;
            buildGrid();
        }
    } else if (message.type === 'found') {
        if (state.page === 0 && state.lines.length === 0) {
            state.found = message.line;
            showSolutions();
            showKey();
        }
    } else if (message.type === 'line') {
        // the pages before this one are the search's first lines
        if (++state.received <= PAGE_SIZE * state.page) {
            return;
        }
        state.lines.push(message.line);
        showSolutions();
        if (state.lines.length === 1) {
            showKey();
        }
    } else if (message.type === 'message') {
        state.messages.push(message.line.replace(/^orvane-find: /, ''));
    } else if (message.type === 'end') {
        active = null;
        state.found = '';
        showSolutions();
        if (message.broken) {
            worker.terminate();
        } else if (idle === null) {
            idle = worker;
        } else {
            worker.terminate();
        }
        elements.stop.disabled = true;
        // how long the solver took, for the benchmark
        elements.status.dataset.solveMs = Math.round(message.ms || 0);
        // the first solution's key as the clubs print it, and its keyword
        elements.key.textContent = message.key || '';
        showEnd(message);
    }
}

function showEnd(message) {
    const said = state.messages;
    const count = state.lines.length;
    const first = PAGE_SIZE * state.page;
    const found = state.page === 0 ? count + ' solution' + (count === 1 ? '' : 's')
        : 'solutions ' + (first + 1) + ' to ' + (first + count);
    elements.more.disabled = !(message.more && message.status === 0 && count === PAGE_SIZE);
    if (message.status === 2) {
        setStatus('error', 'Error:', said);
    } else if (message.stopped === 1) {
        setStatus('time-bound', 'Stopped at the time bound: ' + found + '.', said);
    } else if (message.stopped === 2) {
        setStatus('memory-bound', 'Stopped at the memory bound: ' + found + '.', said);
    } else if (message.status === 1) {
        setStatus('no-solution', 'No solution.', said);
    } else {
        setStatus('done', 'Done: ' + found + '.', said);
    }
    // a text that could not be set out has no letters to show; one that
    // could keeps them, whatever went wrong after
    if (message.status === 2 && !state.shownBySearch) {
        state.shown = '';
        buildGrid();
    }
}

// The state of the search, and the command's messages as it gives them,
// each on a line of its own.
function setStatus(name, text, messages = []) {
    elements.status.dataset.state = name;
    elements.status.textContent = text;
    for (const line of messages) {
        const said = document.createElement('span');
        said.className = 'message';
        said.textContent = line;
        elements.status.append(said);
    }
}

// ---- what is shown

// The plain letter of each cipher letter in the chosen solution.
function solutionKey() {
    const key = {};
    const line = state.lines.length > 0 ? state.lines[state.selected] : state.found || undefined;
    if (line === undefined) {
        return key;
    }
    // letter by letter: a line of a text without word divisions has its own
    const cipher = [...state.shown].filter((c) => letters().includes(c.toUpperCase()));
    const plain = [...line].filter((c) => c === '?' || letters().includes(c.toUpperCase()));
    for (let i = 0; i < cipher.length && i < plain.length; ++i) {
        if (plain[i] !== '?') {
            key[cipher[i].toUpperCase()] = plain[i];
        }
    }
    return key;
}

function letterInput(cipher) {
    const input = document.createElement('input');
    input.type = 'text';
    input.maxLength = 1;
    input.dataset.cipher = cipher;
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('aria-label', 'plain letter of ' + cipher);
    return input;
}

function buildGrid() {
    elements.grid.replaceChildren();
    let word = null;
    for (const c of state.shown) {
        if (c === ' ') {
            word = null;
            continue;
        }
        if (word === null) {
            word = document.createElement('span');
            word.className = 'word';
            elements.grid.append(word);
        }
        const cell = document.createElement('span');
        cell.className = 'cell';
        const top = document.createElement('span');
        top.className = 'cipher';
        top.textContent = c;
        cell.append(top);
        const letter = c.toUpperCase();
        if (c.length === 1 && letters().includes(letter)) {
            cell.append(letterInput(letter));
        } else {
            const below = document.createElement('span');
            below.className = 'mark';
            below.textContent = c;
            cell.append(below);
        }
        word.append(cell);
    }
    showKey();
}

// The alphabet's letters, each cipher letter over its plain letter, in a
// row that wraps on a narrow screen.
function buildLetterTable() {
    elements.letters.replaceChildren();
    for (const letter of letters()) {
        const pair = document.createElement('span');
        pair.className = 'pair';
        const head = document.createElement('span');
        head.className = 'cipher';
        head.textContent = letter;
        pair.append(head, letterInput(letter));
        elements.letters.append(pair);
    }
}

// Shows the fixed letters and the chosen solution's in every letter input;
// a letter that the solution guessed (lower case in its line: no list word
// fixes it) in a lighter colour.
function showKey() {
    const key = solutionKey();
    const used = new Set([...state.shown.toUpperCase()]);
    for (const input of document.querySelectorAll('input[data-cipher]')) {
        const cipher = input.dataset.cipher;
        const fixed = state.known[cipher];
        const plain = fixed ? '' : key[cipher] || '';
        input.value = fixed || '';
        input.placeholder = plain.toUpperCase() || (used.has(cipher) && input.closest('#grid') ? '?' : '');
        input.classList.toggle('fixed', fixed !== undefined);
        input.classList.toggle('guessed', plain !== '' && plain !== plain.toUpperCase());
    }
}

// A solution line as the command prints it, its guessed letters in a lighter colour.
function lineItem(line) {
    const item = document.createElement('li');
    for (const run of line.match(/[a-zñ]+|[^a-zñ]+/g) || []) {
        if (/^[a-zñ]/.test(run)) {
            const guessed = document.createElement('span');
            guessed.className = 'guessed';
            guessed.textContent = run;
            item.append(guessed);
        } else {
            item.append(run);
        }
    }
    return item;
}

function showSolutions() {
    const items = state.lines.map((line, i) => {
        const item = lineItem(line);
        if (i === state.selected) {
            item.className = 'selected';
        }
        return item;
    });
    if (items.length === 0 && state.found !== '') {
        // not yet known to be the best: shown apart until the lines come
        const item = lineItem(state.found);
        item.className = 'found';
        item.title = 'the first solution found; the search goes on';
        items.push(item);
    }
    elements.solutions.replaceChildren(...items);
}

// ---- what a person does

function changed(now) {
    writeFragment();
    clearTimeout(typingTimer);
    if (now) {
        solve();
    } else {
        // the keystroke ends the running search at once; the next starts after a pause
        endSearch();
        setStatus('searching', 'Searching…');
        typingTimer = setTimeout(solve, TYPING_PAUSE_MS);
    }
}

function fixLetter(cipher, plain) {
    state.knownAsGiven = '';
    state.page = 0;
    if (plain === '') {
        delete state.known[cipher];
    } else {
        state.known[cipher] = plain;
    }
    showKey();
    changed(true);
}

// A whole new text (all of it replaced, or pasted into an empty box) is a
// new puzzle, whose letters the old one's fixes would only mislead; an
// edit of the text keeps them.
let replacingAll = false;
elements.text.addEventListener('beforeinput', (event) => {
    const text = elements.text;
    replacingAll = text.value.length > 0
        ? text.selectionStart === 0 && text.selectionEnd === text.value.length
        : event.inputType === 'insertFromPaste';
});

elements.text.addEventListener('input', () => {
    state.text = elements.text.value;
    state.page = 0;
    if (replacingAll) {
        state.known = {};
        state.knownAsGiven = '';
        showKey();
    }
    replacingAll = false;
    changed(false);
});

elements.clear.addEventListener('click', () => {
    clearTimeout(typingTimer);
    state.text = '';
    state.known = {};
    state.knownAsGiven = '';
    state.clues = '';
    state.crib = '';
    elements.clues.value = '';
    elements.crib.value = '';
    state.page = 0;
    elements.text.value = '';
    state.shown = '';
    buildGrid();
    history.replaceState(null, '', location.pathname + location.search);
    solve();
    elements.text.focus();
});

elements.more.addEventListener('click', () => {
    ++state.page;
    changed(true);
});

elements.noSelf.addEventListener('change', () => {
    state.noSelf = elements.noSelf.checked;
    state.page = 0;
    changed(true);
});

elements.undivided.addEventListener('change', () => {
    state.undivided = elements.undivided.checked;
    state.page = 0;
    changed(true);
});

elements.prove.addEventListener('change', () => {
    state.prove = elements.prove.checked;
    state.page = 0;
    changed(true);
});

// Another language has other letters: a letter fixed is kept where both
// have it.
elements.lang.addEventListener('change', () => {
    state.lang = elements.lang.value;
    for (const cipher of Object.keys(state.known)) {
        if (!letters().includes(cipher) || !letters().includes(state.known[cipher])) {
            delete state.known[cipher];
        }
    }
    state.page = 0;
    buildLetterTable();
    // the same text may set out other letters
    state.shown = '';
    changed(true);
});

elements.keyed.addEventListener('change', () => {
    state.keyed = elements.keyed.checked;
    state.page = 0;
    changed(true);
});

for (const [name, element] of [['clues', elements.clues], ['crib', elements.crib]]) {
    element.addEventListener('input', () => {
        state[name] = element.value;
        state.page = 0;
        changed(false);
    });
}

// The controls as the state has them, after the address set it.
function showControls() {
    elements.text.value = state.text;
    elements.noSelf.checked = state.noSelf;
    elements.undivided.checked = state.undivided;
    elements.prove.checked = state.prove;
    elements.keyed.checked = state.keyed;
    elements.lang.value = state.lang;
    buildLetterTable();
    elements.clues.value = state.clues;
    elements.crib.value = state.crib;
}

elements.stop.addEventListener('click', () => {
    clearTimeout(typingTimer);
    // a search still waiting for its worker ends too
    ++searchId;
    endSearch();
    if (elements.status.dataset.state === 'searching') {
        setStatus('stopped', 'Stopped.');
    }
    elements.stop.disabled = true;
});

document.addEventListener('keydown', (event) => {
    const input = event.target;
    if (!(input instanceof HTMLInputElement) || !input.dataset.cipher || event.ctrlKey || event.metaKey || event.altKey) {
        return;
    }
    if (event.key === 'Backspace' || event.key === 'Delete') {
        event.preventDefault();
        fixLetter(input.dataset.cipher, '');
    } else if (event.key.length === 1 && letters().includes(event.key.toUpperCase())) {
        event.preventDefault();
        fixLetter(input.dataset.cipher, event.key.toUpperCase());
    }
});

// what typing does not bring: a paste, or a value set by other means
document.addEventListener('input', (event) => {
    const input = event.target;
    if (input instanceof HTMLInputElement && input.dataset.cipher) {
        const value = input.value.trim().toUpperCase();
        if ((value.length === 1 && letters().includes(value)) || value === '') {
            fixLetter(input.dataset.cipher, value);
        } else {
            showKey();
        }
    }
});

elements.solutions.addEventListener('click', (event) => {
    const item = event.target.closest('li');
    if (item !== null) {
        state.selected = [...elements.solutions.children].indexOf(item);
        showSolutions();
        showKey();
    }
});

window.addEventListener('hashchange', () => {
    readFragment();
    showControls();
    solve();
});

// the menu: the languages the page carries, English first
for (const lang of Object.keys(LANGUAGES).filter(hasLanguage)) {
    elements.lang.add(new Option(LANGUAGES[lang].name, lang));
}
readFragment();
showControls();
setStatus('loading', 'Loading the lists and the language model…');
// the first worker starts while the data is unpacked
keepSpare();
orvanePack(state.lang).then(
    () => solve(),
    (error) => setStatus('error', 'The page could not read its data: ' + error.message),
);
