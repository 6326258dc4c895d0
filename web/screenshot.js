#!/usr/bin/env node
// Takes the README's picture of the page: a quotation solved, opened from
// the disk in headless Chromium (needs web/tests/node_modules).
//   web/screenshot.js build/page/index.html doc/page.png
'use strict';
const path = require('path');
const { pathToFileURL } = require('url');
const { chromium } = require(path.join(__dirname, 'tests/node_modules/playwright-core'));

// from fortune-anarchism, enciphered
const CIPHER = 'YBQHG VR PHNHRXH BN NGHHPBI VX TGHESHG SUER YBQHG VR CHUEKN BN SZGERRZ ERP BYYGHXXVBR.';

(async () => {
    const [page, out] = process.argv.slice(2);
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
    const tab = await browser.newPage({ viewport: { width: 1000, height: 720 } });
    await tab.goto(pathToFileURL(path.resolve(page)).href + '#text=' + encodeURIComponent(CIPHER));
    await tab.waitForSelector('#status[data-state=done]', { timeout: 60000 });
    await tab.screenshot({ path: out });
    await browser.close();
})();
