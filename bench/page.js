#!/usr/bin/env node
// The page in headless Chromium, opened from the disk once per quotation
// with the quotation in its address, against orvane-find on the same lists.
//   bench/quotes.py --ciphers --variants alone > ciphers.jsonl
//   bench/page.js build/page/index.html build/lists build/orvane-find [LANG] < ciphers.jsonl
// Prints, over the quotations, the median and worst time from opening the
// page to its first solution on screen and to the end of the search, the
// processor time the browser spent on it (all its processes, workers
// too), the solver's own time in the page (WebAssembly) and orvane-find's
// whole process (native). LANG (default en) is put in the page's address
// and given to orvane-find. Needs web/tests/node_modules (npm ci there).
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { pathToFileURL } = require('url');
const { chromium } = require(path.join(__dirname, '../web/tests/node_modules/playwright-core'));

const [pagePath, lists, find, lang = 'en'] = process.argv.slice(2);
const ciphers = fs.readFileSync(0, 'utf8').split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
const url = pathToFileURL(path.resolve(pagePath)).href;

// The processor time of every process of the browser so far, in ms: a
// load's is the difference across it, so long as no process of it ends.
function browserCpuMs() {
    const tick = 10; // USER_HZ is 100 on Linux
    let ticks = 0;
    for (const pid of fs.readdirSync('/proc').filter((name) => /^[0-9]+$/.test(name))) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            if (/\((chromium|chrome)[^)]*\)/.test(stat.slice(0, stat.lastIndexOf(')') + 1))) {
                ticks += Number(fields[11]) + Number(fields[12]);
            }
        } catch {
            // ended meanwhile
        }
    }
    return ticks * tick;
}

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
    const cpu = [];
    let same = 0;
    for (const cipher of ciphers) {
        const context = await browser.newContext();
        const page = await context.newPage();
        // the moment the first solution is on the page, by the page's own
        // clock: waitForSelector polls, and would add its interval
        await page.addInitScript(() => {
            new MutationObserver((changes, observer) => {
                if (document.querySelector('#solutions li') !== null) {
                    window.orvaneBenchShown = Date.now();
                    observer.disconnect();
                }
            }).observe(document, { childList: true, subtree: true });
        });
        const cpuBefore = browserCpuMs();
        const start = Date.now();
        const address = '#text=' + encodeURIComponent(cipher) + (lang === 'en' ? '' : '&lang=' + lang);
        await page.goto(url + address, { waitUntil: 'commit' });
        await page.waitForSelector('#solutions li', { timeout: 60000 });
        first.push((await page.evaluate(() => window.orvaneBenchShown)) - start);
        await page.waitForSelector('#status[data-solve-ms]', { timeout: 60000 });
        done.push(Date.now() - start);
        cpu.push(browserCpuMs() - cpuBefore);
        wasm.push(Number(await page.getAttribute('#status', 'data-solve-ms')));
        const lines = await page.$$eval('#solutions li', (items) => items.map((item) => item.textContent));
        await context.close();
        const began = process.hrtime.bigint();
        const run = spawnSync(find, ['-d', lists, '--lang', lang, '-n', '20', '--solve'], { input: cipher, encoding: 'utf8' });
        native.push(Number(process.hrtime.bigint() - began) / 1e6);
        same += run.stdout.replace(/\n$/, '') === lines.join('\n');
    }
    // what the browser spends with nothing open, over the median search
    const blank = await browser.newContext();
    const blankBefore = browserCpuMs();
    await (await blank.newPage()).goto('about:blank');
    const waited = [...done].sort((a, b) => a - b)[Math.floor((done.length - 1) / 2)];
    await new Promise((resolve) => setTimeout(resolve, waited));
    const idle = browserCpuMs() - blankBefore;
    await blank.close();
    await browser.close();
    console.log(`page ${(fs.statSync(pagePath).size / 1e6).toFixed(1)} MB; ${lang}`);
    console.log(`${ciphers.length} quotations; the page's lines are orvane-find's in ${same}`);
    console.log('| ms | median | worst |');
    console.log('|---|---|---|');
    summary('opening to the first solution on screen', first);
    summary('opening to the end of the search', done);
    summary("the browser's processor time, opening to the end", cpu);
    console.log(`| the browser's processor time, an empty page as long | ${idle} | |`);
    const inPage = summary('the solver in the page (WebAssembly)', wasm);
    const alone = summary('orvane-find, whole process (native)', native);
    console.log(`WebAssembly / native, medians: ${(inPage / alone).toFixed(2)}`);
})();
