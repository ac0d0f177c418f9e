// A music track cut into pieces for library_audio.js. Decoding a whole track hands the
// page tens of megabytes of samples in one task (96 s of Opus: 34 MB, 70-80 ms on a slow
// phone), so an Ogg Opus track is read packet by packet and each piece of a few seconds
// made into an Ogg Opus file of its own, decoded when it is about to play.
// A piece's file begins 220 ms of packets early and the decoder is told to drop the first
// 200 ms of them (the pre-skip: after a jump a decoder's samples differ from the whole
// track's by up to -35 dB at 80 ms, -67 dB at 200 ms), so its samples begin 20 ms before
// the piece does, and it runs on 60 ms past its end: the 10 ms
// crossfade between two pieces, and the resampling to the context's rate, stay inside
// samples both pieces hold. A track that is not Ogg Opus is one piece, decoded whole.
mergeInto(LibraryManager.library, {
  $VTM: {
    rate: 48000,          // Opus counts every stream's samples at 48 kHz
    pieceSamples: 288000, // 6 s
    settle: 9600,         // 200 ms the decoder runs before a piece's samples count
    lead: 960,            // at least 20 ms kept before a piece's start
    grid: 160,            // 1/300 s: whole samples at 48, 44.1, 32, 22.05, 16 and 8 kHz
    tail: 2880,           // 60 ms after its end
    crossfade: 0.01,      // seconds, centred on the boundary
    crcTable: null,

    crc: function (bytes) {
      let table = VTM.crcTable;
      if (!table) {
        table = VTM.crcTable = new Uint32Array(256);
        for (let i = 0; i < 256; i++) {
          let r = i << 24;
          for (let j = 0; j < 8; j++) r = r & 0x80000000 ? (r << 1) ^ 0x04c11db7 : r << 1;
          table[i] = r >>> 0;
        }
      }
      let crc = 0;
      for (let i = 0; i < bytes.length; i++) crc = ((crc << 8) ^ table[((crc >>> 24) ^ bytes[i]) & 0xff]) >>> 0;
      return crc;
    },

    // The samples (at 48 kHz) of one Opus packet, from its first bytes; 0 if malformed.
    packetSamples: function (packet) {
      if (!packet.length) return 0;
      const config = packet[0] >> 3;
      const frame = config < 12 ? [480, 960, 1920, 2880][config & 3]
        : config < 16 ? [480, 960][config & 1]
        : [120, 240, 480, 960][config & 3];
      const code = packet[0] & 3;
      const frames = code === 0 ? 1 : code < 3 ? 2 : packet.length > 1 ? packet[1] & 0x3f : 0;
      return frame * frames;
    },

    // An Ogg stream holding one Opus stream: its header packets, its audio packets with
    // where each begins in the stream's samples, the pre-skip and the last page's granule
    // position. Null for anything else (another codec, a chained or damaged file).
    readOpus: function (bytes) {
      const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      const packets = [];
      let serial = null, granule = -1, parts = [], at = 0;
      while (at < bytes.length) {
        if (at + 27 > bytes.length || view.getUint32(at, false) !== 0x4f676753) return null; // "OggS"
        const count = bytes[at + 26];
        const body = at + 27 + count;
        if (body > bytes.length) return null;
        if (serial === null) serial = view.getUint32(at + 14, true);
        else if (view.getUint32(at + 14, true) !== serial) return null;
        let offset = body;
        for (let i = 0; i < count; i++) {
          const size = bytes[at + 27 + i];
          if (offset + size > bytes.length) return null;
          parts.push(bytes.subarray(offset, offset + size));
          offset += size;
          if (size < 255) { packets.push(VTM.join(parts)); parts = []; }
        }
        granule = view.getUint32(at + 6, true) + view.getUint32(at + 10, true) * 4294967296;
        at = offset;
      }
      if (packets.length < 3 || VTM.text(packets[0], 8) !== 'OpusHead' || VTM.text(packets[1], 8) !== 'OpusTags') return null;
      const head = packets[0];
      if (head.length < 19) return null;
      const audio = [];
      let samples = 0;
      for (let i = 2; i < packets.length; i++) {
        const n = VTM.packetSamples(packets[i]);
        if (!n) return null;
        audio.push({ bytes: packets[i], at: samples });
        samples += n;
      }
      const preSkip = head[10] | (head[11] << 8);
      if (granule > samples || granule <= preSkip) return null;
      return { serial: serial, head: head, tags: packets[1], packets: audio, samples: samples, preSkip: preSkip, granule: granule };
    },

    join: function (parts) {
      if (parts.length === 1) return parts[0];
      let length = 0;
      parts.forEach(p => { length += p.length; });
      const out = new Uint8Array(length);
      let at = 0;
      parts.forEach(p => { out.set(p, at); at += p.length; });
      return out;
    },

    text: function (bytes, length) {
      return String.fromCharCode.apply(null, Array.prototype.slice.call(bytes.subarray(0, length)));
    },

    // The pieces of a read stream, in seconds of the track (0 where its sound begins):
    // each {start, end, first, last (its packets), lead (where start lies in its
    // samples), preSkip, granule (the last page's, relative to its first packet)}.
    plan: function (stream) {
      const packets = stream.packets, n = packets.length;
      const atOf = i => (i < n ? packets[i].at : stream.samples);
      const cuts = [0];
      for (let i = 1; i < n; i++) {
        const wanted = cuts.length * VTM.pieceSamples;
        // The last piece is never shorter than half a piece.
        if (atOf(i) - stream.preSkip >= wanted && stream.granule - atOf(i) >= VTM.pieceSamples / 2) cuts.push(i);
      }
      const pieces = [];
      for (let k = 0; k < cuts.length; k++) {
        const from = cuts[k], to = k + 1 < cuts.length ? cuts[k + 1] : n;
        const start = k > 0 ? atOf(from) - stream.preSkip : 0;
        const end = to < n ? atOf(to) - stream.preSkip : stream.granule - stream.preSkip;
        // A piece's samples begin on the grid of the track's: at any of the usual rates
        // they then lie on the whole track's samples, and play without interpolation.
        const lead = k > 0 ? VTM.lead + ((start - VTM.lead) % VTM.grid + VTM.grid) % VTM.grid : 0;
        let first = from, last = to;
        if (k > 0) while (first > 0 && atOf(from) - atOf(first) < VTM.settle + lead) first--;
        if (to < n) while (last < n && atOf(last) - atOf(to) < VTM.tail) last++;
        pieces.push({
          start: start / VTM.rate,
          end: end / VTM.rate,
          first: first,
          last: last,
          lead: lead / VTM.rate,
          preSkip: k > 0 ? atOf(from) - atOf(first) - lead : stream.preSkip,
          granule: (last < n ? atOf(last) : stream.granule) - atOf(first),
        });
      }
      return pieces;
    },

    // One piece as an Ogg Opus file of its own: the stream's header with the piece's
    // pre-skip, its tags, then its packets, a page a second.
    pieceFile: function (stream, piece) {
      const head = stream.head.slice();
      head[10] = piece.preSkip & 0xff;
      head[11] = piece.preSkip >> 8;
      const pages = [VTM.page(stream.serial, 0, 2, 0, [head]), VTM.page(stream.serial, 1, 0, 0, [stream.tags])];
      const base = stream.packets[piece.first].at;
      let group = [], lacing = 0, samples = 0;
      for (let i = piece.first; i < piece.last; i++) {
        const bytes = stream.packets[i].bytes;
        const laces = Math.floor(bytes.length / 255) + 1;
        if (group.length && (lacing + laces > 255 || group.length >= 50)) {
          pages.push(VTM.page(stream.serial, pages.length, 0, samples, group));
          group = []; lacing = 0;
        }
        group.push(bytes);
        lacing += laces;
        samples = (i + 1 < stream.packets.length ? stream.packets[i + 1].at : stream.samples) - base;
      }
      pages.push(VTM.page(stream.serial, pages.length, 4, Math.min(samples, piece.granule), group));
      return VTM.join(pages);
    },

    page: function (serial, sequence, type, granule, packets) {
      const lacing = [];
      let length = 0;
      packets.forEach(p => {
        for (let left = p.length; ; left -= 255) {
          lacing.push(Math.min(left, 255));
          if (left < 255) break;
        }
        length += p.length;
      });
      const page = new Uint8Array(27 + lacing.length + length);
      const view = new DataView(page.buffer);
      page.set([0x4f, 0x67, 0x67, 0x53, 0, type], 0);
      view.setUint32(6, granule % 4294967296, true);
      view.setUint32(10, Math.floor(granule / 4294967296), true);
      view.setUint32(14, serial, true);
      view.setUint32(18, sequence, true);
      page[26] = lacing.length;
      page.set(lacing, 27);
      let at = 27 + lacing.length;
      packets.forEach(p => { page.set(p, at); at += p.length; });
      view.setUint32(22, VTM.crc(page), true);
      return page;
    },
  },
});
