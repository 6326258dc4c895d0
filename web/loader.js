// Unpacks the page's data while the page is still read: a pack a language
// (web/assemble.js), the base64 text of script elements of class "pack",
// each followed by a call of orvanePackPiece. The language the address
// asks for (English by default) is unpacked first, each piece going to a
// worker that decodes and gunzips it as soon as it is read, so that
// unpacking overlaps reading; any other only when orvanePack asks for it,
// so that a load pays for one language. orvanePack(lang) is the promise of
// a language's pack.
'use strict';

function orvaneUnpacker() {
    const stream = new DecompressionStream('gzip');
    const writer = stream.writable.getWriter();
    const unpacked = new Response(stream.readable).arrayBuffer();
    const decode = (text) =>
        Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    onmessage = (event) => {
        if (event.data !== null) {
            writer.write(decode(event.data)).catch(() => {});
            return;
        }
        writer.close().catch(() => {});
        unpacked.then(
            (data) => postMessage(data, [data]),
            (error) => postMessage({ error: String(error.message || error) }),
        );
    };
}

const orvaneUnpackerUrl = URL.createObjectURL(
    new Blob(['(' + orvaneUnpacker.toString() + ')()'], { type: 'text/javascript' }),
);

// By language: the worker unpacking it, the promise of its data, and
// whether its last piece was read.
const orvanePacks = {};

function orvaneUnpacking(lang) {
    if (orvanePacks[lang] !== undefined) {
        return orvanePacks[lang];
    }
    const worker = new Worker(orvaneUnpackerUrl);
    const unpacking = { worker, ended: false, promise: null };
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

// Sends a piece read to be unpacked, and ends the data after the last.
function orvaneSend(unpacking, piece, last) {
    unpacking.worker.postMessage(piece.textContent.trim());
    piece.remove();
    if (last) {
        unpacking.ended = true;
        unpacking.worker.postMessage(null);
    }
}

// The language the page opens with, as its address names it.
const orvaneFirstLanguage = (/(?:^#|&)lang=([a-z]+)/.exec(location.hash) || [])[1] || 'en';

// The piece just read (the element before the calling script): unpacked at
// once where its language is wanted, else kept until it is.
function orvanePackPiece(lang, last) {
    const piece = document.currentScript.previousElementSibling;
    if (lang === orvaneFirstLanguage || orvanePacks[lang] !== undefined) {
        orvaneSend(orvaneUnpacking(lang), piece, last);
    } else if (last) {
        piece.dataset.last = '1';
    }
}

// The promise of a language's pack; its pieces already read are sent now,
// the rest as they are read.
function orvanePack(lang) {
    const first = orvanePacks[lang] === undefined;
    const unpacking = orvaneUnpacking(lang);
    if (first) {
        for (const piece of document.querySelectorAll(`script.pack[data-lang="${lang}"]`)) {
            orvaneSend(unpacking, piece, piece.dataset.last === '1');
        }
    }
    return unpacking.promise;
}
