// Web Audio for WebAudio.cpp: one music channel and any number of effects. Browsers
// run an AudioContext only after a user gesture, and making one holds the page for
// tens of milliseconds, so it is made on the first gesture (earlier only where the
// browser lets it run before one, below); until then music asked for
// is kept and starts on that gesture, and effects are dropped (they would all play at
// once on the first tap). The first pieces of the music asked for before that gesture
// are decoded meanwhile by an offline context (cheap to make, it opens no audio device),
// so that it starts at the gesture rather than a decode later. Music is played in pieces
// of a few seconds (library_music.js), each decoded shortly before it plays and
// crossfaded into the next over samples both hold: a whole track decoded at once is
// handed to the page in one long task. Music fades in and out over a few tens of
// milliseconds and stopped effects over a few, as on the desktop, so that nothing
// starts or ends on a click.
mergeInto(LibraryManager.library, {
  // The audio operations by name, numbered as eng::AudioOp (engine/backend/Audio.hpp) numbers
  // them: the one place this side names them. Each has its handler in VTA.handlers; a
  // number without one stops with an error rather than playing nothing.
  $VTA_OP: {
    MusicPlay: 0,
    MusicStop: 1,
    MusicPause: 2,
    MusicResume: 3,
    MusicVolume: 4,
    EffectPlay: 5,
    EffectsStop: 6,
    EffectsVolume: 7,
  },

  $VTA__deps: ['$VTA_OP', '$VTM'],
  $VTA: {
    ctx: null,
    Context: null,        // the browser's AudioContext, if it has one
    decoder: null,        // decodes before the first gesture: an OfflineAudioContext
    gestureAt: 0,         // the first gesture, and when music first ran after it (ms)
    soundAt: 0,
    unlocked: false,
    musicVolume: 1,
    effectsVolume: 1,
    musicGain: null,
    effectsGain: null,
    buffers: null,        // effect's path -> Promise<AudioBuffer | null> (a Map)
    tracks: null,         // music's path -> Promise<track | null> (a Map; VTA.track)
    music: null,          // {path, loop, offset, paused, chain, token}
    effects: null,        // running effect sources -> their gain nodes (a Map)
    musicFadeIn: 0.04,
    musicFadeOut: 0.09,
    musicAhead: 3,        // seconds before a piece is due that it is decoded
    musicStartAhead: 0.05, // seconds from asking to the first piece's start
    effectsStopFade: 0.012,
    fadeOut: function (gain, seconds) {
      const now = VTA.ctx.currentTime;
      gain.gain.cancelScheduledValues(now);
      gain.gain.setValueAtTime(gain.gain.value, now);
      gain.gain.linearRampToValueAtTime(0, now + seconds);
      return now + seconds;
    },
    token: 0,
    init: function () {
      if (VTA.buffers) return;
      VTA.buffers = new Map();
      VTA.tracks = new Map();
      VTA.decoded = new Set();
      VTA.effects = new Map();
      VTA.Context = window.AudioContext || window.webkitAudioContext || null;
      if (!VTA.Context) return;
      const unlock = e => {
        if (!VTA.gestureAt) {
          const now = performance.now();
          VTA.gestureAt = e && e.timeStamp > 0 && e.timeStamp <= now ? e.timeStamp : now;
        }
        if (!VTA.makeContext()) return;
        if (!VTA.unlocked) {
          VTA.unlocked = true;
          VTA.startMusic();
        }
        if (VTA.ctx.state !== 'running') VTA.ctx.resume();
      };
      // Capture phase on the window: runs before the game sees the same tap, so the
      // sound that tap plays already has a running context.
      for (const type of ['touchend', 'mousedown', 'click', 'keydown']) {
        window.addEventListener(type, unlock, { capture: true });
      }
      // A browser that lets a context run before any gesture gets it in the page's first
      // idle moment: Firefox makes one in about 15 ms, but opening its audio device takes a
      // second or more after that, which would all fall after the first tap. Elsewhere
      // making one early would be a long task (60 ms and more in Chromium) for nothing.
      let allowed = false;
      try { allowed = !!navigator.getAutoplayPolicy && navigator.getAutoplayPolicy('audiocontext') === 'allowed'; } catch (e) {}
      if (allowed) {
        if (window.requestIdleCallback) requestIdleCallback(VTA.makeContext, { timeout: 2000 });
        else setTimeout(VTA.makeContext, 500);
      }
    },
    makeContext: function () {
      if (VTA.ctx) return true;
      try { VTA.ctx = new VTA.Context(); } catch (e) { return false; }
      VTA.musicGain = VTA.ctx.createGain();
      VTA.effectsGain = VTA.ctx.createGain();
      VTA.musicGain.gain.value = VTA.musicVolume;
      VTA.effectsGain.gain.value = VTA.effectsVolume;
      VTA.musicGain.connect(VTA.ctx.destination);
      VTA.effectsGain.connect(VTA.ctx.destination);
      VTA.ctx.addEventListener('statechange', () => VTA.noteSound(0));
      return true;
    },
    // An AudioBuffer is no one context's: one decoded offline plays in the live one.
    decodingContext: function () {
      if (VTA.ctx) return VTA.ctx;
      if (!VTA.decoder) {
        const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        try { VTA.decoder = Offline ? new Offline(2, 1, 44100) : null; } catch (e) { VTA.decoder = null; }
      }
      return VTA.decoder;
    },
    decode: function (bytes) {
      const ctx = VTA.decodingContext();
      if (!ctx) return Promise.resolve(null);
      try { return Promise.resolve(ctx.decodeAudioData(bytes.slice().buffer)).catch(() => null); } catch (e) { return Promise.resolve(null); }
    },
    noteSound: function (ahead) {
      const m = VTA.music;
      if (!VTA.soundAt && m && m.chain && VTA.ctx && VTA.ctx.state === 'running') VTA.soundAt = performance.now() + (ahead > 0 ? ahead * 1000 : 0);
    },
    // A sound's bytes once its pack is in (null if it cannot be read).
    bytes: function (path) {
      const page = Module['veltranePage'];
      const arriving = page && page.arrival ? page.arrival(path) : null;
      return (arriving || Promise.resolve()).then(() => {
        try { return FS.readFile(path); } catch (e) { return null; }
      });
    },
    buffer: function (path) {
      let p = VTA.buffers.get(path);
      if (!p) {
        p = VTA.bytes(path).then(bytes => (bytes ? VTA.decode(bytes) : null));
        VTA.buffers.set(path, p);
      }
      return p;
    },
    // A music track: its pieces (one, the whole file, where it is not Ogg Opus) and
    // those decoded so far, k -> Promise<AudioBuffer | null>.
    track: function (path) {
      let p = VTA.tracks.get(path);
      if (!p) {
        p = VTA.bytes(path).then(bytes => {
          if (!bytes) return null;
          const stream = VTM.readOpus(bytes);
          const pieces = stream ? VTM.plan(stream) : [{ start: 0, end: 0, lead: 0 }];
          return { path: path, bytes: stream ? null : bytes, stream: stream, pieces: pieces, decoded: new Map(),
                   duration: pieces[pieces.length - 1].end };
        });
        VTA.tracks.set(path, p);
      }
      return p;
    },
    // Piece k decoded. The first two are kept (a start, a loop), of the others only
    // those about to play.
    piece: function (track, k, rate) {
      let p = track.decoded.get(k);
      // One decoded before the context was made is decoded again at its rate when due.
      if (p && rate && p.rate && p.rate !== rate) p = null;
      if (!p) {
        const whole = !track.stream;
        p = VTA.decode(whole ? track.bytes : VTM.pieceFile(track.stream, track.pieces[k])).then(buffer => {
          if (buffer && whole) track.pieces[0].end = track.duration = buffer.duration;
          if (buffer && k === 0) VTA.decoded.add(track.path);
          if (buffer) p.rate = buffer.sampleRate;
          return buffer;
        });
        track.decoded.set(k, p);
      }
      track.decoded.forEach((_, i) => { if (i > 1 && (i < k - 1 || i > k + 1)) track.decoded.delete(i); });
      return p;
    },
    // Where in the track music kept at m.offset goes on (a whole file's length is only
    // known once it is decoded).
    placeIn: function (track, m) {
      if (!(track.duration > 0)) return 0;
      return m.loop ? m.offset % track.duration : Math.min(m.offset, track.duration);
    },
    pieceAt: function (track, at) {
      let k = 0;
      while (k + 1 < track.pieces.length && track.pieces[k + 1].start <= at) k++;
      return k;
    },
    startMusic: function () {
      const m = VTA.music;
      if (!m || m.paused || m.chain || !VTA.unlocked) return;
      const token = m.token;
      VTA.track(m.path).then(track => {
        if (!track) return null;
        const k = VTA.pieceAt(track, VTA.placeIn(track, m));
        return VTA.piece(track, k).then(buffer => ({ track: track, k: k, buffer: buffer }));
      }).then(found => {
        if (!found || !found.buffer || VTA.music !== m || m.token !== token || m.paused || m.chain) return;
        const track = found.track;
        const fade = VTA.ctx.createGain();
        // A little ahead, on a whole sample: a start the context has already passed
        // would play late, and every piece after it would no longer meet it.
        const rate = VTA.ctx.sampleRate;
        const now = (Math.round(VTA.ctx.currentTime * rate) + Math.round(VTA.musicStartAhead * rate)) / rate;
        fade.gain.setValueAtTime(0, now);
        fade.gain.linearRampToValueAtTime(1, now + VTA.musicFadeIn);
        fade.connect(VTA.musicGain);
        m.chain = { track: track, fade: fade, sources: new Set(), marks: [], next: null, timer: 0 };
        const into = VTA.placeIn(track, m) - track.pieces[found.k].start;
        VTA.schedule(m, m.chain, found.k, found.buffer, now, Math.max(0, into), true);
        VTA.noteSound(now - VTA.ctx.currentTime);
      });
    },
    // Plays piece k from `into` seconds into it, its sound there at context time `when`,
    // then asks for the next piece in time to follow on. A piece that follows another
    // fades in over the crossfade centred on `when` and out over the one at its end; the
    // track's first piece and a start inside a piece begin at once, and its last piece
    // stops at the track's end, where the first begins again on a loop.
    schedule: function (m, chain, k, buffer, when, into, hard) {
      const ctx = VTA.ctx, track = chain.track, piece = track.pieces[k], half = VTM.crossfade / 2;
      const last = k + 1 === track.pieces.length;
      const source = ctx.createBufferSource(), gain = ctx.createGain();
      source.buffer = buffer;
      source.connect(gain);
      gain.connect(chain.fade);
      // Offsets on the buffer's whole samples: its samples then fall on the context's.
      const r = buffer.sampleRate;
      const offset = hard ? Math.round((piece.lead + into) * r) / r : Math.floor((piece.lead - half) * r) / r;
      into = hard ? offset - piece.lead : into;
      const begin = hard ? when : when - (piece.lead - offset);
      if (!hard) {
        // Silent until its fade begins, even should the context start it a sample early.
        gain.gain.setValueAtTime(0, 0);
        gain.gain.setValueAtTime(0, begin);
        gain.gain.linearRampToValueAtTime(1, when + half);
      }
      let end = when + piece.end - piece.start - into;
      if (last) {
        // The track ends where its stream says, on a whole sample, whether or not the
        // decoder cut the encoder's padding off (Firefox leaves it on a piece).
        end = Math.round(end * ctx.sampleRate) / ctx.sampleRate;
        source.start(begin, offset, end - begin);
      } else {
        gain.gain.setValueAtTime(1, end - half);
        gain.gain.linearRampToValueAtTime(0, end + half);
        source.start(begin, offset, end + half - begin);
      }
      chain.sources.add(source);
      chain.marks.push({ when: when, at: piece.start + into });
      if (chain.marks.length > 3) chain.marks.shift();
      source.onended = () => {
        chain.sources.delete(source);
        gain.disconnect();
        if (last && !m.loop && m.chain === chain && !chain.sources.size) m.chain = null;
      };
      if (last && !m.loop) return;
      chain.next = { k: last ? 0 : k + 1, when: end };
      VTA.pump(m, chain);
    },
    // Decodes and schedules the next piece once it is due within a few seconds.
    pump: function (m, chain) {
      const next = chain.next;
      if (m.chain !== chain || !next || next.decoding) return;
      const wait = next.when - VTA.ctx.currentTime - VTA.musicAhead;
      if (wait > 0) {
        clearTimeout(chain.timer);
        chain.timer = setTimeout(() => VTA.pump(m, chain), wait * 1000);
        return;
      }
      next.decoding = true;
      VTA.piece(chain.track, next.k, VTA.ctx.sampleRate).then(buffer => {
        if (m.chain !== chain || chain.next !== next || !buffer) return;
        chain.next = null;
        // Decoded too late: it begins at once, where the track is by now.
        const late = VTA.ctx.currentTime + 0.02 - (next.when - VTM.crossfade / 2);
        if (late > 0) VTA.schedule(m, chain, next.k, buffer, next.when + late, late, true);
        else VTA.schedule(m, chain, next.k, buffer, next.when, 0, next.k === 0);
      });
    },
    // Where in the track the music is at context time t (before its first piece starts:
    // where that starts).
    positionOf: function (chain, t) {
      let at = chain.marks.length ? chain.marks[0].at : 0;
      chain.marks.forEach(mark => { if (mark.when <= t) at = mark.at + t - mark.when; });
      return at;
    },
    stopMusicSource: function () {
      const m = VTA.music;
      if (!m) return;
      m.token = ++VTA.token;
      const chain = m.chain;
      if (chain) {
        m.offset = VTA.positionOf(chain, VTA.ctx.currentTime);
        clearTimeout(chain.timer);
        // The old pieces play on under their fade; the next music may already start.
        const until = VTA.fadeOut(chain.fade, VTA.musicFadeOut);
        chain.sources.forEach(s => { try { s.stop(until); } catch (e) {} });
        setTimeout(() => chain.fade.disconnect(), (VTA.musicFadeOut + 0.1) * 1000);
        m.chain = null;
      }
    },
    handlers: null,       // operation number -> function (path, loop, volume, pitch, pan, gain)
    makeHandlers: function () {
      const h = [];
      h[VTA_OP.MusicPlay] = function (path, loop) {
        VTA.stopMusicSource();
        VTA.music = { path: path, loop: !!loop, offset: 0, paused: false, chain: null, token: ++VTA.token };
        // Its first pieces decoded now, so that it can start as soon as the first gesture comes.
        if (!VTA.unlocked) VTA.track(path).then(track => { if (track) { VTA.piece(track, 0); if (track.pieces.length > 1) VTA.piece(track, 1); } });
        VTA.startMusic();
      };
      h[VTA_OP.MusicStop] = function () {
        VTA.stopMusicSource();
        VTA.music = null;
      };
      h[VTA_OP.MusicPause] = function () {
        if (VTA.music && !VTA.music.paused) { VTA.stopMusicSource(); VTA.music.paused = true; }
      };
      h[VTA_OP.MusicResume] = function () {
        if (VTA.music && VTA.music.paused) { VTA.music.paused = false; VTA.music.token = ++VTA.token; VTA.startMusic(); }
      };
      h[VTA_OP.MusicVolume] = function (path, loop, volume) {
        VTA.musicVolume = volume;
        if (VTA.musicGain) VTA.musicGain.gain.value = volume;
      };
      h[VTA_OP.EffectPlay] = function (path, loop, volume, pitch, pan, gain) {
        if (!VTA.unlocked) return;
        VTA.buffer(path).then(buffer => {
          if (!buffer) return;
          const source = VTA.ctx.createBufferSource();
          source.buffer = buffer;
          source.loop = !!loop;
          source.playbackRate.value = pitch;
          const g = VTA.ctx.createGain();
          g.gain.value = gain;
          let tail = g;
          if (pan !== 0 && VTA.ctx.createStereoPanner) {
            const p = VTA.ctx.createStereoPanner();
            p.pan.value = pan;
            g.connect(p);
            tail = p;
          }
          source.connect(g);
          tail.connect(VTA.effectsGain);
          VTA.effects.set(source, g);
          source.onended = () => VTA.effects.delete(source);
          source.start();
        });
      };
      h[VTA_OP.EffectsStop] = function () {
        VTA.effects.forEach((g, s) => { try { s.stop(VTA.fadeOut(g, VTA.effectsStopFade)); } catch (e) {} });
        VTA.effects.clear();
      };
      h[VTA_OP.EffectsVolume] = function (path, loop, volume) {
        VTA.effectsVolume = volume;
        if (VTA.effectsGain) VTA.effectsGain.gain.value = volume;
      };
      // A misspelt name above leaves its number without a handler: say so at once.
      Object.keys(VTA_OP).forEach(function (name) {
        if (typeof h[VTA_OP[name]] !== 'function') throw new Error('library_audio: no handler for ' + name);
      });
      if (h.length !== Object.keys(VTA_OP).length) throw new Error('library_audio: a handler without an operation');
      return h;
    },
  },

  vt_audio__deps: ['$VTA', '$VTA_OP'],
  vt_audio: function (op, pathPtr, loop, volume, pitch, pan, gain) {
    if (!VTA.handlers) VTA.handlers = VTA.makeHandlers();
    const handler = VTA.handlers[op];
    if (!handler) throw new Error('vt_audio: no audio operation numbered ' + op);
    VTA.init();
    if (!VTA.Context) return;
    handler(pathPtr ? UTF8ToString(pathPtr) : '', loop, volume, pitch, pan, gain);
  },

  // The page's test hook reads what plays now.
  vt_audio__postset: `Module['veltraneAudioState'] = function () {
    const m = VTA.music;
    return {
      context: VTA.ctx ? VTA.ctx.state : 'none',
      unlocked: VTA.unlocked,
      music: m ? m.path.replace(/^.*\\//, '') : '',
      musicReady: !!(m && VTA.decoded && VTA.decoded.has(m.path)),
      musicPlaying: !!(m && m.chain && VTA.ctx && VTA.ctx.state === 'running'),
      musicPaused: !!(m && m.paused),
      musicVolume: VTA.Context ? VTA.musicVolume : 0,
      effectsVolume: VTA.Context ? VTA.effectsVolume : 0,
      effects: VTA.effects ? VTA.effects.size : 0,
      soundDelay: VTA.soundAt ? VTA.soundAt - VTA.gestureAt : null,
    };
  };
  // A measurement listens to the music as it leaves for the speakers: listen(context, the
  // music's node, where its pieces start (s), the track's time at a context time, its file).
  Module['veltraneMusicTap'] = function (listen) {
    const m = VTA.music, chain = m && m.chain;
    if (!chain) return false;
    listen(VTA.ctx, VTA.musicGain, chain.track.pieces.map(p => p.start), t => VTA.positionOf(chain, t), m.path);
    return true;
  };`,
});
