// The browser's side of the game's page services (platform/web/page.cpp):
// linked with --js-library. The game calls these; the page's events reach
// the game through its exported cl_web_* functions (src/main/web.cpp).
mergeInto(LibraryManager.library, {
  $clPage: {
    online: true,
    backCaught: false,
    leaving: false,      // the game itself asked to leave fullscreen
    store: null,         // the settings folder mounted on IndexedDB, or null
    syncing: false,      // a sync to IndexedDB is under way
    again: false,        // and another is wanted after it
    syncs: 0,            // syncs finished, either way
    failures: 0,         // syncs that failed
    lastError: '',
    // Each sync that has not answered by then counts as failed: a store
    // that aborts its transaction (full) may never call back.
    syncTimeoutMs: 5000,
    event: function(kind) {
      _cl_web_page_event(kind);
    },
    errorText: function(e) {
      if (!e) return 'the browser gave no reason';
      if (typeof e === 'string') return e;
      return e.name && e.message ? e.name + ': ' + e.message : (e.message || e.name || String(e));
    },
    // FS.syncfs with an answer always, once: a thrown error, a missing
    // answer and an error each report as a failure.
    syncfs: function(populate, done) {
      var answered = false;
      var answer = function(err) {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        done(err);
      };
      var timer = setTimeout(function() {
        answer(new Error('the browser\'s store did not answer in ' + clPage.syncTimeoutMs / 1000 + ' s'));
      }, clPage.syncTimeoutMs);
      try {
        FS.syncfs(populate, function(err) { answer(err); });
      } catch (e) {
        answer(e);
      }
    },
    hasIndexedDB: function() {
      try {
        return typeof indexedDB !== 'undefined' && !!indexedDB && typeof indexedDB.open === 'function';
      } catch (e) {
        return false;
      }
    },
  },

  // Bits: 1 the main pointer is coarse, 2 some pointer is fine, and the
  // touch points from bit 8 on.
  cl_page_pointer_facts__deps: ['$clPage'],
  cl_page_pointer_facts: function() {
    var media = function(q) {
      try {
        return !!(window.matchMedia && window.matchMedia(q).matches);
      } catch (e) {
        return false;
      }
    };
    var touch = Math.min(255, Math.max(0, (navigator.maxTouchPoints | 0)));
    return (media('(pointer: coarse)') ? 1 : 0) | (media('(any-pointer: fine)') ? 2 : 0) | (touch << 8);
  },

  // The page address's query (location.search) into buf; its length.
  cl_page_query: function(buf, size) {
    var q = String(location.search || '');
    stringToUTF8(q, buf, size);
    return lengthBytesUTF8(q);
  },

  // The page's events the game follows: leaving and coming back, the
  // network, the first gestures (which start the sound), fullscreen.
  cl_page_listen__deps: ['$clPage'],
  cl_page_listen: function() {
    var hidden = false;
    var leave = function() {
      if (hidden) return;
      hidden = true;
      clPage.event(1);
    };
    var back = function() {
      if (!hidden) return;
      hidden = false;
      clPage.event(2);
    };
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') leave();
      else back();
    });
    window.addEventListener('pagehide', leave);
    window.addEventListener('pageshow', function(e) {
      if (e.persisted && document.visibilityState !== 'hidden') back();
    });

    clPage.online = navigator.onLine !== false;
    window.addEventListener('online', function() { clPage.online = true; });
    window.addEventListener('offline', function() { clPage.online = false; });

    // Browsers keep audio suspended until a gesture. Emscripten's own
    // resume listens once to events that do not all count as one (a
    // touchstart does not), and gives up after that: this tries on every
    // gesture until the context runs.
    var gestures = ['pointerup', 'touchend', 'click', 'keydown', 'mousedown'];
    var resume = function() {
      var sdl = Module['SDL2'];
      var ctx = sdl && sdl.audioContext;
      if (!ctx) return;
      if (ctx.state === 'running') {
        gestures.forEach(function(g) { window.removeEventListener(g, resume, true); });
        return;
      }
      if (ctx.state === 'suspended') {
        try {
          var p = ctx.resume();
          if (p && p.catch) p.catch(function() {});
        } catch (e) {}
      }
    };
    gestures.forEach(function(g) { window.addEventListener(g, resume, true); });

    document.addEventListener('fullscreenchange', function() {
      if (!document.fullscreenElement) {
        var asked = clPage.leaving;
        clPage.leaving = false;
        if (!asked) clPage.event(3);  // the player left through the browser
      }
    });
  },

  // The browser's Back (the history entry pushed here, and popstate) as
  // the game's Back key, until released.
  cl_page_catch_back__deps: ['$clPage'],
  cl_page_catch_back: function() {
    if (clPage.backCaught) return;
    clPage.backCaught = true;
    history.pushState({chromaLane: 'back'}, '');
    window.addEventListener('popstate', function() {
      if (!clPage.backCaught) return;
      history.pushState({chromaLane: 'back'}, '');
      clPage.event(4);
    });
  },
  // The game has ended: the browser's Back is the browser's again, and the
  // entry pushed for it goes.
  cl_page_release_back__deps: ['$clPage'],
  cl_page_release_back: function() {
    if (!clPage.backCaught) return;
    clPage.backCaught = false;
    history.back();
  },

  cl_page_online__deps: ['$clPage'],
  cl_page_online: function() {
    return clPage.online ? 1 : 0;
  },

  cl_page_vibrate: function(ms) {
    try {
      if (typeof navigator.vibrate === 'function') navigator.vibrate(ms);
    } catch (e) {}
  },

  // A new tab at the address (checked by the caller); 0 when the browser
  // refused the window (a pop-up blocker).
  cl_page_open_tab: function(url) {
    try {
      var w = window.open(UTF8ToString(url), '_blank');
      if (!w) return 0;
      try { w.opener = null; } catch (e) {}
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // Offers the bytes as a file to download under the name.
  cl_page_download: function(name, data, size) {
    try {
      var bytes = HEAPU8.slice(data, data + size);
      var blob = new Blob([bytes], {type: 'image/png'});
      var href = URL.createObjectURL(blob);
      var a = document.createElement('a');
      a.href = href;
      a.download = UTF8ToString(name);
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      document.body.removeChild(a);
      setTimeout(function() { URL.revokeObjectURL(href); }, 60000);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  cl_page_fullscreen: function() {
    return document.fullscreenElement ? 1 : 0;
  },
  // The whole page, not the canvas alone: the canvas covers the page, so
  // the room stays letterboxed in it at the screen's size.
  cl_page_set_fullscreen__deps: ['$clPage'],
  cl_page_set_fullscreen: function(on) {
    try {
      if (on) {
        if (!document.fullscreenElement && document.documentElement.requestFullscreen) {
          var p = document.documentElement.requestFullscreen();
          if (p && p.catch) p.catch(function() {});
        }
      } else if (document.fullscreenElement && document.exitFullscreen) {
        clPage.leaving = true;
        var q = document.exitFullscreen();
        if (q && q.catch) q.catch(function() { clPage.leaving = false; });
      }
    } catch (e) {}
  },

  // Mounts the settings folder on IndexedDB and reads what it holds; the
  // game then hears cl_web_store_loaded. Without IndexedDB the folder stays
  // in memory, and that is reported as a failed load.
  cl_page_mount_store__deps: ['$clPage', '$IDBFS', '$FS'],
  cl_page_mount_store: function(dir) {
    var path = UTF8ToString(dir);
    var loaded = function(err) {
      clPage.syncs++;
      if (err) {
        clPage.failures++;
        clPage.lastError = clPage.errorText(err);
      }
      _cl_web_store_loaded(err ? 0 : 1);
    };
    if (!clPage.hasIndexedDB()) {
      setTimeout(function() { loaded('this browser keeps no IndexedDB (a private window?)'); }, 0);
      return;
    }
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
      clPage.store = path;
    } catch (e) {
      setTimeout(function() { loaded(e); }, 0);
      return;
    }
    clPage.syncfs(true, loaded);
  },

  // Writes the settings folder out to IndexedDB; one sync at a time, and
  // one more after it when asked meanwhile. The game hears each outcome
  // (cl_web_store_synced).
  cl_page_sync_store__deps: ['$clPage'],
  cl_page_sync_store: function() {
    if (!clPage.store) {
      clPage.syncs++;
      clPage.failures++;
      _cl_web_store_synced(0);
      return;
    }
    if (clPage.syncing) {
      clPage.again = true;
      return;
    }
    clPage.syncing = true;
    clPage.syncfs(false, function(err) {
      clPage.syncing = false;
      clPage.syncs++;
      if (err) {
        clPage.failures++;
        clPage.lastError = clPage.errorText(err);
      }
      _cl_web_store_synced(err ? 0 : 1);
      if (clPage.again) {
        clPage.again = false;
        _cl_page_sync_store();
      }
    });
  },

  // Why the last load or sync failed, into buf.
  cl_page_store_error__deps: ['$clPage'],
  cl_page_store_error: function(buf, size) {
    stringToUTF8(clPage.lastError, buf, size);
  },

  // The page's hooks for tests (the test flag only): the game's state as the
  // runner prints it, and the page's own.
  cl_page_test_hooks__deps: ['$clPage'],
  cl_page_test_hooks: function(identity) {
    window.chromaLaneState = function() {
      return UTF8ToString(_cl_web_state_text());
    };
    window.chromaLanePage = function() {
      var sdl = Module['SDL2'];
      var ctx = sdl && sdl.audioContext;
      return {
        identity: identity ? 'android' : 'desktop',
        audio: ctx ? ctx.state : 'none',
        online: clPage.online,
        store: clPage.store,
        syncing: clPage.syncing || clPage.again,
        syncs: clPage.syncs,
        storeFailures: clPage.failures,
        storeError: clPage.lastError,
        fullscreen: !!document.fullscreenElement,
        backCaught: clPage.backCaught,
      };
    };
  },
});
