// The settings directory kept in localStorage for WebStore.cpp. The store writes its
// files in memory as on a desktop (temporary file, rename); after every write the
// whole directory goes into one localStorage item in one synchronous call, so the
// page can be reloaded or closed at any instant and the next load sees either the
// old directory or the new one, never a mix.
mergeInto(LibraryManager.library, {
  $VTS: {
    key: 'veltrane-settings',
    // Left-overs of a write that the store itself cleans up; never persisted.
    skip: function (name) { return name.endsWith('.tmp') || name.endsWith('.lock') || name.includes('.tmp.'); },
    // Bytes to a string of code units 0..255 and back: JSON keeps it exactly.
    toText: function (bytes) {
      let s = '';
      for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      return s;
    },
    toBytes: function (text) {
      const b = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) b[i] = text.charCodeAt(i) & 255;
      return b;
    },
  },

  // Fills `dir` from the saved item. Returns 0, or 1 when the item was unreadable (it
  // is then kept aside under its key + ".damaged" and the directory starts empty).
  vt_store_restore__deps: ['$VTS'],
  vt_store_restore: function (dirPtr) {
    const dir = UTF8ToString(dirPtr);
    FS.mkdirTree(dir);
    let raw = null;
    try { raw = localStorage.getItem(VTS.key); } catch (e) { return 2; }
    if (raw === null) return 0;
    let saved;
    try {
      saved = JSON.parse(raw);
      if (!saved || saved.format !== 1 || typeof saved.files !== 'object') throw new Error('not a settings directory');
      for (const name of Object.keys(saved.files)) {
        if (name.includes('/') || name === '.' || name === '..' || typeof saved.files[name] !== 'string') throw new Error('bad entry');
      }
    } catch (e) {
      try { localStorage.setItem(VTS.key + '.damaged', raw); localStorage.removeItem(VTS.key); } catch (e2) {}
      return 1;
    }
    for (const name of Object.keys(saved.files)) FS.writeFile(dir + '/' + name, VTS.toBytes(saved.files[name]));
    return 0;
  },

  // Saves every file of `dir` in one item. Returns 0; 1 when it did not fit and only
  // `keep` (the settings file) was saved; 2 when nothing could be saved.
  vt_store_persist__deps: ['$VTS'],
  vt_store_persist: function (dirPtr, keepPtr) {
    const dir = UTF8ToString(dirPtr), keep = UTF8ToString(keepPtr);
    const files = {};
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..' || VTS.skip(name)) continue;
      const path = dir + '/' + name;
      if (!FS.isFile(FS.stat(path).mode)) continue;
      files[name] = VTS.toText(FS.readFile(path));
    }
    const save = entries => localStorage.setItem(VTS.key, JSON.stringify({ format: 1, files: entries }));
    try { save(files); return 0; } catch (e) {}
    // Set-aside copies of damaged files can fill the quota; the progress comes first.
    try { save(keep in files ? { [keep]: files[keep] } : {}); return 1; } catch (e) { return 2; }
  },
});
