// The music's pieces (engine/src/web/library_music.js) in Node: tracks made here by
// opusenc, cut into pieces, each piece's file decoded by opusdec (which drops a page
// whose checksum is wrong) and laid over the whole track decoded in one piece.
import { test, expect } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

test.beforeEach(({}, info) => test.skip(info.project.name !== 'desktop', 'no page needed'));

// The library's object, as emscripten would merge it into the page.
function library() {
  const source = readFileSync(new URL('../../engine/src/web/library_music.js', import.meta.url), 'utf8');
  let merged = null;
  new Function('mergeInto', 'LibraryManager', source)((into, object) => { merged = object; }, { library: {} });
  globalThis.VTM = merged.$VTM;
  return merged.$VTM;
}

// A stereo WAV of a rising tone over a slow beat: no two pieces alike, nothing silent.
function toneWav(path, seconds, rate = 44100) {
  const frames = Math.round(seconds * rate);
  const data = Buffer.alloc(frames * 4);
  for (let i = 0; i < frames; i++) {
    const t = i / rate, f = 220 + 200 * t / seconds, beat = 0.5 + 0.5 * Math.sin(2 * Math.PI * 1.3 * t);
    data.writeInt16LE(Math.round(9000 * beat * Math.sin(2 * Math.PI * f * t)), 4 * i);
    data.writeInt16LE(Math.round(7000 * Math.sin(2 * Math.PI * 1.5 * f * t + beat)), 4 * i + 2);
  }
  const head = Buffer.alloc(44);
  head.write('RIFF', 0); head.writeUInt32LE(36 + data.length, 4); head.write('WAVEfmt ', 8);
  head.writeUInt32LE(16, 16); head.writeUInt16LE(1, 20); head.writeUInt16LE(2, 22); head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(rate * 4, 28); head.writeUInt16LE(4, 32); head.writeUInt16LE(16, 34);
  head.write('data', 36); head.writeUInt32LE(data.length, 40);
  writeFileSync(path, Buffer.concat([head, data]));
}

// opusdec's samples at 48 kHz, interleaved stereo.
function decoded(dir, bytes, name) {
  writeFileSync(join(dir, name + '.opus'), bytes);
  execFileSync('opusdec', ['--quiet', '--rate', '48000', '--float', join(dir, name + '.opus'), join(dir, name + '.wav')]);
  const wav = readFileSync(join(dir, name + '.wav'));
  let at = 12;
  while (wav.toString('latin1', at, at + 4) !== 'data') at += 8 + wav.readUInt32LE(at + 4);
  const length = wav.readUInt32LE(at + 4);
  return new Float32Array(wav.buffer.slice(wav.byteOffset + at + 8, wav.byteOffset + at + 8 + length));
}

test('a track cut into pieces: each piece decodes on its own to the whole track\'s samples at its place, the pieces tiling the track', () => {
  const VTM = library();
  const dir = mkdtempSync(join(tmpdir(), 'veltrane-music-'));
  try {
    // [seconds, kbit/s, frame ms]: the game's encoding, packets past 255 bytes (several
    // lacing values, packets across pages), long frames, a track shorter than one piece.
    const cases = [[20, 40, 20], [14, 256, 20], [16, 64, 60], [4, 40, 20]];
    for (const [seconds, kbps, frame] of cases) {
      const label = `${seconds} s at ${kbps} kbit/s, ${frame} ms frames`;
      toneWav(join(dir, 'tone.wav'), seconds);
      execFileSync('opusenc', ['--quiet', '--music', '--serial', '1', '--bitrate', String(kbps), '--framesize', String(frame),
        join(dir, 'tone.wav'), join(dir, 'track.opus')]);
      const bytes = new Uint8Array(readFileSync(join(dir, 'track.opus')));
      const whole = decoded(dir, bytes, 'whole');
      const stream = VTM.readOpus(bytes);
      expect(stream, label).not.toBeNull();
      const pieces = VTM.plan(stream);
      expect(pieces.length, label).toBe(Math.max(1, Math.round(seconds / 6)));
      expect(pieces[0].start, label).toBe(0);
      expect(Math.round(pieces[pieces.length - 1].end * 48000), label).toBe(whole.length / 2);
      pieces.forEach((piece, k) => {
        const at = `${label}, piece ${k}`;
        if (k > 0) expect(piece.start, at).toBe(pieces[k - 1].end);
        const samples = decoded(dir, VTM.pieceFile(stream, piece), 'piece');
        const lead = Math.round(piece.lead * 48000), start = Math.round(piece.start * 48000), end = Math.round(piece.end * 48000);
        const tail = k + 1 < pieces.length ? VTM.tail : 0;
        expect(samples.length / 2, at).toBe(lead + end - start + tail);
        // Its first sample on the track's grid, so that at 44.1 kHz too it lies on one.
        expect((start - lead) % VTM.grid, at).toBe(0);
        // Across the piece and the crossfade on each side of it.
        const margin = Math.round(VTM.crossfade / 2 * 48000);
        let worst = 0;
        for (let i = Math.max(0, start - margin); i < Math.min(end + margin, whole.length / 2); i++) {
          for (let c = 0; c < 2; c++) worst = Math.max(worst, Math.abs(samples[2 * (i - start + lead) + c] - whole[2 * i + c]));
        }
        expect(worst, at).toBeLessThan(0.001);
      });
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('only an Ogg stream holding one Opus stream is cut; anything else is played whole', () => {
  const VTM = library();
  const dir = mkdtempSync(join(tmpdir(), 'veltrane-music-'));
  try {
    toneWav(join(dir, 'tone.wav'), 3);
    execFileSync('opusenc', ['--quiet', '--serial', '5', join(dir, 'tone.wav'), join(dir, 'a.opus')]);
    execFileSync('opusenc', ['--quiet', '--serial', '6', join(dir, 'tone.wav'), join(dir, 'b.opus')]);
    const a = new Uint8Array(readFileSync(join(dir, 'a.opus'))), b = new Uint8Array(readFileSync(join(dir, 'b.opus')));
    expect(VTM.readOpus(a)).not.toBeNull();
    const chained = new Uint8Array(a.length + b.length);
    chained.set(a); chained.set(b, a.length);
    const notOgg = new Uint8Array(readFileSync(join(dir, 'tone.wav')));
    const vorbisHead = a.slice();
    vorbisHead.set([0x01, 0x76, 0x6f, 0x72, 0x62, 0x69, 0x73, 0x00], 28); // "\x01vorbis" where "OpusHead" was
    for (const [name, bytes] of [['a WAV', notOgg], ['two chained streams', chained], ['cut short mid-page', a.subarray(0, a.length - 100)],
                                 ['another codec', vorbisHead], ['empty', new Uint8Array(0)]]) {
      expect(VTM.readOpus(bytes), name).toBeNull();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
