// The JavaScript half of the web backend (web_platform.cpp): the canvas, the
// page's pointer and key events, the waits that give the browser its turn,
// and the clock. Linked with emcc --js-library.
//
// Events are queued here and taken by the program at its next input poll;
// an event that arrives while the program sleeps wakes it at once. The page
// (page.js) finds this state as Module.zorbit.

var LibraryZorbitWeb = {
  $ZW__postset: 'ZW.init();',
  $ZW: {
    canvas: null,
    context: null,
    image: null,
    view: {width: 0, height: 0},  // the canvas's shown size in device pixels
    queue: [],
    wake: null,       // ends the current sleep, while the program sleeps
    sleeping: false,  // in an input wait (not a refresh wait)
    polls: 0,         // input polls so far (the test hook waits on them)
    sleeps: 0,        // sleeps of the input polls so far
    presents: 0,
    pointer: null,       // where the last present drew the arrow's tip
    inputSince: -1,      // performance.now() of the first input not yet shown
    inputToPicture: [],  // ms from such an input to the present after it (the last 1000)
    firstPresentAt: -1,  // performance.now() of the first picture shown
    presentMs: 0,        // time spent presenting, converting included
    firstPicture: null,  // what the first present showed
    surface: 0,          // the program's 64,000 index bytes, while in graphics
    ended: false,
    midnight: NaN,       // ms since the epoch of the last local midnight

    init: function() {
      var canvas = document.getElementById('screen');
      if (!canvas) return;
      ZW.canvas = canvas;
      ZW.context = canvas.getContext('2d', {alpha: false});
      ZW.image = ZW.context.createImageData(320, 200);
      Module['zorbit'] = ZW;

      var buttonBit = function(e) { return e.button === 0 ? 1 : e.button === 2 ? 2 : 0; };
      canvas.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        canvas.focus();
        var p = ZW.pointAt(e);
        var bit = buttonBit(e);
        if (bit) ZW.push({type: 2, x: p[0], y: p[1], buttons: bit});
      });
      // Moves and releases count anywhere on the page, so that a drag may
      // leave the canvas (the driver clamps the place to its range).
      document.addEventListener('pointermove', function(e) {
        var p = ZW.pointAt(e);
        ZW.push({type: 1, x: p[0], y: p[1]});
      });
      document.addEventListener('pointerup', function(e) {
        var p = ZW.pointAt(e);
        var bit = buttonBit(e);
        if (bit) ZW.push({type: 3, x: p[0], y: p[1], buttons: bit});
      });
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('keydown', function(e) {
        if (!ZW.keptFromBrowser(e)) return;
        e.preventDefault();
        var flags = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.metaKey ? 4 : 0) |
                    (e.repeat ? 8 : 0);
        ZW.push({type: 4, key: e.key, code: e.code, flags: flags});
      });
      window.addEventListener('keyup', function(e) { ZW.push({type: 5, code: e.code}); });
      window.addEventListener('blur', function() { ZW.push({type: 7}); });
      window.addEventListener('resize', ZW.layout);
      document.addEventListener('fullscreenchange', ZW.layout);
      ZW.layout();
    },

    // Keys go to the program, and are kept from the browser, unless a form
    // control on the page has them or they are the browser's own: reload
    // (F5, Ctrl+R), its full screen (F11), tabs and windows (Ctrl+T, W, N,
    // Q, Ctrl+Tab, Ctrl+PageUp ...), zoom, and everything with the system
    // key or Ctrl+Shift.
    keptFromBrowser: function(e) {
      var t = e.target;
      if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT')) {
        return false;
      }
      if (e.metaKey || e.key === 'F5' || e.key === 'F11') return false;
      if (e.ctrlKey && !e.altKey) {
        if (e.shiftKey || !/^[a-z]$/i.test(e.key)) return false;
        if ('rtwnq'.indexOf(e.key.toLowerCase()) >= 0) return false;
      }
      return true;
    },

    push: function(event) {
      if (event.type <= 4 && ZW.inputSince < 0) ZW.inputSince = performance.now();
      ZW.queue.push(event);
      if (ZW.wake) ZW.wake();
    },

    // An event's place in the canvas's device pixels from its top left.
    pointAt: function(e) {
      var r = ZW.canvas.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return [0, 0];
      return [Math.floor((e.clientX - r.left) * ZW.view.width / r.width),
              Math.floor((e.clientY - r.top) * ZW.view.height / r.height)];
    },

    // Sizes the canvas in its stage: 4:3, its width a whole multiple of 320
    // device pixels where that fits (each screen pixel as many device pixels
    // wide), else the largest 4:3 that fits; placed on whole device pixels.
    // The browser enlarges the 320 x 200 picture without smoothing.
    layout: function() {
      if (!ZW.canvas) return;
      var stage = ZW.canvas.parentElement;
      var ratio = window.devicePixelRatio || 1;
      var areaWidth = Math.floor(stage.clientWidth * ratio);
      var areaHeight = Math.floor(stage.clientHeight * ratio);
      var k = Math.min(Math.floor(areaWidth / 320), Math.floor(areaHeight / 240));
      var width, height;
      if (k >= 1) {
        width = 320 * k;
        height = 240 * k;
      } else {
        var j = Math.max(1, Math.min(Math.floor(areaWidth / 4), Math.floor(areaHeight / 3)));
        width = 4 * j;
        height = 3 * j;
      }
      var style = ZW.canvas.style;
      style.width = (width / ratio) + 'px';
      style.height = (height / ratio) + 'px';
      style.left = (Math.max(0, Math.floor((areaWidth - width) / 2)) / ratio) + 'px';
      style.top = (Math.max(0, Math.floor((areaHeight - height) / 2)) / ratio) + 'px';
      if (width !== ZW.view.width || height !== ZW.view.height) {
        ZW.view = {width: width, height: height};
        ZW.push({type: 6, x: width, y: height});
      }
      // A change of zoom or of screen changes the ratio without a resize.
      if (ZW.ratioQuery) ZW.ratioQuery.removeEventListener('change', ZW.layout);
      ZW.ratioQuery = window.matchMedia('(resolution: ' + ratio + 'dppx)');
      ZW.ratioQuery.addEventListener('change', ZW.layout);
    },

    toggleFullScreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
      } else if (ZW.canvas) {
        ZW.canvas.parentElement.requestFullscreen().catch(function() {});
      }
    },

    // For the page's tests: the screen's 64,000 palette indices as they are
    // now, or null outside graphics.
    screenIndices: function() {
      return ZW.surface ? HEAPU8.slice(ZW.surface, ZW.surface + 64000) : null;
    },

    // Whether the program sleeps waiting for input with nothing queued.
    idle: function() { return ZW.sleeping && ZW.queue.length === 0; },
  },

  zorbit_web_enter__deps: ['$ZW'],
  zorbit_web_enter: function(surface) {
    ZW.surface = surface;
    if (ZW.canvas) ZW.canvas.hidden = false;
  },

  zorbit_web_leave__deps: ['$ZW'],
  zorbit_web_leave: function() {
    ZW.surface = 0;
    if (ZW.canvas) ZW.canvas.hidden = true;
  },

  zorbit_web_take_events__deps: ['$ZW'],
  zorbit_web_take_events: function(out, max) {
    ++ZW.polls;
    var n = Math.min(max, ZW.queue.length);
    for (var i = 0; i < n; ++i) {
      var e = ZW.queue[i];
      var p = out + i * 68;
      HEAP32[p >> 2] = e.type;
      HEAP32[(p + 4) >> 2] = e.x | 0;
      HEAP32[(p + 8) >> 2] = e.y | 0;
      HEAP32[(p + 12) >> 2] = e.buttons | 0;
      HEAP32[(p + 16) >> 2] = e.flags | 0;
      stringToUTF8(e.key || '', p + 20, 24);
      stringToUTF8(e.code || '', p + 44, 24);
    }
    ZW.queue.splice(0, n);
    return n;
  },

  zorbit_web_present__deps: ['$ZW'],
  zorbit_web_present: function(pixels, startedMs, pointerX, pointerY, pointerVisible) {
    if (!ZW.context) return;
    ZW.pointer = {x: pointerX, y: pointerY, visible: pointerVisible !== 0};
    ZW.image.data.set(HEAPU8.subarray(pixels, pixels + 320 * 200 * 4));
    ZW.context.putImageData(ZW.image, 0, 0);
    var now = performance.now();
    ZW.presentMs += now - startedMs;
    if (ZW.inputSince >= 0) {
      ZW.inputToPicture.push(now - ZW.inputSince);
      if (ZW.inputToPicture.length > 1000) ZW.inputToPicture.shift();
      ZW.inputSince = -1;
    }
    if (ZW.presents++ === 0) {
      ZW.firstPresentAt = now;
      ZW.firstPicture = ZW.image.data.slice();
    }
  },

  zorbit_web_wait__deps: ['$ZW'],
  zorbit_web_wait: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (ZW.queue.length > 0) {
        wakeUp(1);
        return;
      }
      ++ZW.sleeps;
      var timer = 0;
      var finished = false;
      var done = function(byEvent) {
        if (finished) return;
        finished = true;
        ZW.wake = null;
        ZW.sleeping = false;
        clearTimeout(timer);
        wakeUp(byEvent ? 1 : 0);
      };
      ZW.wake = function() { done(true); };
      ZW.sleeping = true;
      timer = setTimeout(function() { done(false); }, milliseconds);
    });
  },

  zorbit_web_wait_frame__deps: ['$ZW'],
  zorbit_web_wait_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var woken = false;
      var timer = 0;
      var done = function() {
        if (woken) return;
        woken = true;
        clearTimeout(timer);
        wakeUp();
      };
      requestAnimationFrame(done);
      // A hidden page gets no animation frames.
      timer = setTimeout(done, 100);
    });
  },

  zorbit_web_seconds_since_midnight__deps: ['$ZW'],
  zorbit_web_seconds_since_midnight: function() {
    var now = performance.timeOrigin + performance.now();
    if (!(now >= ZW.midnight && now < ZW.midnight + 86400000)) {
      var d = new Date(now);
      ZW.midnight = new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
    }
    return (now - ZW.midnight) / 1000;
  },

  zorbit_web_print__deps: ['$ZW'],
  zorbit_web_print: function(text) {
    var line = UTF8ToString(text);
    if (Module['zorbitPrint']) {
      Module['zorbitPrint'](line);
    } else {
      out(line);
    }
  },

  zorbit_web_toggle_full_screen__deps: ['$ZW'],
  zorbit_web_toggle_full_screen: function() { ZW.toggleFullScreen(); },

  zorbit_web_set_title__deps: ['$ZW'],
  zorbit_web_set_title: function(text) {
    var title = UTF8ToString(text);
    document.title = title;
    if (Module['zorbitUnsaved']) Module['zorbitUnsaved'](title.charAt(0) === '*');
  },

  zorbit_web_ended__deps: ['$ZW'],
  zorbit_web_ended: function() {
    ZW.ended = true;
    if (Module['zorbitEnded']) Module['zorbitEnded']();
  },
};

mergeInto(LibraryManager.library, LibraryZorbitWeb);
