// The page's side of the backend: messages, the status line, frame costs and the end
// of the game, all handed to the page's own script (Module.veltranePage); and what the
// page itself does for the game: back (Escape, the history's back), the pause when
// the turn-your-phone prompt covers the game, fullscreen and the screen's wake lock.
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

  // The fingerprint of the game's first frame (FrameDrawList): the page keeps it.
  vt_first_frame: function (fingerprintPtr) {
    const page = Module['veltranePage'];
    if (page && page.firstFrame) page.firstFrame(UTF8ToString(fingerprintPtr));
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

  // Called once the game has started. The game answers through its exported
  // vt_back (1: taken) and vt_interrupt.
  vt_page_attach: function () {
    const game = name => (Module['_' + name] ? Module['_' + name]() : 0);

    // A history entry of the page's own, so that a phone's back gesture lands on the
    // page (popstate) and goes to the game instead of leaving. Once the game has
    // ended, back is the browser's again.
    const entry = { veltrane: 1 };
    if (!(history.state && history.state.veltrane)) history.pushState(entry, '');
    window.addEventListener('popstate', () => {
      if (game('vt_back')) history.pushState(entry, '');
    });
    window.addEventListener('keydown', e => {
      if (e.key !== 'Escape' || e.repeat) return;
      e.preventDefault();
      game('vt_back');
    });

    // The page's turn-your-phone prompt (#rotate, shown by the page's style) hides the
    // game: each time it appears, play is interrupted.
    const prompt = document.getElementById('rotate');
    let prompted = false;
    const checkPrompt = () => {
      const shown = !!prompt && getComputedStyle(prompt).display !== 'none';
      if (shown && !prompted) game('vt_interrupt');
      prompted = shown;
    };
    window.addEventListener('resize', checkPrompt);
    window.addEventListener('orientationchange', checkPrompt);
    checkPrompt();

    // Losing the window's focus (another window, the notification shade) leaves the game
    // unwatched as a hidden page does: play is interrupted.
    window.addEventListener('blur', () => game('vt_interrupt'));

    // Fullscreen: on a phone or a tablet the first tap asks for it (and for landscape);
    // a desktop browser window is never taken over, it has the button. The button
    // sits in the page's top right corner, outside the 4:3 frame where there is room.
    const root = document.documentElement;
    const canFullscreen = !!root.requestFullscreen && document.fullscreenEnabled !== false;
    const goFullscreen = () => {
      if (!canFullscreen || document.fullscreenElement) return;
      let asked;
      try { asked = root.requestFullscreen({ navigationUI: 'hide' }); } catch (e) { return; }
      if (!asked || !asked.then) return;
      asked.then(() => {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
      }, () => {});
    };
    if (canFullscreen && matchMedia('(pointer: coarse)').matches) {
      const first = () => {
        window.removeEventListener('pointerup', first, true);
        goFullscreen();
      };
      window.addEventListener('pointerup', first, true);
    }
    if (canFullscreen) {
      const button = document.createElement('button');
      button.id = 'fullscreen';
      button.type = 'button';
      button.title = 'Full screen';
      button.setAttribute('aria-label', 'Full screen');
      button.innerHTML = '<svg viewBox="0 0 24 24" width="20" height="20" fill="none" stroke="#ddd" stroke-width="2.5">' +
        '<path d="M3 9V3h6M15 3h6v6M21 15v6h-6M9 21H3v-6"/></svg>';
      button.style.cssText = 'position:fixed;top:6px;right:6px;z-index:10;width:36px;height:36px;padding:7px;' +
        'border:1px solid rgba(221,221,221,0.35);border-radius:6px;background:rgba(0,0,0,0.45);cursor:pointer;' +
        'touch-action:manipulation;line-height:0';
      button.addEventListener('click', e => { e.stopPropagation(); goFullscreen(); });
      const showButton = () => { button.style.display = document.fullscreenElement ? 'none' : 'block'; };
      document.addEventListener('fullscreenchange', showButton);
      showButton();
      document.body.appendChild(button);
    }
  },

  // The screen's wake lock, held while the game asks for it (a level being played)
  // and released otherwise. A release asked for while the request is still under way
  // happens as soon as the lock arrives. The browser itself lets go of it on a hidden
  // page. A browser may refuse it (WebKit does when the level starts a few seconds
  // after the tap that began it, a slow pack between), so a lock still wanted is asked
  // for again on the player's next tap or key, which such a browser takes as a gesture;
  // and one whose request throws rather than rejects must not stop the frame that asked.
  vt_screen_on: function (on) {
    let lock = Module['veltraneWakeLock'];
    if (!lock) {
      lock = Module['veltraneWakeLock'] = { wanted: false, held: null, asking: false, refusals: 0, follow: null };
      const askAgain = () => { if (lock.wanted && !lock.held && lock.follow) lock.follow(); };
      for (const type of ['pointerdown', 'pointerup', 'touchend', 'keydown']) {
        window.addEventListener(type, askAgain, { capture: true, passive: true });
      }
    }
    lock.wanted = !!on;
    const refused = () => { lock.asking = false; lock.refusals++; };
    const follow = lock.follow = () => {
      if (lock.wanted && !lock.held && !lock.asking && navigator.wakeLock) {
        lock.asking = true;
        let asked;
        try { asked = Promise.resolve(navigator.wakeLock.request('screen')); } catch (e) { refused(); return; }
        asked.then(held => {
          lock.asking = false;
          lock.held = held;
          held.addEventListener('release', () => { if (lock.held === held) lock.held = null; });
          follow();
        }, refused);
      } else if (!lock.wanted && lock.held) {
        const held = lock.held;
        lock.held = null;
        try { held.release().catch(() => {}); } catch (e) {}
      }
    };
    follow();
  },
});
