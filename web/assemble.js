#!/usr/bin/env node
// Assembles the page, one file that works opened from the disk:
//   assemble.js OUT TEMPLATE SOLVER_JS WORKER_JS LOADER_JS PAGE_JS [LANG MODEL TABLES LISTS_DIR COLUMNS]...
// The worker's script (the solver's WebAssembly build, linked as a single
// file, and worker.js) and each language's data (its model, its tables and
// its lists, gzipped and in base64, a pack a language; COLUMNS is
// make_tables's) go inline: a page opened from the disk may not load a
// worker's script or data from files beside it. English comes first, as
// the page's default.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [out, template, solverJs, workerJs, loaderJs, pageJs, ...languages] = process.argv.slice(2);
if (pageJs === undefined || languages.length === 0 || languages.length % 5 !== 0) {
    console.error('usage: assemble.js OUT TEMPLATE SOLVER_JS WORKER_JS LOADER_JS PAGE_JS [LANG MODEL TABLES LISTS_DIR COLUMNS]...');
    process.exit(2);
}

// the lists of dir as files of the folder named
function listsOf(dir) {
    const lists = fs.readdirSync(dir).filter((name) => /^[0-9]+\.wl$/.test(name) || name === 'orvane.lang');
    if (lists.length === 0) {
        console.error(`assemble.js: no lists in ${dir}`);
        process.exit(1);
    }
    return lists.sort((a, b) => parseInt(a) - parseInt(b)).map((name) => ['lists/' + name, path.join(dir, name)]);
}

// The columns of numbers of the model and the tables, as make_tables
// wrote them: by file, [offset, count, width, gaps].
function columnsOf(file) {
    const columns = { model: [], tables: [] };
    for (const line of fs.readFileSync(file, 'utf8').split('\n').filter((line) => line !== '')) {
        const [name, ...numbers] = line.split(' ');
        columns[name].push(numbers.map(Number));
    }
    return columns;
}

// Lays each column of bytes out as byte planes, the lowest byte of every
// number first, of the gaps between the numbers where gaps (modulo
// 2^(8 * width)): gzip packs the model's sorted word numbers and levels
// so a third smaller. loader.js undoes it.
function planes(bytes, columns) {
    const out = Buffer.from(bytes);
    for (const [offset, count, width, gaps] of columns) {
        for (let i = 0, at = offset; i < count; ++i, at += width) {
            let borrow = 0;
            for (let b = 0; b < width; ++b) {
                const gap = bytes[at + b] - (gaps && i > 0 ? bytes[at - width + b] : 0) - borrow;
                out[offset + b * count + i] = gap & 255;
                borrow = gap < 0 ? 1 : 0;
            }
        }
    }
    return out;
}

// A language's pack: its files end to end, each at a multiple of 8 bytes
// (the model's and the tables' arrays need it), and an index of where each
// lies and of its columns laid out as planes; gzipped, in base64, in
// pieces of whole base64 quads, each unpacked as soon as it is read
// (loader.js).
const PIECE = 1 << 20;
const index = {};
const pieces = [];
for (let at = 0; at < languages.length; at += 5) {
    const [lang, model, tables, listsDir, columnsFile] = languages.slice(at, at + 5);
    const columns = columnsOf(columnsFile);
    const files = [['model', model], ['tables', tables], ...listsOf(listsDir)];
    const parts = [];
    index[lang] = [];
    let offset = 0;
    for (const [name, file] of files) {
        let bytes = fs.readFileSync(file);
        const padding = (8 - (offset % 8)) % 8;
        offset += padding;
        const entry = { name, offset, size: bytes.length };
        if (columns[name] !== undefined) {
            bytes = planes(bytes, columns[name]);
            entry.columns = columns[name];
        }
        parts.push(Buffer.alloc(padding), bytes);
        index[lang].push(entry);
        offset += bytes.length;
    }
    const pack = zlib.gzipSync(Buffer.concat(parts), { level: 9 }).toString('base64');
    for (let start = 0; start < pack.length; start += PIECE) {
        const last = start + PIECE >= pack.length;
        pieces.push(`<!--${pack.slice(start, start + PIECE)}--><script>orvanePackPiece('${lang}', ${last})</script>`);
    }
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
