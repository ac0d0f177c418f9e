// Drawing on the page's 2D canvas for WebCanvas.cpp. Pictures are decoded by the
// browser from the pack's files; state lives in VT.
mergeInto(LibraryManager.library, {
  $VT: {
    canvas: null,
    ctx: null,
    viewW: 1024, viewH: 768, // the view: the frame, in units
    scale: 1,             // backing pixels per view unit in this frame
    left: 0, top: 0,      // the frame's corner in backing pixels (the canvas covers the page)
    clipped: false,       // drawing is clipped to the frame (WebCanvas.cpp says when not)
    parts: false,         // this frame draws only its changed rectangles, clipped to them
    main: null,           // the canvas's own context while drawing goes to the still canvas
    still: null,          // the still canvas: the beginning of the frames, kept drawn
    fontsReady: null,     // family -> true once its face has loaded (a Map)
    // What the page's tests read of the frames drawn: each one's rectangles
    // ([x, y, w, h] in device pixels; none: the whole canvas) and whether the still
    // canvas was copied into it.
    drawn: { frames: 0, whole: 0, stills: 0, recent: [] },
    pictures: [],         // id -> ImageBitmap | canvas | null while decoding
    pending: 0,           // pictures still decoding, or waiting for their pack
    paths: [],            // id -> file
    missed: [],           // id -> true once a frame was drawn without it
    coming: [],           // id -> true while its pack is still to come
    placeholder: null,
    dots: null,           // quantised colour -> a tinted dot (a Map, made on first use)
    fonts: null,          // file name -> CSS family (a Map)
    message: function (kind, text) {
      const page = Module['veltranePage'];
      if (page && page.message) page.message(kind, text); else console.log(text);
    },
    makePlaceholder: function () {
      const c = document.createElement('canvas');
      c.width = c.height = 64;
      const g = c.getContext('2d');
      for (let y = 0; y < 4; y++) for (let x = 0; x < 4; x++) {
        g.fillStyle = (x + y) % 2 ? '#000' : '#f0f';
        g.fillRect(x * 16, y * 16, 16, 16);
      }
      return c;
    },
    dot: function (r, g, b) {
      // Eight levels a channel: at most 512 small dots, whatever the particles do.
      const q = v => Math.min(7, Math.max(0, Math.round(v * 7)));
      const key = (q(r) << 6) | (q(g) << 3) | q(b);
      if (!VT.dots) VT.dots = new Map();
      let d = VT.dots.get(key);
      if (d) return d;
      const size = 32;
      d = document.createElement('canvas');
      d.width = d.height = size;
      const gc = d.getContext('2d');
      const img = gc.createImageData(size, size);
      const rr = q(r) * 255 / 7, gg = q(g) * 255 / 7, bb = q(b) * 255 / 7;
      for (let y = 0; y < size; y++) for (let x = 0; x < size; x++) {
        const dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
        const fall = Math.min(1, Math.max(0, 1 - Math.sqrt(dx * dx + dy * dy)));
        const i = (y * size + x) * 4;
        img.data[i] = rr; img.data[i + 1] = gg; img.data[i + 2] = bb;
        img.data[i + 3] = Math.round(fall * fall * 255);
      }
      gc.putImageData(img, 0, 0);
      d.vtKey = key;
      VT.dots.set(key, d);
      return d;
    },
    // The size a dot is drawn at: whole pixels, and past 16 pixels the nearest step of
    // 4 %, so that the dots drawn lately fit in the store below (a smoke puff grows
    // through every size of its range) while no dot is drawn 2 % off its size.
    dotSize: function (size) {
      if (size <= 16) return Math.max(1, Math.round(size));
      return Math.round(16 * Math.pow(1.04, Math.round(Math.log(size / 16) / Math.log(1.04))));
    },
    // The tinted dot at a size in whole pixels, kept while it is among the dots drawn
    // lately (at most kSizedDotPixels pixels of them: 16 MB).
    sized: null,          // key -> canvas, oldest first (a Map)
    sizedPixels: 0,
    kSizedDotPixels: 1 << 22,
    sizedDot: function (r, g, b, size) {
      const dot = VT.dot(r, g, b);
      if (!VT.sized) VT.sized = new Map();
      const key = size * 512 + dot.vtKey;
      let d = VT.sized.get(key);
      if (d) {
        VT.sized.delete(key);
        VT.sized.set(key, d);
        return d;
      }
      const oldest = VT.sized.keys();
      while (VT.sizedPixels + size * size > VT.kSizedDotPixels && VT.sized.size) {
        const old = oldest.next().value, c = VT.sized.get(old);
        VT.sized.delete(old);
        VT.sizedPixels -= c.width * c.height;
      }
      d = document.createElement('canvas');
      d.width = d.height = size;
      d.getContext('2d').drawImage(dot, 0, 0, size, size);
      VT.sized.set(key, d);
      VT.sizedPixels += size * size;
      return d;
    },
    // Paints what was drawn on a canvas so far: drawing one of its pixels elsewhere makes
    // the browser paint all it recorded.
    scratch: null,
    settle: function (canvas) {
      if (!VT.scratch) {
        const c = document.createElement('canvas');
        c.width = c.height = 1;
        VT.scratch = c.getContext('2d');
      }
      VT.scratch.drawImage(canvas, 0, 0, 1, 1, 0, 0, 1, 1);
    },
    // Content rectangle [0, w] x [0, h] (y up) through the affine into backing pixels (y down).
    transform: function (a, b, c, d, tx, ty, h) {
      const k = VT.scale;
      VT.ctx.setTransform(k * a, -k * b, -k * c, k * d, VT.left + k * (c * h + tx), VT.top + k * (VT.viewH - d * h - ty));
    },
    // Everything is clipped to the frame but the wide paintings, the zoomed crime scene,
    // the particles and the fade, which reach beside it. The clip is a saved state,
    // entered and left only on a change.
    clipToFrame: function (clip) {
      const ctx = VT.ctx;
      if (clip === VT.clipped) return;
      if (clip) {
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.beginPath();
        ctx.rect(VT.left, VT.top, VT.viewW * VT.scale, VT.viewH * VT.scale);
        ctx.clip();
      } else {
        ctx.restore();
      }
      VT.clipped = clip;
    },
  },

  vt_view_size__deps: ['$VT'],
  vt_view_size: function (outW, outH) {
    const canvas = document.getElementById('game');
    VT.canvas = canvas;
    VT.ctx = canvas.getContext('2d', { alpha: false });
    VT.placeholder = VT.makePlaceholder();
    HEAP32[outW >> 2] = canvas.width;
    HEAP32[outH >> 2] = canvas.height;
  },

  // The canvas's backing store, in device pixels: the page re-fits it on a resize.
  vt_canvas_size__deps: ['$VT'],
  vt_canvas_size: function (outW, outH) {
    HEAP32[outW >> 2] = VT.canvas.width;
    HEAP32[outH >> 2] = VT.canvas.height;
  },

  // The frame's fit in this frame (WebCanvas.cpp works it out), and the rectangles it
  // draws: `count` of them at `rects` (x, y, w, h), or the whole canvas.
  vt_frame_begin__deps: ['$VT'],
  vt_frame_begin: function (scale, left, top, rects, count) {
    const ctx = VT.ctx;
    if (VT.clipped) { ctx.restore(); VT.clipped = false; }
    if (VT.parts) { ctx.restore(); VT.parts = false; }
    VT.scale = scale;
    VT.left = left;
    VT.top = top;
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    const list = [];
    if (count > 0) {
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      for (let i = 0; i < count; i++) {
        const r = (rects >> 2) + i * 4;
        ctx.rect(HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
        list.push([HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]]);
      }
      ctx.clip();
      VT.parts = true;
    }
    if (VT.main) return;
    const d = VT.drawn;
    d.frames++;
    if (!count) d.whole++;
    d.recent.push({ rects: count ? list : null, still: false });
    if (d.recent.length > 600) d.recent.splice(0, 300);
    Module['veltraneDrawn'] = d;
  },

  vt_frame_end__deps: ['$VT'],
  vt_frame_end: function () {
    if (VT.clipped) { VT.ctx.restore(); VT.clipped = false; }
    if (VT.parts) { VT.ctx.restore(); VT.parts = false; }
  },

  // Whether the still canvas is there at the canvas's size. When it is not, it is made
  // in a task of its own and 0 returned: the browser allocates and clears its 10 MB of
  // pixels at the first drawing on it, about 20 ms at 4x CPU.
  vt_still_reserve__deps: ['$VT'],
  vt_still_reserve: function () {
    const fits = () => VT.still && VT.still.width === VT.canvas.width && VT.still.height === VT.canvas.height;
    if (fits()) return 1;
    if (!VT.stillMaking) {
      VT.stillMaking = true;
      setTimeout(() => {
        VT.stillMaking = false;
        if (!VT.still) {
          VT.still = document.createElement('canvas');
          VT.stillCtx = VT.still.getContext('2d', { alpha: false });
        }
        if (!fits()) {
          VT.still.width = VT.canvas.width;
          VT.still.height = VT.canvas.height;
        }
        VT.stillCtx.fillStyle = '#000';
        VT.stillCtx.fillRect(0, 0, VT.still.width, VT.still.height);
        VT.settle(VT.still);
      }, 0);
    }
    return 0;
  },

  // Drawing goes to the still canvas (of the canvas's size) until vt_still_end.
  vt_still_begin__deps: ['$VT'],
  vt_still_begin: function () {
    if (!VT.still) {
      VT.still = document.createElement('canvas');
      VT.stillCtx = VT.still.getContext('2d', { alpha: false });
    }
    if (VT.still.width !== VT.canvas.width || VT.still.height !== VT.canvas.height) {
      VT.still.width = VT.canvas.width;
      VT.still.height = VT.canvas.height;
    }
    VT.main = VT.ctx;
    VT.ctx = VT.stillCtx;
  },

  // The browser only records what is drawn on a canvas and paints it at the end of the
  // frame or when the canvas is drawn elsewhere: the title's backdrop scaled into the
  // still canvas, about 20 ms at 4x CPU. It is painted now, in the task that drew it
  // (WebCanvas.cpp draws the still canvas in tasks of their own, a band each).
  vt_still_end__deps: ['$VT'],
  vt_still_end: function () {
    VT.ctx = VT.main;
    VT.main = null;
    VT.settle(VT.still);
  },

  // The still canvas into this frame's rectangles, pixel for pixel.
  vt_still_draw__deps: ['$VT'],
  vt_still_draw: function () {
    VT.clipToFrame(false);
    const ctx = VT.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.drawImage(VT.still, 0, 0);
    VT.drawn.stills++;
    VT.drawn.recent[VT.drawn.recent.length - 1].still = true;
  },

  vt_clear__deps: ['$VT'],
  vt_clear: function (r, g, b, a) {
    VT.clipToFrame(false);
    const ctx = VT.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = `rgba(${r},${g},${b},${a / 255})`;
    ctx.fillRect(0, 0, VT.canvas.width, VT.canvas.height);
  },

  vt_fill_view__deps: ['$VT'],
  vt_fill_view: function (r, g, b, a) {
    // The fade darkens what is drawn beside the frame too.
    VT.clipToFrame(false);
    const ctx = VT.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = `rgba(${r},${g},${b},${a / 255})`;
    ctx.fillRect(0, 0, VT.canvas.width, VT.canvas.height);
  },

  // Decodes a picture of the pack; `missing` draws the placeholder instead. The page keeps
  // the pixels of the pictures its packs bring (the game's file holds the header alone);
  // a picture no pack holds is read from the file system.
  vt_load_picture__deps: ['$VT'],
  // `meanwhile`: another raster of the picture is drawn until this one is decoded, so
  // no frame waits for it.
  vt_load_picture: function (id, pathPtr, missing, meanwhile) {
    if (missing) { VT.pictures[id] = VT.placeholder; return; }
    const path = UTF8ToString(pathPtr);
    VT.pictures[id] = null;
    const page = Module['veltranePage'];
    if (page && page.pictureLoaded) page.pictureLoaded(path);
    const decode = blob => createImageBitmap(blob).then(
      bitmap => { VT.pictures[id] = bitmap; },
      () => { VT.pictures[id] = VT.placeholder; VT.message('diag', '[web] cannot decode picture ' + path); });
    let stored = page && page.picture ? page.picture(path) : undefined;
    VT.paths[id] = path;
    if (stored === null) {
      // Its pack is not in yet: it counts as decoding until it is, so no frame is drawn
      // without it (the scene that named it waits for that pack anyway). A dense raster
      // does not count: the canvas draws the first raster until it is in.
      const dense = page.isDense && page.isDense(path);
      if (!dense) VT.pending++;
      VT.coming[id] = true;
      page.whenPicture(path).then(blob => (blob ? decode(blob) : (VT.pictures[id] = VT.placeholder)))
        .finally(() => { VT.coming[id] = false; if (!dense) VT.pending--; });
      return;
    }
    if (stored === undefined) {
      let bytes;
      try { bytes = FS.readFile(path); } catch (e) { VT.pictures[id] = VT.placeholder; return; }
      stored = new Blob([bytes], { type: 'image/png' });
    }
    // Decoding starts in a task of its own: a scene names many pictures while it is
    // built, and starting each decode there would lengthen that task.
    if (!meanwhile) VT.pending++;
    setTimeout(() => decode(stored).finally(() => { if (!meanwhile) VT.pending--; }), 0);
  },

  // A zoom on a screen that fetches no dense packs wants a dense raster: the page brings
  // its pack in the background (1 if one is coming).
  vt_want_dense__deps: ['$VT'],
  vt_want_dense: function (pathPtr) {
    const page = Module['veltranePage'];
    return page && page.wantDense && page.wantDense(UTF8ToString(pathPtr)) ? 1 : 0;
  },

  // How many such packs are in, so that the canvas looks for their rasters again.
  vt_dense_arrivals__deps: ['$VT'],
  vt_dense_arrivals: function () {
    const page = Module['veltranePage'];
    return page && page.denseArrivals ? page.denseArrivals() : 0;
  },

  vt_picture_coming__deps: ['$VT'],
  vt_picture_coming: function (id) { return VT.coming[id] ? 1 : 0; },

  vt_picture_ready__deps: ['$VT'],
  vt_picture_ready: function (id) { return VT.pictures[id] ? 1 : 0; },

  vt_pictures_pending__deps: ['$VT'],
  vt_pictures_pending: function () { return VT.pending; },

  vt_draw_picture__deps: ['$VT'],
  vt_draw_picture: function (id, a, b, c, d, tx, ty, w, h, opacity, wide) {
    const picture = VT.pictures[id];
    if (!picture) {
      // A frame drawn without one of its pictures: the page's tests look for these.
      const page = Module['veltranePage'];
      if (page && page.missed && !VT.missed[id]) { VT.missed[id] = true; page.missed(VT.paths[id]); }
      return;
    }
    if (opacity <= 0) return;
    VT.clipToFrame(!wide);
    VT.transform(a, b, c, d, tx, ty, h);
    VT.ctx.globalAlpha = opacity;
    VT.ctx.drawImage(picture, 0, 0, w, h);
  },

  vt_load_font__deps: ['$VT'],
  vt_load_font: function (namePtr, pathPtr) {
    const name = UTF8ToString(namePtr), path = UTF8ToString(pathPtr);
    if (!VT.fonts) VT.fonts = new Map();
    if (VT.fonts.has(name)) return;
    const family = 'vt-' + name.replace(/[^A-Za-z0-9]/g, '_');
    VT.fonts.set(name, family);
    let bytes;
    try { bytes = FS.readFile(path); } catch (e) { return; }
    const face = new FontFace(family, bytes);
    document.fonts.add(face);
    VT.pending++;
    if (!VT.fontsReady) VT.fontsReady = new Map();
    face.load().then(() => VT.fontsReady.set(name, true), () => VT.message('diag', '[web] cannot load font ' + path))
      .finally(() => { VT.pending--; });
  },

  // Whether a font's face has loaded: text drawn before is drawn again once it has.
  vt_font_ready__deps: ['$VT'],
  vt_font_ready: function (namePtr) {
    return VT.fontsReady && VT.fontsReady.get(UTF8ToString(namePtr)) ? 1 : 0;
  },

  // One line of text centred on its box, as the desktop draws it.
  vt_draw_text__deps: ['$VT'],
  vt_draw_text: function (fontPtr, size, textPtr, r, g, b, a, ta, tb, tc, td, tx, ty, boxW, boxH, opacity) {
    if (opacity <= 0) return;
    const family = (VT.fonts && VT.fonts.get(UTF8ToString(fontPtr))) || 'sans-serif';
    VT.clipToFrame(true);
    const ctx = VT.ctx;
    VT.transform(ta, tb, tc, td, tx, ty, boxH);
    ctx.font = `${size}px "${family}"`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'alphabetic';
    ctx.globalAlpha = opacity * a / 255;
    ctx.fillStyle = `rgb(${r},${g},${b})`;
    const text = UTF8ToString(textPtr);
    const m = ctx.measureText(text);
    const ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
    ctx.fillText(text, boxW / 2, boxH / 2 + (ascent - descent) / 2);
  },

  // `data`: n particles of (x, y, size, r, g, b, a), view units and 0..1. Each dot is
  // copied whole-pixel for whole-pixel from a copy of its tinted dot made at its size
  // in whole device pixels: scaling each dot as it is drawn cost three times as much,
  // most of the title's frame under its smoke.
  vt_draw_particles__deps: ['$VT'],
  vt_draw_particles: function (data, n, additive) {
    VT.clipToFrame(false);
    const ctx = VT.ctx, k = VT.scale, f = HEAPF32, base = data >> 2;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalCompositeOperation = additive ? 'lighter' : 'source-over';
    for (let i = 0; i < n; i++) {
      const p = base + i * 7;
      const size = f[p + 2] * k;
      if (size <= 0 || f[p + 6] <= 0) continue;
      const whole = VT.dotSize(size);
      ctx.globalAlpha = Math.min(1, f[p + 6]);
      ctx.drawImage(VT.sizedDot(f[p + 3], f[p + 4], f[p + 5], whole), Math.round(VT.left + f[p] * k - whole / 2),
                    Math.round(VT.top + (VT.viewH - f[p + 1]) * k - whole / 2));
    }
    ctx.globalCompositeOperation = 'source-over';
  },

});
