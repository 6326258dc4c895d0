// The page in the installed Chromium, headless, opened from the disk: what it solves, against the command's lines.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { QUOTE, command, fragment, open, visit, check, close, settle, assertSaid } = require('./harness.js');

test('a quotation opened from the address: the command\'s first 20 lines, in order', async () => {
    const page = await visit(fragment(QUOTE));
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
    check(page);
});

test('a letter that no list word fixes is the command\'s guess, in a lighter colour', async () => {
    // THE BOOK WAS WRITTEN BY DAVID GRAEBER, each letter moved on by one:
    // only the name has G (cipher H)
    const text = 'UIF CPPL XBT XSJUUFO CZ EBWJE HSBFCFS';
    const page = await visit(fragment(text));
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
    check(page);
});

test('More shows the next 20 solutions; no letter for itself as --no-self', async () => {
    const page = await visit(fragment(QUOTE));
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
    check(page);
});

test('no word divisions: the command\'s lines for --undivided, the key under the cipher groups', async () => {
    // WHEN THE WIND CAME UP IN THE EVENING WE WALKED DOWN TO THE HARBOUR TO WATCH THE BOATS COME
    // HOME, moved on by seven
    const text = 'DOLUA OLDPU KJHTL BWPUA OLLCL UPUND LDHSR LKKVD UAVAO LOHYI VBYAV DHAJO AOLIV HAZJV TLOVT L';
    const page = await visit(fragment(text) + '&undivided=1');
    const shown = await settle(page);
    const expected = command(text, '', ['--undivided']);
    assert.equal(shown.state, 'done');
    assert.deepEqual(shown.lines, expected.lines);
    assert.equal(shown.lines[0],
        'WHEN THE WIND CAME UP IN THE EVENING WE WALKED DOWN TO THE HARBOUR TO WATCH THE BOATS COME HOME');
    assert.ok(await page.isChecked('#undivided'));
    const grid = await page.$$eval('#grid input', (inputs) => inputs.map((input) => input.placeholder).join(''));
    assert.equal(grid, 'WHENTHEWINDCAMEUPINTHEEVENINGWEWALKEDDOWNTOTHEHARBOURTOWATCHTHEBOATSCOMEHOME');
    check(page);
});

test('prove the order: the command\'s lines for --prove, kept in the address', async () => {
    // A FULL BELLY MAKES A DULL BRAIN, each letter moved on by one: first
    // as the model weighs the words in a search of its own, proven or not
    const text = 'B GVMM CFMMZ NBLFT B EVMM CSBJO.';
    const page = await visit(fragment(text));
    const shown = await settle(page);
    assert.deepEqual(shown.lines, command(text).lines);
    assert.equal(shown.lines[0], 'A FULL BELLY MAKES A DULL BRAIN.');
    await page.check('#prove');
    const proven = await settle(page);
    assert.deepEqual(proven.lines, command(text, '', ['--prove']).lines);
    assert.equal(proven.lines[0], 'A FULL BELLY MAKES A DULL BRAIN.');
    assert.equal(proven.hash, fragment(text) + '&prove=1');
    check(page);
});

test('a crib, keyed and word clues: the command\'s lines, and the key as the clubs print it', async () => {
    // BRING THE COWS HOME under a K2 alphabet keyed by KEYBOARD, slid 7:
    // too short to solve without help
    const text = 'CXMTJ KLH FUBZ LUSH';
    const page = await visit(fragment(text) + '&crib=cows&keyed=1');
    const shown = await settle(page);
    assert.deepEqual(shown.lines, command(text, '', ['--crib', 'cows', '--keyed']).lines);
    assert.equal(shown.lines[0], 'BRING THE COWS HOME');
    assert.equal(await page.textContent('#key'),
        'plain  abcdefghijklmnopqrstuvwxyz\ncipher -CF-H-JLM---STU--XZK--B---\nK2 alphabet, keyword KEYBOARD, slid 7');
    assert.equal(await page.inputValue('#crib'), 'cows');
    assert.ok(await page.isChecked('#keyed'));
    // a word clue typed in its box instead: as -k
    await page.fill('#crib', '');
    await page.fill('#clues', 'FUBZ=cows');
    const clued = await settle(page);
    assert.deepEqual(clued.lines, command(text, 'FUBZ=cows', ['--keyed']).lines);
    assert.equal(clued.hash, fragment(text) + '&clues=FUBZ%3Dcows&keyed=1');
    check(page);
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

test('Spanish from the address: the command\'s lines for --lang es, Ñ in the grid and the letter table', async () => {
    // EL NIÑO PEQUEÑO JUEGA CON EL PERRO DE SU ABUELA EN EL JARDIN DE LA CASA TODAS LAS MAÑANAS, a key of Ñ
    const text = 'BR TXPK ZBÑEBPK DEBFC GKT BR ZBWWK OB AE CNEBRC BT BR DCWOXT OB RC GCAC MKOCA RCA HCPCTCA';
    const page = await visit(fragment(text) + '&lang=es');
    const shown = await settle(page);
    const expected = command(text, '', ['--lang', 'es', '-d', process.env.ORVANE_PAGE_LISTS + '-es']);
    assert.equal(shown.state, 'done');
    assert.deepEqual(shown.lines, expected.lines);
    assert.equal(shown.lines[0],
        'EL NIÑO PEQUEÑO JUEGA CON EL PERRO DE SU ABUELA EN EL JARDIN DE LA CASA TODAS LAS MAÑANAS');
    assert.equal(await page.inputValue('#lang'), 'es');
    const table = await page.$$eval('#letters input', (inputs) => inputs.map((input) => input.dataset.cipher).join(''));
    assert.equal(table, 'ABCDEFGHIJKLMNÑOPQRSTUVWXYZ');
    // cipher Ñ stands for Q; plain Ñ comes of cipher P
    assert.equal(await page.getAttribute('#letters input[data-cipher="Ñ"]', 'placeholder'), 'Q');
    assert.equal(await page.getAttribute('#letters input[data-cipher="P"]', 'placeholder'), 'Ñ');
    const grid = await page.$$eval('#grid input', (inputs) => inputs.map((input) => input.placeholder).join(''));
    assert.equal(grid, 'ELNIÑOPEQUEÑOJUEGACONELPERRODESUABUELAENELJARDINDELACASATODASLASMAÑANAS');
    // English again: Ñ is no letter of its table
    await page.selectOption('#lang', 'en');
    const english = await settle(page);
    assert.ok(!english.hash.includes('lang='), english.hash);
    assert.equal(await page.$$eval('#letters input', (inputs) => inputs.length), 26);
    check(page);
});

test('every language of the command in the menu, each loaded only once chosen, with the command\'s lines', async () => {
    // a sentence of each, enciphered with a key that moves every letter
    const sentences = {
        de: 'DER HUND LIEF SCHNELL UEBER DIE GRUENE WIESE ZUM ALTEN HAUS',
        fr: 'LE CHAT DORT SUR LA TABLE DE LA CUISINE PENDANT QUE LA PLUIE TOMBE',
        it: 'IL GATTO DORME SUL TAVOLO DELLA CUCINA MENTRE FUORI PIOVE',
        pt: 'O GATO DORME EM CIMA DA MESA DA COZINHA ENQUANTO CHOVE LA FORA',
        nl: 'DE KAT SLAAPT OP DE TAFEL IN DE KEUKEN TERWIJL HET BUITEN REGENT',
    };
    const plain = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
    const cipher = 'QWERTYUIOPASDFGHJKLZXCVBNM';
    const encipher = (text) => [...text].map((c) => (plain.includes(c) ? cipher[plain.indexOf(c)] : c)).join('');
    const page = await open(fragment(encipher(sentences.de)) + '&lang=de');
    assert.deepEqual(await page.$$eval('#lang option', (options) => options.map((option) => option.value)),
        ['en', 'es', 'de', 'fr', 'it', 'pt', 'nl']);
    let shown = await settle(page);
    // the address's language alone was unpacked for the first solutions
    assert.deepEqual(await page.evaluate(() => Object.keys(orvanePacks)), ['de']);
    for (const lang of Object.keys(sentences)) {
        if (lang !== 'de') {
            await page.fill('#text', encipher(sentences[lang]));
            await page.selectOption('#lang', lang);
            shown = await settle(page);
        }
        const expected = command(encipher(sentences[lang]), '',
            ['--lang', lang, '-d', process.env.ORVANE_PAGE_LISTS + '-' + lang]);
        assert.equal(shown.state, 'done', lang);
        assert.ok(expected.lines.length > 0, lang);
        assert.deepEqual(shown.lines, expected.lines, lang);
        assert.ok(shown.hash.includes('lang=' + lang), shown.hash);
    }
    assert.deepEqual(await page.evaluate(() => Object.keys(orvanePacks)), Object.keys(sentences));
    await close(page);
});
