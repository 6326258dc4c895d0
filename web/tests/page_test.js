// The page in the installed Chromium, headless, opened from the disk, against
// the command it must agree with.
//   ORVANE_PAGE=build/page/index.html ORVANE_FIND=build/orvane-find
//   ORVANE_PAGE_LISTS=build/lists [CHROMIUM=/usr/bin/chromium] node --test page_test.js
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const PAGE = pathToFileURL(path.resolve(process.env.ORVANE_PAGE)).href;
const FIND = process.env.ORVANE_FIND;
const LISTS = process.env.ORVANE_PAGE_LISTS;
const ENDED = ['done', 'no-solution', 'time-bound', 'memory-bound', 'error', 'stopped', 'idle'];

// "A journey of a thousand miles begins with a single step." with a key of its own
const QUOTE = 'N IBSVHMR BY N GTBSFNHK EACMF JMDAHF XAGT N FAHDCM FGMU.';
// a search that the time bound ends (ten seconds)
const ENDLESS = 'ABCD EFGH IJKL MNOP QRST UVWX';

let browser = null;

before(async () => {
    browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
});

after(async () => {
    await browser?.close();
});

// What orvane-find -n 20 --solve prints for the page's lists.
function command(text, known = '', more = []) {
    const args = ['-d', LISTS, '-n', '20', ...more];
    if (known !== '') {
        args.push('-k', known);
    }
    // on standard input: a text too long for a cryptogram is too long for an argument
    const run = spawnSync(FIND, [...args, '--solve'], { input: text, encoding: 'utf8', maxBuffer: 1 << 26 });
    return {
        lines: run.stdout === '' ? [] : run.stdout.replace(/\n$/, '').split('\n'),
        messages: run.stderr.split('\n').filter((line) => line !== '').map((line) => line.replace(/^orvane-find: /, '')),
        status: run.status,
    };
}

function fragment(text, known = '') {
    return '#text=' + encodeURIComponent(text) + (known !== '' ? '&k=' + encodeURIComponent(known) : '');
}

// Opens the page; every request it makes and every error it meets is kept.
async function open(hash = '', contextOptions = {}) {
    const context = await browser.newContext(contextOptions);
    const page = await context.newPage();
    page.requests = [];
    page.problems = [];
    page.on('request', (request) => page.requests.push(request.url()));
    page.on('pageerror', (error) => page.problems.push(error.message));
    page.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warning') {
            page.problems.push(message.text());
        }
    });
    await page.goto(PAGE + hash);
    return page;
}

async function close(page) {
    // nothing but the page itself and the worker made from its own text
    for (const url of page.requests) {
        assert.match(url, /^(file:|blob:|data:)/, `a request left the disk: ${url}`);
    }
    assert.deepEqual(page.problems, []);
    await page.context().close();
}

// Waits for the search to end, or to reach the state given.
async function settle(page, states = ENDED) {
    await page.waitForFunction(
        (wanted) => wanted.includes(document.getElementById('status').dataset.state),
        states,
        { timeout: 30000 },
    );
    return page.evaluate(() => ({
        state: document.getElementById('status').dataset.state,
        status: document.getElementById('status').textContent,
        lines: [...document.querySelectorAll('#solutions li')].map((item) => item.textContent),
        hash: location.hash,
        text: document.getElementById('text').value,
    }));
}

function assertSaid(shown, messages) {
    for (const message of messages) {
        assert.ok(shown.status.includes(message), `"${shown.status}" lacks "${message}"`);
    }
}

test('a quotation opened from the address: the command\'s first 20 lines, in order', async () => {
    const page = await open(fragment(QUOTE));
    const shown = await settle(page);
    const expected = command(QUOTE);
    assert.equal(shown.state, 'done');
    assert.equal(shown.lines[0], 'A JOURNEY OF A THOUSAND MILES BEGINS WITH A SINGLE STEP.');
    assert.deepEqual(shown.lines, expected.lines);
    assertSaid(shown, expected.messages);
    // the first solution under the cipher text, letter by letter, and in the letter table
    const grid = await page.$$eval('#grid input', (inputs) => inputs.map((input) => input.placeholder).join(''));
    assert.equal(grid, 'AJOURNEYOFATHOUSANDMILESBEGINSWITHASINGLESTEP');
    assert.equal(await page.inputValue('#letters input[data-cipher="N"]'), '');
    assert.equal(await page.getAttribute('#letters input[data-cipher="N"]', 'placeholder'), 'A');
    await close(page);
});

test('a letter that no list word fixes is the command\'s guess, in a lighter colour', async () => {
    // THE BOOK WAS WRITTEN BY DAVID GRAEBER, each letter moved on by one:
    // only the name has G (cipher H)
    const text = 'UIF CPPL XBT XSJUUFO CZ EBWJE HSBFCFS';
    const page = await open(fragment(text));
    const shown = await settle(page);
    const expected = command(text);
    assert.deepEqual(shown.lines, expected.lines);
    const guessed = shown.lines[0].replace(/[^a-z]/g, '');
    assert.notEqual(guessed, '', shown.lines[0]);
    // in the list, exactly the lower-case letters are lighter
    const light = await page.$$eval('#solutions li:first-child .guessed', (spans) => spans.map((s) => s.textContent));
    assert.equal(light.join(''), guessed);
    // in the grid and the table, the guessed letter in upper case, lighter; the rest not
    const inputs = await page.$$eval('#grid input, #letters input', (all) =>
        all.map((input) => [input.dataset.cipher, input.placeholder, input.classList.contains('guessed')]));
    for (const [cipher, placeholder, light] of inputs) {
        assert.equal(light, cipher === 'H', `${cipher} ${placeholder}`);
        if (cipher === 'H') {
            assert.equal(placeholder, guessed[0].toUpperCase());
        }
    }
    await close(page);
});

test('typing a quotation solves it; a keystroke ends the search it interrupts', async () => {
    const page = await open();
    assert.equal((await settle(page)).state, 'idle');
    await page.fill('#text', ENDLESS);
    await settle(page, ['searching']);
    await page.fill('#text', QUOTE);
    const shown = await settle(page);
    assert.equal(shown.state, 'done');
    assert.deepEqual(shown.lines, command(QUOTE).lines);
    assert.equal(shown.hash, fragment(QUOTE));
    await close(page);
});

test('a fixed letter changes the solutions as -k does; clearing it restores them', async () => {
    const page = await open(fragment(QUOTE));
    const before = await settle(page);
    // under the first cipher letter, N, the plain letter O instead of A
    await page.press('#grid input[data-cipher="N"] >> nth=0', 'o');
    const fixed = await settle(page);
    const expected = command(QUOTE, 'N=O');
    assert.deepEqual(fixed.lines, expected.lines);
    assert.notDeepEqual(fixed.lines, before.lines);
    assert.equal(fixed.hash, fragment(QUOTE, 'N=O'));
    // every input of that cipher letter shows it, the table too
    for (const value of await page.$$eval('input[data-cipher="N"]', (inputs) => inputs.map((input) => input.value))) {
        assert.equal(value, 'O');
    }
    await page.press('#letters input[data-cipher="N"]', 'Backspace');
    const cleared = await settle(page);
    assert.deepEqual(cleared.lines, before.lines);
    assert.equal(cleared.hash, fragment(QUOTE));
    await close(page);
});

test('a new puzzle drops the fixes, an edit keeps them, and Clear empties all', async () => {
    const OTHER = 'UIF CPPL XBT XSJUUFO CZ EBWJE HSBFCFS';
    const page = await open(fragment(QUOTE, 'N=O'));
    await settle(page);
    // an edit at the end of the text
    await page.focus('#text');
    await page.keyboard.press('End');
    await page.keyboard.type(' N');
    const edited = await settle(page);
    assert.equal(edited.hash, fragment(QUOTE + ' N', 'N=O'));
    // the whole text replaced: a new puzzle
    await page.keyboard.press('Control+A');
    await page.keyboard.type(OTHER);
    const replaced = await settle(page);
    assert.equal(replaced.hash, fragment(OTHER));
    assert.deepEqual(replaced.lines, command(OTHER).lines);
    assert.equal(await page.inputValue('#letters input[data-cipher="N"]'), '');
    // pasted into an empty box, too
    await page.press('#grid input[data-cipher="U"] >> nth=0', 'q');
    assert.equal((await settle(page)).hash, fragment(OTHER, 'U=Q'));
    await page.click('#clear');
    const cleared = await settle(page);
    assert.equal(cleared.state, 'idle');
    assert.equal(cleared.text, '');
    assert.equal(cleared.hash, '');
    assert.deepEqual(cleared.lines, []);
    assert.equal(await page.inputValue('#letters input[data-cipher="U"]'), '');
    await page.evaluate((text) => {
        const box = document.getElementById('text');
        box.focus();
        const paste = new DataTransfer();
        paste.setData('text/plain', text);
        box.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertFromPaste', dataTransfer: paste, bubbles: true }));
        box.value = text;
        box.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', bubbles: true }));
    }, QUOTE);
    assert.deepEqual((await settle(page)).lines, command(QUOTE).lines);
    await close(page);
});

test('More shows the next 20 solutions; no letter for itself as --no-self', async () => {
    const page = await open(fragment(QUOTE));
    await settle(page);
    const forty = command(QUOTE, '', ['-n', '40']).lines;
    assert.equal(forty.length, 40);
    await page.click('#more');
    const next = await settle(page);
    assert.deepEqual(next.lines, forty.slice(20));
    await page.check('#no-self');
    const selfless = await settle(page);
    assert.deepEqual(selfless.lines, command(QUOTE, '', ['--no-self']).lines);
    for (const line of selfless.lines) {
        [...QUOTE].forEach((c, i) => assert.ok(!/[A-Z]/.test(c) || line[i].toUpperCase() !== c, line));
    }
    assert.equal(selfless.hash, fragment(QUOTE) + '&noself=1');
    await close(page);
});

test('no word divisions: the command\'s lines for --undivided, the key under the cipher groups', async () => {
    // WHEN THE WIND CAME UP IN THE EVENING WE WALKED DOWN TO THE HARBOUR TO WATCH THE BOATS COME
    // HOME, moved on by seven
    const text = 'DOLUA OLDPU KJHTL BWPUA OLLCL UPUND LDHSR LKKVD UAVAO LOHYI VBYAV DHAJO AOLIV HAZJV TLOVT L';
    const page = await open(fragment(text) + '&undivided=1');
    const shown = await settle(page);
    const expected = command(text, '', ['--undivided']);
    assert.equal(shown.state, 'done');
    assert.deepEqual(shown.lines, expected.lines);
    assert.equal(shown.lines[0],
        'WHEN THE WIND CAME UP IN THE EVENING WE WALKED DOWN TO THE HARBOUR TO WATCH THE BOATS COME HOME');
    assert.ok(await page.isChecked('#undivided'));
    const grid = await page.$$eval('#grid input', (inputs) => inputs.map((input) => input.placeholder).join(''));
    assert.equal(grid, 'WHENTHEWINDCAMEUPINTHEEVENINGWEWALKEDDOWNTOTHEHARBOURTOWATCHTHEBOATSCOMEHOME');
    await close(page);
});

test('prove the order: the command\'s lines for --prove, kept in the address', async () => {
    // A FULL BELLY MAKES A DULL BRAIN, each letter moved on by one: first
    // only when the model weighs the words in the search
    const text = 'B GVMM CFMMZ NBLFT B EVMM CSBJO.';
    const page = await open(fragment(text));
    assert.equal((await settle(page)).lines[0], 'I FALL TELLS VIDEO I CALL THING.');
    await page.check('#prove');
    const proven = await settle(page);
    assert.deepEqual(proven.lines, command(text, '', ['--prove']).lines);
    assert.equal(proven.lines[0], 'A FULL BELLY MAKES A DULL BRAIN.');
    assert.equal(proven.hash, fragment(text) + '&prove=1');
    await close(page);
});

test('on a phone 360 px wide nothing is cut off and the letter boxes are big enough to tap', async () => {
    const page = await open(fragment(QUOTE), { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true });
    await settle(page);
    const layout = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth,
        boxes: [...document.querySelectorAll('input, button, #solutions li')].map((element) => {
            const box = element.getBoundingClientRect();
            return { left: box.left, right: box.right, width: box.width, height: box.height,
                letter: element.closest('#letters') !== null };
        }),
    }));
    assert.ok(layout.scroll <= 360, `the page is ${layout.scroll} px wide`);
    for (const box of layout.boxes) {
        assert.ok(box.left >= 0 && box.right <= 360, JSON.stringify(box));
        if (box.letter) {
            assert.ok(box.width >= 28 && box.height >= 28, JSON.stringify(box));
        }
    }
    await close(page);
});

test('the address keeps the text and the fixed letters: a reload shows the same', async () => {
    const page = await open();
    await settle(page);
    await page.fill('#text', QUOTE);
    await settle(page);
    await page.press('#grid input[data-cipher="B"] >> nth=0', 'a');
    const fixed = await settle(page);
    assert.equal(fixed.hash, fragment(QUOTE, 'B=A'));
    await page.reload();
    const again = await settle(page);
    assert.equal(again.text, QUOTE);
    assert.equal(again.hash, fixed.hash);
    assert.deepEqual(again.lines, fixed.lines);
    assert.deepEqual(again.lines, command(QUOTE, 'B=A').lines);
    assert.equal(await page.inputValue('#letters input[data-cipher="B"]'), 'A');
    await close(page);
});

test('Stop ends the search; the next one runs', async () => {
    const page = await open(fragment(ENDLESS));
    await settle(page, ['searching']);
    await page.click('#stop');
    const stopped = await settle(page);
    assert.equal(stopped.state, 'stopped');
    assert.ok(await page.isDisabled('#stop'));
    await page.fill('#text', QUOTE);
    assert.deepEqual((await settle(page)).lines, command(QUOTE).lines);
    await close(page);
});

test('the time bound: the best found, and the command\'s message', async () => {
    const page = await open(fragment(ENDLESS));
    const shown = await settle(page);
    assert.equal(shown.state, 'time-bound');
    assert.ok(shown.lines.length > 0);
    assert.match(shown.status, /stopped at the time limit \(-t 10\)/);
    await close(page);
});

test('bad input gets the command\'s message, never a blank page', async () => {
    const cases = [
        { name: 'an emptied text', text: '', known: '' },
        { name: 'nothing to solve', text: '12 + 34 = 46!', known: '' },
        { name: 'a word longer than any list holds', text: 'A'.repeat(300), known: '' },
        { name: 'a malformed known letter', text: QUOTE, known: 'N=AA' },
        { name: 'two cipher letters for one plain letter', text: QUOTE, known: 'N=E,B=E' },
        { name: 'no solution with these lists', text: 'XQXQX JZJZJ VKVKV WYWYW ABABA CDCDC EFEFE GHGHG', known: '' },
    ];
    for (const c of cases) {
        const page = await open(fragment(c.text, c.known));
        const shown = await settle(page);
        const expected = command(c.text, c.known);
        assert.notEqual(expected.messages.length, 0, c.name);
        assert.equal(shown.state, expected.status === 2 ? 'error' : 'no-solution', c.name);
        assertSaid(shown, expected.messages);
        assert.deepEqual(shown.lines, [], c.name);
        await close(page);
    }
});

test('a text too long for a cryptogram', async () => {
    const page = await open();
    await settle(page);
    const text = 'ABC '.repeat(300000);
    await page.fill('#text', text);
    const shown = await settle(page);
    assert.equal(shown.state, 'error');
    assertSaid(shown, command(text).messages);
    await close(page);
});
