// Unpacks the page's data while the page is still read: each piece of it
// goes, as soon as it is read, to a worker that decodes and gunzips it, so
// that unpacking overlaps reading instead of following it. The pieces are
// the base64 text of script elements of class "pack", each followed by
// a call of orvanePackPiece; window.orvanePack is the promise of the data.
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

const orvaneUnpacking = new Worker(
    URL.createObjectURL(new Blob(['(' + orvaneUnpacker.toString() + ')()'], { type: 'text/javascript' })),
);

window.orvanePack = new Promise((resolve, reject) => {
    orvaneUnpacking.onmessage = (event) => {
        orvaneUnpacking.terminate();
        if (event.data instanceof ArrayBuffer) {
            resolve(event.data);
        } else {
            reject(new Error(event.data.error));
        }
    };
    orvaneUnpacking.onerror = (event) => {
        event.preventDefault();
        reject(new Error(event.message || 'the data could not be unpacked'));
    };
});

// Sends the piece just read (the element before the calling script) to be
// unpacked; after the last, ends the data.
function orvanePackPiece(last) {
    const piece = document.currentScript.previousElementSibling;
    orvaneUnpacking.postMessage(piece.textContent.trim());
    piece.remove();
    if (last) {
        orvaneUnpacking.postMessage(null);
    }
}
