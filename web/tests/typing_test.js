// The page in the installed Chromium, headless, opened from the disk: typing, the address, Stop and the time bound.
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

test('Stop ends the search; the next one runs', async () => {
    const page = await visit(fragment(ENDLESS));
    await settle(page, ['searching']);
    await page.click('#stop');
    const stopped = await settle(page);
    assert.equal(stopped.state, 'stopped');
    assert.ok(await page.isDisabled('#stop'));
    await page.fill('#text', QUOTE);
    assert.deepEqual((await settle(page)).lines, command(QUOTE).lines);
    check(page);
});

test('the time bound: the best found, and the command\'s message', async () => {
    const page = await visit(fragment(ENDLESS));
    const shown = await settle(page);
    assert.equal(shown.state, 'time-bound');
    assert.ok(shown.lines.length > 0);
    assert.match(shown.status, /stopped at the time limit \(-t 10\)/);
    check(page);
});
