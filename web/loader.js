// Unpacks the page's data while the page is still read: a pack a language
// (web/assemble.js), the base64 text of comments, each followed by a call
// of orvanePackPiece. The language the address asks for (English by
// default) is unpacked first, each piece going to a worker that decodes and
// gunzips it as soon as it is read, so that unpacking overlaps reading; any
// other only when orvanePack asks for it, so that a load pays for one
// language. orvanePack(lang) is the promise of a language's pack.
'use strict';

// Runs in a worker of its own: gunzips the pieces of a pack as they come,
// natively (DecompressionStream), then undoes web/assemble.js's byte
// planes (columns of index, the pack's files), and posts the pack back.
function orvaneUnpacker() {
    const stream = new DecompressionStream('gzip');
    const writer = stream.writable.getWriter();
    const unpacked = new Response(stream.readable).arrayBuffer();
    const decode = (text) =>
        Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    // each column's numbers back from their planes, the gaps summed again
    // byte by byte, carrying, as assemble.js took them
    const unplane = (bytes, offset, count, width, gaps) => {
        const planes = bytes.slice(offset, offset + count * width);
        const before = new Uint8Array(width);
        for (let i = 0, at = offset; i < count; ++i, at += width) {
            let carry = 0;
            for (let b = 0; b < width; ++b) {
                const sum = planes[b * count + i] + (gaps ? before[b] : 0) + carry;
                bytes[at + b] = before[b] = sum & 255;
                carry = sum >> 8;
            }
        }
    };
    onmessage = (event) => {
        if (typeof event.data === 'string') {
            writer.write(decode(event.data)).catch(() => {});
            return;
        }
        const index = event.data;
        writer.close().catch(() => {});
        unpacked.then(
            (data) => {
                const bytes = new Uint8Array(data);
                for (const entry of index) {
                    for (const [offset, count, width, gaps] of entry.columns || []) {
                        unplane(bytes, entry.offset + offset, count, width, gaps);
                    }
                }
                postMessage(data, [data]);
            },
            (error) => postMessage({ error: String(error.message || error) }),
        );
    };
}

const orvaneUnpackerUrl = URL.createObjectURL(
    new Blob(['(' + orvaneUnpacker.toString() + ')()'], { type: 'text/javascript' }),
);

// by language: where each file of its pack lies and its columns
const orvanePackIndex = JSON.parse(document.getElementById('pack-index').textContent);

// By language: the worker unpacking it and the promise of its data; and
// the pieces read before it was wanted, each with whether it is the last.
const orvanePacks = {};
const orvaneKept = {};

function orvaneUnpacking(lang) {
    if (orvanePacks[lang] !== undefined) {
        return orvanePacks[lang];
    }
    const worker = new Worker(orvaneUnpackerUrl);
    const unpacking = { worker, promise: null };
    unpacking.promise = new Promise((resolve, reject) => {
        worker.onmessage = (event) => {
            worker.terminate();
            if (event.data instanceof ArrayBuffer) {
                resolve(event.data);
            } else {
                reject(new Error(event.data.error));
            }
        };
        worker.onerror = (event) => {
            event.preventDefault();
            reject(new Error(event.message || 'the data could not be unpacked'));
        };
    });
    orvanePacks[lang] = unpacking;
    return unpacking;
}

// Sends a piece read (a comment of base64) to be unpacked, and ends the
// data after the last.
function orvaneSend(lang, piece, last) {
    const unpacking = orvaneUnpacking(lang);
    unpacking.worker.postMessage(piece.data);
    piece.remove();
    if (last) {
        unpacking.worker.postMessage(orvanePackIndex[lang]);
    }
}

// The language the page opens with, as its address names it.
const orvaneFirstLanguage = (/(?:^#|&)lang=([a-z]+)/.exec(location.hash) || [])[1] || 'en';

// The piece just read (the comment before the calling script): unpacked at
// once where its language is wanted, else kept until it is. A comment is
// read twice as fast as a script element's text.
function orvanePackPiece(lang, last) {
    const piece = document.currentScript.previousSibling;
    if (lang === orvaneFirstLanguage || orvanePacks[lang] !== undefined) {
        orvaneSend(lang, piece, last);
    } else {
        (orvaneKept[lang] = orvaneKept[lang] || []).push([piece, last]);
    }
}

// The promise of a language's pack; its pieces already read are sent now,
// the rest as they are read.
function orvanePack(lang) {
    if (orvanePacks[lang] === undefined) {
        orvaneUnpacking(lang);
        for (const [piece, last] of orvaneKept[lang] || []) {
            orvaneSend(lang, piece, last);
        }
        delete orvaneKept[lang];
    }
    return orvanePacks[lang].promise;
}
