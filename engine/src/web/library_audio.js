// Web Audio for WebAudio.cpp: one music channel and any number of effects. Browsers
// run an AudioContext only after a user gesture, and making one holds the page for
// tens of milliseconds, so it is made on the first gesture (earlier only where the
// browser lets it run before one, below); until then music asked for
// is kept and starts on that gesture, and effects are dropped (they would all play at
// once on the first tap). The music asked for before that gesture is decoded meanwhile
// by an offline context (cheap to make, it opens no audio device), so that it starts at
// the gesture rather than a decode later (a third of a second for the title's piece in
// Firefox). Music fades in and out over a few tens of milliseconds and
// stopped effects over a few, as on the desktop, so that nothing starts or ends on a
// click.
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

  $VTA__deps: ['$VTA_OP'],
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
    buffers: null,        // path -> Promise<AudioBuffer | null> (a Map)
    music: null,          // {path, loop, offset, paused, source, startedAt, token}
    effects: null,        // running effect sources -> their gain nodes (a Map)
    musicFadeIn: 0.04,
    musicFadeOut: 0.09,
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
      VTA.ctx.addEventListener('statechange', VTA.noteSound);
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
    noteSound: function () {
      const m = VTA.music;
      if (!VTA.soundAt && m && m.source && VTA.ctx && VTA.ctx.state === 'running') VTA.soundAt = performance.now();
    },
    buffer: function (path) {
      let p = VTA.buffers.get(path);
      if (!p) {
        // A sound whose pack is still coming is decoded once it is in.
        const page = Module['veltranePage'];
        const arriving = page && page.arrival ? page.arrival(path) : null;
        p = (arriving || Promise.resolve()).then(() => {
          let bytes = null;
          try { bytes = FS.readFile(path); } catch (e) { bytes = null; }
          return bytes ? VTA.decode(bytes) : null;
        }).then(buffer => { if (buffer) VTA.decoded.add(path); return buffer; });
        VTA.buffers.set(path, p);
      }
      return p;
    },
    startMusic: function () {
      const m = VTA.music;
      if (!m || m.paused || m.source || !VTA.unlocked) return;
      const token = m.token;
      VTA.buffer(m.path).then(buffer => {
        if (!buffer || VTA.music !== m || m.token !== token || m.paused || m.source) return;
        const source = VTA.ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = m.loop;
        const fade = VTA.ctx.createGain();
        const now = VTA.ctx.currentTime;
        fade.gain.setValueAtTime(0, now);
        fade.gain.linearRampToValueAtTime(1, now + VTA.musicFadeIn);
        source.connect(fade);
        fade.connect(VTA.musicGain);
        const offset = m.loop ? m.offset % buffer.duration : Math.min(m.offset, buffer.duration);
        source.start(0, offset);
        m.source = source;
        m.fade = fade;
        m.startedAt = VTA.ctx.currentTime - offset;
        m.duration = buffer.duration;
        source.onended = () => { if (m.source === source && !m.loop) m.source = null; };
        VTA.noteSound();
      });
    },
    stopMusicSource: function () {
      const m = VTA.music;
      if (!m) return;
      m.token = ++VTA.token;
      if (m.source) {
        m.offset = VTA.ctx.currentTime - m.startedAt;
        // The old source plays on under its fade; the next music may already start.
        const source = m.source, fade = m.fade;
        source.onended = () => fade.disconnect();
        try { source.stop(VTA.fadeOut(fade, VTA.musicFadeOut)); } catch (e) {}
        m.source = null;
        m.fade = null;
      }
    },
    handlers: null,       // operation number -> function (path, loop, volume, pitch, pan, gain)
    makeHandlers: function () {
      const h = [];
      h[VTA_OP.MusicPlay] = function (path, loop) {
        VTA.stopMusicSource();
        VTA.music = { path: path, loop: !!loop, offset: 0, paused: false, source: null, startedAt: 0, token: ++VTA.token };
        // Decoded now, so that it can start as soon as the first gesture comes.
        if (!VTA.unlocked) VTA.buffer(path);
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
      musicPlaying: !!(m && m.source && VTA.ctx && VTA.ctx.state === 'running'),
      musicPaused: !!(m && m.paused),
      musicVolume: VTA.Context ? VTA.musicVolume : 0,
      effectsVolume: VTA.Context ? VTA.effectsVolume : 0,
      effects: VTA.effects ? VTA.effects.size : 0,
      soundDelay: VTA.soundAt ? VTA.soundAt - VTA.gestureAt : null,
    };
  };`,
});
