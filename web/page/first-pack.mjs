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
  };
}

// The whole pack as a Blob, and its lead when `leadEnd` is given (else null).
export function fetchFirstPack({ site, fetchKept, asked, leadEnd, onBytes }) {
  const lead = leadEnd ? makeLead(leadEnd) : null;
  const pack = fetchKept(site.packs[0].url, chunk => {
    onBytes(chunk);
    if (lead) lead.take(chunk);
  }, asked).then(r => r.blob());
  if (lead) pack.then(lead.whole, () => {});
  return { pack, lead: lead && lead.lead };
}
