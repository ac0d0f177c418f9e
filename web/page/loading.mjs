// How every file of the site is loaded, by the page and by the service worker alike: a
// network that answers badly (a captive portal's page, damaged bytes, an error, an
// answer that stops halfway or never comes) must never leave the game waiting for ever,
// and what it sent must never be kept. So each try is bounded in time, its bytes are
// checked against the name they were asked for (the name holds the hash of the bytes)
// and the length the site lists, a failed try is tried again after a growing pause a
// bounded number of times, and then whoever waits is asked whether to go on.
// No window here: the worker runs this too.

export const LOADING_RULE = {
  tries: 4,            // tries in a round, before the player is asked
  stallMs: 10000,      // the longest wait for an answer, or for its next bytes
  backoffMs: 1000,     // the pause after the first failed try, doubled after each
};

const kHashed = /\.([0-9a-f]{16})\.[a-z]+$/;

// The hash a file's name holds (the first 16 hex digits of the SHA-256 of its bytes),
// or null for a name that holds none.
export function nameHash(url) {
  const m = kHashed.exec(String(url).split(/[?#]/)[0]);
  return m ? m[1] : null;
}

const hex = buffer => Array.from(new Uint8Array(buffer), b => b.toString(16).padStart(2, '0')).join('');

// Why these bytes are not the file asked for, or null when they are. `length`: the
// site's figure, when it lists one.
export async function faultOf(url, bytes, length, subtle = crypto.subtle) {
  if (length !== undefined && length !== null && bytes.byteLength !== length) {
    return bytes.byteLength + ' bytes where ' + length + ' were due';
  }
  const want = nameHash(url);
  if (!want) return null;
  const got = hex(await subtle.digest('SHA-256', bytes)).slice(0, 16);
  return got === want ? null : 'its bytes are not the file named';
}

// A failed try; `status`: the server's answer (0: none).
export class LoadFault extends Error {
  constructor(message, status = 0) {
    super(message);
    this.status = status;
  }
}

// Settles with `promise`, or fails once `ms` pass first.
function bounded(promise, ms, timers, what) {
  let timer = 0;
  const late = new Promise((resolve, reject) => {
    timer = timers.setTimeout(() => reject(new LoadFault(what + ': nothing for ' + ms + ' ms')), ms);
  });
  return Promise.race([promise, late]).finally(() => timers.clearTimeout(timer));
}

// A response's bytes, each wait for more of them bounded; more bytes than `length`
// end it early. `onBytes(chunk)` as they come.
export async function readBounded(response, { length, stallMs, timers, onBytes }) {
  if (!response.body) return new Uint8Array(await bounded(response.arrayBuffer(), stallMs, timers, 'the answer'));
  const reader = response.body.getReader();
  const chunks = [];
  let total = 0;
  try {
    for (;;) {
      const { done, value } = await bounded(reader.read(), stallMs, timers, 'the answer');
      if (done) break;
      chunks.push(value);
      total += value.byteLength;
      if (length !== undefined && length !== null && total > length) throw new LoadFault('more than ' + length + ' bytes');
      if (onBytes) onBytes(value);
    }
  } catch (e) {
    reader.cancel().catch(() => {});
    throw e;
  }
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.byteLength; }
  return bytes;
}

// The pause before try `n` (from 1) of a round.
export const backoff = (rule, n) => (n <= 1 ? 0 : rule.backoffMs * 2 ** (n - 2));

// Loads `url` until its bytes are verified: {bytes, type, beside}.
//   open(url, n, signal): the try's response (n counts the tries of every round from 1;
//     a try after a failed one should pass the browser's cache by, which may hold the
//     bad answer);
//   length: the site's figure for its size, if it lists one;
//   beside(response): work on a copy of the answer alongside the check (compiling the
//     code as it streams); its result is handed on only with verified bytes;
//   onTry({n, wait, fault}): before each try after a failed one;
//   onBytes(chunk): as the bytes come (counted again from nothing on each try);
//   giveUp(fault): after a round fails; a promise that settles when another round may
//     begin (the player asked), or rejects to end it. None: the fault is thrown.
export async function loadVerified(url, { open, length, beside, onTry, onBytes, giveUp,
                                          rule = LOADING_RULE, timers = globalThis, subtle = crypto.subtle }) {
  let count = 0;
  for (;;) {
    let fault = null;
    for (let n = 1; n <= rule.tries; n++) {
      if (count > 0) {
        const wait = backoff(rule, n);
        if (onTry) onTry({ n, wait, fault });
        await new Promise(r => timers.setTimeout(r, wait));
      }
      try {
        return await tryOnce(url, ++count, { open, length, beside, onBytes, rule, timers, subtle });
      } catch (e) {
        fault = e instanceof LoadFault ? e : new LoadFault(e && e.message ? e.message : String(e));
      }
    }
    if (!giveUp) throw fault;
    await giveUp(fault);
  }
}

async function tryOnce(url, n, { open, length, beside, onBytes, rule, timers, subtle }) {
  const abort = typeof AbortController === 'function' ? new AbortController() : null;
  let besides = null;
  try {
    const response = await bounded(Promise.resolve(open(url, n, abort && abort.signal)), rule.stallMs, timers, url);
    if (!response.ok) throw new LoadFault(url + ': ' + response.status, response.status);
    let checked = response;
    if (beside && response.body) {
      const [one, two] = response.body.tee();
      checked = new Response(one, { headers: response.headers });
      besides = Promise.resolve(beside(new Response(two, { headers: response.headers })));
      // Its failure is this try's, seen below; a try that fails first leaves it unheard.
      besides.catch(() => {});
    }
    const bytes = await readBounded(checked, { length, stallMs: rule.stallMs, timers, onBytes });
    const fault = await faultOf(url, bytes, length, subtle);
    if (fault) throw new LoadFault(url + ': ' + fault);
    const type = response.headers.get('Content-Type') || '';
    if (beside && !besides) besides = Promise.resolve(beside(new Response(bytes, { headers: { 'Content-Type': type } })));
    return { bytes, type, beside: besides ? await besides : undefined };
  } catch (e) {
    if (abort) abort.abort();
    throw e;
  }
}
