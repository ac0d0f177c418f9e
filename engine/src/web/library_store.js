// The localStorage side of WebStore.cpp: reads and writes of one item, each one
// synchronous call. The item's text is read and checked by the engine
// (engine/store/SavedItem.hpp), never here.
mergeInto(LibraryManager.library, {
  $VTS: {
    key: 'veltrane-settings',
    read: null, // the item's text as last read
  },

  // 0: the item is there (its UTF-8 length in *length); 1: there is none; 2: storage
  // is blocked.
  vt_store_read__deps: ['$VTS'],
  vt_store_read: function (lengthPtr) {
    try { VTS.read = localStorage.getItem(VTS.key); } catch (e) { VTS.read = null; return 2; }
    if (VTS.read === null) return 1;
    HEAP32[lengthPtr >> 2] = lengthBytesUTF8(VTS.read);
    return 0;
  },

  vt_store_take__deps: ['$VTS'],
  vt_store_take: function (buffer, size) {
    stringToUTF8(VTS.read || '', buffer, size);
  },

  // 0 when kept, 2 when storage refused it (full or blocked).
  vt_store_write__deps: ['$VTS'],
  vt_store_write: function (itemPtr) {
    try { localStorage.setItem(VTS.key, UTF8ToString(itemPtr)); return 0; } catch (e) { return 2; }
  },

  // Keeps an unreadable item as it is, or a damaged file (as an item), aside.
  vt_store_keep_aside__deps: ['$VTS'],
  vt_store_keep_aside: function (itemPtr, removeSaved) {
    const text = itemPtr ? UTF8ToString(itemPtr) : VTS.read;
    try {
      if (text !== null) localStorage.setItem(VTS.key + '.damaged', text);
      if (removeSaved) localStorage.removeItem(VTS.key);
      return 0;
    } catch (e) {
      try { if (removeSaved) localStorage.removeItem(VTS.key); } catch (e2) {}
      return 2;
    }
  },
});
