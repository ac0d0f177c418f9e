// The page's side of the backend: messages, the status line, frame costs and the end
// of the game, all handed to the page's own script (Module.veltranePage).
mergeInto(LibraryManager.library, {
  vt_message: function (kindPtr, textPtr) {
    const page = Module['veltranePage'], kind = UTF8ToString(kindPtr), text = UTF8ToString(textPtr);
    if (page && page.message) page.message(kind, text); else console.log(text);
  },

  vt_status: function (textPtr) {
    const page = Module['veltranePage'];
    if (page && page.status) page.status(UTF8ToString(textPtr));
  },

  vt_frame_cost: function (ms) {
    const page = Module['veltranePage'];
    if (page && page.frameCost) page.frameCost(ms);
  },

  // Whether the packs a scene needs are in; a page without packs has all of it.
  vt_scene_ready: function (classPtr) {
    const page = Module['veltranePage'];
    return page && page.sceneReady && !page.sceneReady(UTF8ToString(classPtr)) ? 0 : 1;
  },

  // Runs a function of the game in a task of its own (emscripten_async_call would bring
  // in the whole of emscripten's browser library for it).
  vt_later: function (task) {
    setTimeout(() => {{{ makeDynCall('v', 'task') }}}(), 0);
  },

  vt_ended: function () {
    const page = Module['veltranePage'];
    if (page && page.ended) page.ended();
  },

  // The share sheet where there is one, else the clipboard and the status line.
  vt_share: function (titlePtr, linkPtr) {
    const title = UTF8ToString(titlePtr), link = UTF8ToString(linkPtr);
    const page = Module['veltranePage'];
    const status = text => { if (page && page.status) page.status(text); };
    const copy = () => {
      const copied = () => status('Link copied to the clipboard: ' + link);
      const manual = () => status('Share this link: ' + link);
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(link).then(copied, manual);
      } else {
        manual();
      }
    };
    if (navigator.share) {
      // A sheet the player closed is not a failure; a refused one falls back.
      navigator.share({ title: title, url: link }).catch(e => { if (!e || e.name !== 'AbortError') copy(); });
    } else {
      copy();
    }
  },
});
