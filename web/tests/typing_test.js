// The page in the installed Chromium, headless, opened from the disk: typing, letters fixed by hand,
// a new puzzle, the address, Stop and the time bound.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { QUOTE, ENDLESS, command, fragment, visit, check, settle } = require('./harness.js');

test('typing a quotation solves it; a keystroke ends the search it interrupts', async () => {
    const page = await visit('');
    assert.equal((await settle(page)).state, 'idle');
    await page.fill('#text', ENDLESS);
    await settle(page, ['searching']);
    await page.fill('#text', QUOTE);
    const shown = await settle(page);
    assert.equal(shown.state, 'done');
    assert.deepEqual(shown.lines, command(QUOTE).lines);
    assert.equal(shown.hash, fragment(QUOTE));
    check(page);
});

test('a fixed letter changes the solutions as -k does; clearing it restores them', async () => {
    const page = await visit(fragment(QUOTE));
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
    check(page);
});

test('a new puzzle drops the fixes, an edit keeps them, and Clear empties all', async () => {
    const OTHER = 'UIF CPPL XBT XSJUUFO CZ EBWJE HSBFCFS';
    const page = await visit(fragment(QUOTE, 'N=O'));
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
    await page.press('#grid input[data-cipher="U"] >> nth=0', 't');
    assert.equal((await settle(page)).hash, fragment(OTHER, 'U=T'));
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
    check(page);
});

test('the address keeps the text and the fixed letters: a reload shows the same', async () => {
    const page = await visit('');
    await settle(page);
    await page.fill('#text', QUOTE);
    await settle(page);
    await page.press('#grid input[data-cipher="B"] >> nth=0', 'o');
    const fixed = await settle(page);
    assert.equal(fixed.hash, fragment(QUOTE, 'B=O'));
    await page.reload();
    const again = await settle(page);
    assert.equal(again.text, QUOTE);
    assert.equal(again.hash, fixed.hash);
    assert.deepEqual(again.lines, fixed.lines);
    assert.deepEqual(again.lines, command(QUOTE, 'B=O').lines);
    assert.equal(await page.inputValue('#letters input[data-cipher="B"]'), 'O');
    check(page);
});

test('the first solution found is shown while the search goes on; Stop ends the search; the next one runs', async () => {
    const page = await visit(fragment(ENDLESS));
    await settle(page, ['searching']);
    // long before the time bound ends the search, apart from the lines to come
    await page.waitForSelector('#solutions li.found', { timeout: 5000 });
    assert.equal(await page.getAttribute('#status', 'data-state'), 'searching');
    assert.equal(await page.$$eval('#solutions li', (items) => items.length), 1);
    await page.click('#stop');
    const stopped = await settle(page);
    assert.equal(stopped.state, 'stopped');
    assert.ok(await page.isDisabled('#stop'));
    await page.fill('#text', QUOTE);
    assert.deepEqual((await settle(page)).lines, command(QUOTE).lines);
    check(page);
});

test('the time bound: the best found, and what ended the search', async () => {
    const page = await visit(fragment(ENDLESS));
    const shown = await settle(page);
    assert.equal(shown.state, 'time-bound');
    assert.ok(shown.lines.length > 0);
    assert.match(shown.status, /Stopped at the time bound/);
    check(page);
});
