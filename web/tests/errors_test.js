// The page in the installed Chromium, headless, opened from the disk: bad input.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { QUOTE, command, fragment, visit, check, settle, assertSaid } = require('./harness.js');

test('bad input gets the command\'s message, never a blank page, opened or reached from another address', async () => {
    const cases = [
        { name: 'an emptied text', text: '', known: '' },
        { name: 'nothing to solve', text: '12 + 34 = 46!', known: '' },
        { name: 'a word longer than any list holds', text: 'A'.repeat(300), known: '' },
        { name: 'a malformed known letter', text: QUOTE, known: 'N=AA' },
        { name: 'two cipher letters for one plain letter', text: QUOTE, known: 'N=E,B=E' },
    ];
    let page = null;
    for (const c of cases) {
        page = await visit(fragment(c.text, c.known));
        const shown = await settle(page);
        const expected = command(c.text, c.known);
        assert.notEqual(expected.messages.length, 0, c.name);
        assert.equal(shown.state, expected.status === 2 ? 'error' : 'no-solution', c.name);
        assertSaid(shown, expected.messages);
        assert.deepEqual(shown.lines, [], c.name);
    }
    // more words than any list holds than a solution may leave outside:
    // spelled by the letter model, as the command spells them, not no answer
    const spelledText = 'XQXQX JZJZJ VKVKV WYWYW ABABA CDCDC EFEFE GHGHG';
    page = await visit(fragment(spelledText, ''));
    const spelled = await settle(page);
    const expected = command(spelledText, '');
    assert.equal(spelled.state, 'done');
    assert.notEqual(expected.lines.length, 0);
    assert.deepEqual(spelled.lines, expected.lines);
    check(page);
});

test('a text too long for a cryptogram', async () => {
    const page = await visit('');
    await settle(page);
    const text = 'ABC '.repeat(300000);
    // put in the box by the page itself: a megabyte sent through the
    // browser's protocol takes seconds
    await page.evaluate((times) => {
        const box = document.getElementById('text');
        box.value = 'ABC '.repeat(times);
        box.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', bubbles: true }));
    }, 300000);
    const shown = await settle(page);
    assert.equal(shown.state, 'error');
    assertSaid(shown, command(text).messages);
    check(page);
});
