// The first pack, asked for by the page's head before the rest of the page had come:
// its bytes counted for the loading bar as they stream, and its lead (the pictures of
// the title the page draws) handed on as soon as they are in, before the rest of it.

// Gathers a stream's chunks until `end` bytes are in; `lead` is those bytes.
export function makeLead(end) {
  let chunks = [], bytes = 0, resolve;
  const lead = new Promise(r => { resolve = r; });
  const settle = blob => { if (chunks) { chunks = null; resolve(blob.slice(0, end)); } };
  return {
    lead,
    take(chunk) {
      if (!chunks) return;
      chunks.push(chunk);
      bytes += chunk.byteLength;
      if (bytes >= end) settle(new Blob(chunks));
    },
    // A pack that came whole without its chunks being seen (no streams here).
    whole: blob => settle(blob),
    // A try that failed before the lead was in: the next try's bytes begin it again.
    restart() { if (chunks) { chunks = []; bytes = 0; } },
  };
}

// The whole pack as a Blob once verified, and its lead when `leadEnd` is given (else
// null). `load`: the page's loader (fetching.mjs); `onTry()` before each try again.
export function fetchFirstPack({ site, load, asked, leadEnd, onBytes, onTry }) {
  const lead = leadEnd ? makeLead(leadEnd) : null;
  const first = site.packs[0];
  const pack = load(first.url, {
    asked, length: first.bytes,
    onBytes(chunk) {
      onBytes(chunk);
      if (lead) lead.take(chunk);
    },
    onTry() {
      if (lead) lead.restart();
      if (onTry) onTry();
    },
  }).then(got => new Blob([got.bytes]));
  if (lead) pack.then(lead.whole, () => {});
  return { pack, lead: lead && lead.lead };
}
