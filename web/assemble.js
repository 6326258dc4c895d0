#!/usr/bin/env node
// Assembles the page, one file that works opened from the disk:
//   assemble.js OUT TEMPLATE SOLVER_JS WORKER_JS LOADER_JS PAGE_JS FREQUENCIES MODEL LISTS_DIR
//               [SPANISH_FREQUENCIES SPANISH_LISTS_DIR SPANISH_MODEL]
// The worker's script (the solver's WebAssembly build, linked as a single
// file, and worker.js) and the data (the built-in frequencies and model and
// the lists, and Spanish's counts, lists and model where given, gzipped and in
// base64) go inline: a page opened from the disk may not load a worker's
// script or data from files beside it.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [out, template, solverJs, workerJs, loaderJs, pageJs, frequencies, model, listsDir, spanish, spanishLists,
    spanishModel] =
    process.argv.slice(2);
if (listsDir === undefined) {
    console.error('usage: assemble.js OUT TEMPLATE SOLVER_JS WORKER_JS LOADER_JS PAGE_JS FREQUENCIES MODEL LISTS_DIR');
    process.exit(2);
}

// The pack: the files end to end, each at a multiple of 8 bytes (the model's
// arrays need it), and an index of where each lies.
const files = [
    ['english.freq', frequencies],
    ['english.lm', model],
];
// the lists of dir as files of the folder named
function addLists(dir, folder) {
    const lists = fs.readdirSync(dir).filter((name) => /^[0-9]+\.wl$/.test(name) || name === 'orvane.lang');
    if (lists.length === 0) {
        console.error(`assemble.js: no lists in ${dir}`);
        process.exit(1);
    }
    for (const name of lists.sort((a, b) => parseInt(a) - parseInt(b))) {
        files.push([folder + '/' + name, path.join(dir, name)]);
    }
}
addLists(listsDir, 'lists');
if (spanishLists !== undefined) {
    files.push(['es.freq', spanish], ['es.lm', spanishModel]);
    addLists(spanishLists, 'lists-es');
}
const index = [];
const parts = [];
let offset = 0;
for (const [name, file] of files) {
    const bytes = fs.readFileSync(file);
    const padding = (8 - (offset % 8)) % 8;
    parts.push(Buffer.alloc(padding), bytes);
    offset += padding;
    index.push({ name, offset, size: bytes.length });
    offset += bytes.length;
}
const pack = zlib.gzipSync(Buffer.concat(parts), { level: 9 }).toString('base64');
// in pieces of whole base64 quads, each unpacked as soon as it is read (loader.js)
const PIECE = 1 << 20;
const pieces = [];
for (let at = 0; at < pack.length; at += PIECE) {
    const last = at + PIECE >= pack.length;
    pieces.push(`<script type="text/plain" class="pack">${pack.slice(at, at + PIECE)}</script>` +
        `<script>orvanePackPiece(${last})</script>`);
}

// What goes inside a script element must not end it early.
function inline(name, text) {
    if (/<\/script/i.test(text) || /<!--/.test(text)) {
        console.error(`assemble.js: ${name} holds what would end its script element`);
        process.exit(1);
    }
    return text;
}

const worker = inline(solverJs, fs.readFileSync(solverJs, 'utf8')) + '\n' + inline(workerJs, fs.readFileSync(workerJs, 'utf8'));
const inlined = {
    '@PACK_INDEX@': JSON.stringify(index),
    '@PACK@': pieces.join('\n'),
    '@LOADER@': inline(loaderJs, fs.readFileSync(loaderJs, 'utf8')),
    '@WORKER@': worker,
    '@PAGE@': inline(pageJs, fs.readFileSync(pageJs, 'utf8')),
};
let page = fs.readFileSync(template, 'utf8');
for (const [mark, text] of Object.entries(inlined)) {
    const pieces = page.split(mark);
    if (pieces.length !== 2) {
        console.error(`assemble.js: ${template} must hold ${mark} once`);
        process.exit(1);
    }
    page = pieces[0] + text + pieces[1];
}
fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out + '.new', page);
fs.renameSync(out + '.new', out);
