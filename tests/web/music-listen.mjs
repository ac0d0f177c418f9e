// Listening to the page's music as it leaves for the speakers (the page's
// veltraneMusicTap), for tests/web/music.test.mjs and tests/web/measure-music.mjs: two
// in-page expressions, any driver's eval runs them.

// In the page: records the music from now on, every sample, by an audio worklet (a
// script processor loses blocks whenever the page is busy), which posts them in blocks
// with the context's frame of the first.
export const kRecord = `new Promise(function (done) {
  var rec = window.__music = { blocks: [], frames: 0, pieces: null, trackAt: null, rate: 0, firstAt: 0 };
  var code = 'registerProcessor("veltrane-listen", class extends AudioWorkletProcessor {' +
    ' constructor() { super(); this.at = -1; this.l = []; this.r = []; }' +
    ' process(inputs) { var i = inputs[0]; if (!i || !i.length) return true; if (this.at < 0) this.at = currentFrame;' +
    '  this.l.push(i[0].slice()); this.r.push((i[1] || i[0]).slice());' +
    '  if (this.l.length === 32) { this.port.postMessage([this.at, this.l, this.r]); this.l = []; this.r = []; } return true; } });';
  var url = URL.createObjectURL(new Blob([code], { type: 'application/javascript' }));
  var tapped = Module.veltraneMusicTap(function (ctx, node, pieces, trackAt, path) {
    rec.rate = ctx.sampleRate; rec.pieces = pieces; rec.trackAt = trackAt; rec.path = path;
    ctx.audioWorklet.addModule(url).then(function () {
      var w = new AudioWorkletNode(ctx, 'veltrane-listen', { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2] });
      w.port.onmessage = function (e) {
        if (!rec.blocks.length) rec.firstAt = e.data[0] / ctx.sampleRate;
        for (var k = 0; k < e.data[1].length; k++) { rec.blocks.push([e.data[1][k], e.data[2][k]]); rec.frames += e.data[1][k].length; }
      };
      node.connect(w);
      w.connect(ctx.destination);
      rec.node = node; rec.sp = w;
      done(true);
    }, function () { done(false); });
  });
  if (!tapped) done(false);
})`;

// In the page: the recording against the whole track, decoded by the same context.
export const kCompare = `(function () {
  var rec = window.__music;
  rec.node.disconnect(rec.sp); rec.sp.disconnect();
  var n = 0; rec.blocks.forEach(function (b) { n += b[0].length; });
  var got = [new Float32Array(n), new Float32Array(n)], at = 0;
  rec.blocks.forEach(function (b) { got[0].set(b[0], at); got[1].set(b[1], at); at += b[0].length; });
  var ctx = new OfflineAudioContext(2, 1, rec.rate);
  return ctx.decodeAudioData(Module.FS.readFile(rec.path).slice().buffer).then(function (whole) {
    var ref = [whole.getChannelData(0), whole.getChannelData(1)], len = whole.length, rate = rec.rate;
    // Where the recording's first sample lies in the track (3 s on: the music may
    // have begun after the recording): the context's frame says, the samples confirm it.
    var guess = Math.round((rec.trackAt(rec.firstAt + 3) - 3) * rate), from = Math.round(rate * 2), size = 4096, best = -1, lag = 0;
    var reach = 12288;
    for (var d = -reach; d <= reach; d++) {
      var s = 0;
      for (var i = 0; i < size; i += 2) s += got[0][from + i] * ref[0][(from + i + guess + d + len) % len];
      if (s > best) { best = s; lag = guess + d; }
    }
    var win = Math.round(rate / 1000), mean = 0, count = Math.floor(len / win);
    for (var c = 0; c < 2; c++) for (var i = 0; i < count * win; i++) mean += ref[c][i] * ref[c][i];
    mean /= count;
    var db = function (x) { return 10 * Math.log10(Math.max(x, 1e-12)); };
    var windows = [];
    for (var w = Math.floor(rate * 0.2 / win); (w + 1) * win <= n; w++) {
      var diff = 0, have = 0, want = 0;
      for (var c = 0; c < 2; c++) for (var i = w * win; i < (w + 1) * win; i++) {
        var r = ref[c][(i + lag) % len];
        diff += (got[c][i] - r) * (got[c][i] - r); have += got[c][i] * got[c][i]; want += r * r;
      }
      windows.push({ t: ((w * win + lag) % len) / rate, pass: Math.floor((w * win + lag) / len), diff: db(diff / mean), level: db(have) - db(want), want: db(want / mean) });
    }
    var joins = rec.pieces.slice(1).concat([len / rate]);
    var near = function (x) { return joins.some(function (j) { return Math.abs(x.t - j) < 0.02 || Math.abs(x.t + len / rate - j) < 0.02; }); };
    var worst = function (list, key) { return list.reduce(function (m, x) { return Math.max(m, x[key]); }, -200); };
    var atJoins = windows.filter(near), elsewhere = windows.filter(function (x) { return !near(x); });
    var loud = atJoins.filter(function (x) { return x.want > -30; });
    return { rate: rate, seconds: n / rate, passes: windows[windows.length - 1].pass + 1, joins: joins.length,
             joinDiff: worst(atJoins, 'diff'), elsewhereDiff: worst(elsewhere, 'diff'),
             elsewhereAt: elsewhere.reduce(function (m, x) { return x.diff > m.diff ? x : m; }, { diff: -300 }),
             medianDiff: elsewhere.map(function (x) { return x.diff; }).sort(function (a, b) { return a - b; })[elsewhere.length >> 1],
             joinDip: loud.reduce(function (m, x) { return Math.min(m, x.level); }, 0),
             loop: windows.filter(function (x) { return x.pass === 1 && x.t < 0.02; }).map(function (x) { return x.diff.toFixed(1); }).join(' '),
             perSecond: (function () { var out = []; for (var sec = 0; sec * 1000 < windows.length; sec++) { var l = windows.slice(sec * 1000, sec * 1000 + 1000).map(function (x) { return x.diff; }).sort(function (a, b) { return a - b; }); out.push(l[l.length >> 1].toFixed(0)); } return out.join(' '); })(),
             worstJoin: (function () { var j = atJoins.reduce(function (m, x) { return x.diff > m.diff ? x : m; }, { diff: -300 }); return windows.filter(function (x) { return x.pass === j.pass && Math.abs(x.t - j.t) < 0.025; }).map(function (x) { return x.t.toFixed(3) + ':' + x.diff.toFixed(0) + '/' + x.level.toFixed(1); }).join(' '); })(),
             perJoin: joins.map(function (j) { var l = windows.filter(function (x) { return Math.abs(x.t - j) < 0.02 || Math.abs(x.t + len / rate - j) < 0.02; }); return worst(l, 'diff').toFixed(0) + '/' + l.reduce(function (m, x) { return Math.min(m, x.level); }, 0).toFixed(0); }).join(' ') };
  });
})()`;
