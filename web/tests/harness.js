// What the page's tests share: the browser, the page opened from the disk,
// and the command it must agree with. Each *_test.js file is a test of its
// own in CTest, so that they run side by side:
//   ORVANE_PAGE=build/page/index.html ORVANE_FIND=build/orvane-find
//   ORVANE_PAGE_LISTS=build/lists [CHROMIUM=/usr/bin/chromium] node --test solve_test.js
'use strict';
const { before, after } = require('node:test');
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
// the page that a file's tests take from address to address (visit)
let shared = null;

before(async () => {
    browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
});

after(async () => {
    if (shared !== null) {
        await shared.context().close();
    }
    await browser?.close();
});

// What orvane-find -n 20 -t 10 --solve prints for the page's lists, with
// the page's time bound.
function command(text, known = '', more = []) {
    const args = ['-d', LISTS, '-n', '20', '-t', '10', ...more];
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

// Takes an open page to another address, as a link within it would, and
// returns once the page has begun what the new address asks.
async function go(page, hash) {
    await page.evaluate(
        (to) =>
            new Promise((resolve) => {
                window.addEventListener('hashchange', () => setTimeout(resolve, 0), { once: true });
                if (location.hash === to || (location.hash === '' && to === '#')) {
                    // the same address again: as if it were followed again
                    window.dispatchEvent(new HashChangeEvent('hashchange'));
                } else {
                    location.hash = to;
                }
            }),
        hash,
    );
}

// A page opened once for a file's tests and taken to each test's address:
// a new page costs seconds of the machine's time, most of it reading the
// data, which a test that opens its own page tests anyway.
async function visit(hash) {
    if (shared === null) {
        shared = await open(hash);
    } else {
        await go(shared, hash);
    }
    return shared;
}

// Nothing but the page itself and the worker made from its own text was
// asked for, and nothing went wrong.
function check(page) {
    for (const url of page.requests) {
        assert.match(url, /^(file:|blob:|data:)/, `a request left the disk: ${url}`);
    }
    assert.deepEqual(page.problems, []);
}

async function close(page) {
    check(page);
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

module.exports = { QUOTE, ENDLESS, command, fragment, open, go, visit, check, close, settle, assertSaid };
