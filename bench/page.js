#!/usr/bin/env node
// The page in headless Chromium, opened from the disk once per quotation
// with the quotation in its address, against orvane-find on the same lists.
//   bench/quotes.py --ciphers --variants alone > ciphers.jsonl
//   bench/page.js build/page/index.html build/lists build/orvane-find < ciphers.jsonl
// Prints, over the quotations, the median and worst time from opening the
// page to its first solution on screen and to the end of the search, the
// solver's own time in the page (WebAssembly) and orvane-find's whole
// process (native). Needs web/tests/node_modules (npm ci there).
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { pathToFileURL } = require('url');
const { chromium } = require(path.join(__dirname, '../web/tests/node_modules/playwright-core'));

const [pagePath, lists, find] = process.argv.slice(2);
const ciphers = fs.readFileSync(0, 'utf8').split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
const url = pathToFileURL(path.resolve(pagePath)).href;

function summary(name, values) {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor((sorted.length - 1) / 2)];
    console.log(`| ${name} | ${median.toFixed(0)} | ${sorted[sorted.length - 1].toFixed(0)} |`);
    return median;
}

(async () => {
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
    const first = [];
    const done = [];
    const wasm = [];
    const native = [];
    let same = 0;
    for (const cipher of ciphers) {
        const context = await browser.newContext();
        const page = await context.newPage();
        const start = Date.now();
        await page.goto(url + '#text=' + encodeURIComponent(cipher), { waitUntil: 'commit' });
        await page.waitForSelector('#solutions li', { timeout: 60000 });
        first.push(Date.now() - start);
        await page.waitForSelector('#status[data-solve-ms]', { timeout: 60000 });
        done.push(Date.now() - start);
        wasm.push(Number(await page.getAttribute('#status', 'data-solve-ms')));
        const lines = await page.$$eval('#solutions li', (items) => items.map((item) => item.textContent));
        await context.close();
        const began = process.hrtime.bigint();
        const run = spawnSync(find, ['-d', lists, '-n', '20', '--solve'], { input: cipher, encoding: 'utf8' });
        native.push(Number(process.hrtime.bigint() - began) / 1e6);
        same += run.stdout.replace(/\n$/, '') === lines.join('\n');
    }
    await browser.close();
    console.log(`${ciphers.length} quotations; the page's lines are orvane-find's in ${same}`);
    console.log('| ms | median | worst |');
    console.log('|---|---|---|');
    summary('opening to the first solution on screen', first);
    summary('opening to the end of the search', done);
    const inPage = summary('the solver in the page (WebAssembly)', wasm);
    const alone = summary('orvane-find, whole process (native)', native);
    console.log(`WebAssembly / native, medians: ${(inPage / alone).toFixed(2)}`);
})();
