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
    image: null,      // the picture as the last present put it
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
    frameClock: 0,       // performance.now() of the last animation frame given

    init: function() {
      var canvas = document.getElementById('screen');
      if (!canvas) return;
      ZW.canvas = canvas;
      ZW.context = canvas.getContext('2d', {alpha: false, desynchronized: true});
      Module['zorbit'] = ZW;

      // Every pointer event carries the buttons held: a second button's
      // press and the first one's release come as moves.
      canvas.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        canvas.focus();
        ZW.lockPointer(false);
        if (e.pointerType === 'touch') ZW.touch.down(e);
        else ZW.pointerEvent(e, true);
      });
      // Moves and releases count anywhere on the page, so that a drag may
      // leave the canvas (the driver clamps the place to its range).
      var elsewhere = function(e) {
        if (e.pointerType === 'touch') ZW.touch.other(e);
        else ZW.pointerEvent(e, e.target === canvas);
      };
      document.addEventListener('pointermove', elsewhere);
      document.addEventListener('pointerup', elsewhere);
      document.addEventListener('pointercancel', function(e) {
        if (e.pointerType === 'touch') ZW.touch.cancel(e);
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
      window.addEventListener('blur', function() {
        ZW.buttons = 0;
        ZW.push({type: 7});
      });
      ZW.watchStage();
      document.addEventListener('fullscreenchange', ZW.fullScreenChanged);
      document.addEventListener('pointerlockchange', ZW.pointerLockChanged);
      ZW.layout();
    },

    // Keys the program reads go to it and are kept from the browser; all
    // others are the browser's (the address bar's Ctrl+L, Alt+D and F6,
    // find, print, history, back ...). The program reads Enter, Esc,
    // Backspace, the arrows, the printable characters, F12 (a screenshot),
    // Alt+Enter (full screen) and, of the Ctrl+letters, those whose codes
    // it reads: Ctrl+A (1, taken as a left click), Ctrl+B (2, a right
    // click) and Ctrl+M (13, Enter). A form control on the page keeps its
    // keys.
    keptFromBrowser: function(e) {
      var t = e.target;
      if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT')) {
        return false;
      }
      if (e.metaKey) return false;
      if (e.altKey && !e.ctrlKey) return e.key === 'Enter';
      if (e.ctrlKey && !e.altKey) return !e.shiftKey && /^[abm]$/i.test(e.key);
      return ZW.programKeys.indexOf(e.key) >= 0 || /^[ -~]$/.test(e.key);
    },
    programKeys: ['Enter', 'Escape', 'Backspace', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                  'ArrowRight', 'F12'],

    push: function(event) {
      if (event.type <= 4 && ZW.inputSince < 0) ZW.inputSince = performance.now();
      ZW.queue.push(event);
      if (ZW.wake) ZW.wake();
    },

    // An event's place in the stage's device pixels from its top left. A
    // mouse sits on whole device pixels, which the event gives divided by
    // the ratio: the small allowance undoes the division's rounding, which
    // would otherwise put a place just short of a pixel's edge in the pixel
    // before it.
    pointAt: function(e) {
      return [Math.floor(e.clientX * ZW.ratio + 1e-3) - ZW.stageOrigin[0],
              Math.floor(e.clientY * ZW.ratio + 1e-3) - ZW.stageOrigin[1]];
    },

    buttons: 0,  // the buttons (bit 1 left, 2 right) the program was told are down
    // A mouse or pen event: the place, then the buttons that changed. A
    // button goes down only over the canvas (or with another one held from
    // there); it comes up anywhere.
    pointerEvent: function(e, overCanvas) {
      var now = e.buttons & 3;
      var pressed = overCanvas || ZW.buttons !== 0 || ZW.locked ? now & ~ZW.buttons : 0;
      var released = ZW.buttons & ~now;
      ZW.buttons = (ZW.buttons & ~released) | pressed;
      var p;
      if (ZW.locked) {
        // With the pointer locked only the moves count, in device pixels.
        ZW.moveLeft += e.movementX * ZW.ratio;
        ZW.moveUp += e.movementY * ZW.ratio;
        var dx = Math.trunc(ZW.moveLeft), dy = Math.trunc(ZW.moveUp);
        ZW.moveLeft -= dx;
        ZW.moveUp -= dy;
        if (dx || dy) ZW.push({type: 8, x: dx, y: dy});
      } else {
        p = ZW.pointAt(e);
        ZW.push({type: 1, x: p[0], y: p[1]});
      }
      var at = p || [0, 0];
      if (pressed) ZW.push({type: 2, x: at[0], y: at[1], buttons: pressed, flags: ZW.locked ? 1 : 0});
      if (released) ZW.push({type: 3, x: at[0], y: at[1], buttons: released, flags: ZW.locked ? 1 : 0});
    },

    // Touch: a tap is a left click; a finger held still for longPressMs, or
    // a second finger while the first is still undecided, is the right
    // button; a finger that moves first drags with the left button.
    longPressMs: 500,
    touch: {
      first: null,  // {id, x, y (client), state: pending, drag, long or done, timer}
      place: function(e) {
        var p = ZW.pointAt(e);
        ZW.push({type: 1, x: p[0], y: p[1]});
        return p;
      },
      down: function(e) {
        var t = ZW.touch, first = t.first;
        if (first) {
          if (first.state === 'pending') {
            clearTimeout(first.timer);
            first.state = 'done';
            ZW.push({type: 2, x: first.at[0], y: first.at[1], buttons: 2});
            ZW.push({type: 3, x: first.at[0], y: first.at[1], buttons: 2});
          }
          return;
        }
        first = t.first = {id: e.pointerId, x: e.clientX, y: e.clientY, state: 'pending'};
        first.at = t.place(e);
        first.timer = setTimeout(function() {
          if (t.first !== first || first.state !== 'pending') return;
          first.state = 'long';
          ZW.push({type: 2, x: first.at[0], y: first.at[1], buttons: 2});
        }, ZW.longPressMs);
      },
      // A move or a lift of a finger.
      other: function(e) {
        var t = ZW.touch, first = t.first;
        if (!first || e.pointerId !== first.id) return;
        var p = t.place(e);
        if (e.type === 'pointermove') {
          if (first.state === 'pending' && Math.hypot(e.clientX - first.x, e.clientY - first.y) > 8) {
            clearTimeout(first.timer);
            first.state = 'drag';
            ZW.push({type: 2, x: first.at[0], y: first.at[1], buttons: 1});
            ZW.push({type: 1, x: p[0], y: p[1]});
          }
          return;
        }
        clearTimeout(first.timer);
        if (first.state === 'pending') ZW.push({type: 2, x: p[0], y: p[1], buttons: 1});
        if (first.state === 'pending' || first.state === 'drag') {
          ZW.push({type: 3, x: p[0], y: p[1], buttons: 1});
        }
        if (first.state === 'long') ZW.push({type: 3, x: p[0], y: p[1], buttons: 2});
        t.first = null;
      },
      cancel: function(e) {
        var t = ZW.touch, first = t.first;
        if (!first || e.pointerId !== first.id) return;
        clearTimeout(first.timer);
        if (first.state === 'drag') ZW.push({type: 3, x: first.at[0], y: first.at[1], buttons: 1});
        if (first.state === 'long') ZW.push({type: 3, x: first.at[0], y: first.at[1], buttons: 2});
        t.first = null;
      },
    },

    ratio: 1,             // device pixels per CSS pixel at the last layout
    stageOrigin: [0, 0],  // the stage's top left in device pixels
    area: {width: 0, height: 0},
    // Measures the stage in device pixels and tells the program, which
    // places the picture in it (zorbit_web_place) as the window places its
    // own: the largest 4:3 rectangle, centred, on whole device pixels. The
    // browser gives the stage's size in device pixels as it lays the stage
    // out (and anew when only the ratio changes, by zoom or another
    // screen); where it cannot, the size in CSS pixels times the ratio,
    // rounded down.
    layout: function(devicePixels) {
      if (!ZW.canvas) return;
      var stage = ZW.canvas.parentElement;
      var ratio = window.devicePixelRatio || 1;
      var r = stage.getBoundingClientRect();
      ZW.ratio = ratio;
      ZW.stageOrigin = [Math.round(r.left * ratio), Math.round(r.top * ratio)];
      var size = [Math.floor(stage.clientWidth * ratio + 1e-3),
                  Math.floor(stage.clientHeight * ratio + 1e-3)];
      // (DevTools' emulated ratios leave the browser's count in CSS pixels.)
      if (devicePixels && Math.abs(devicePixels[0] - size[0]) <= 1 &&
          Math.abs(devicePixels[1] - size[1]) <= 1) {
        size = devicePixels;
      }
      var width = Math.max(1, size[0]), height = Math.max(1, size[1]);
      if (width !== ZW.area.width || height !== ZW.area.height || ratio !== ZW.area.ratio) {
        ZW.area = {width: width, height: height, ratio: ratio};
        ZW.push({type: 6, x: width, y: height});
      }
    },
    watchStage: function() {
      var stage = ZW.canvas.parentElement;
      var again = function() { ZW.layout(); };
      window.addEventListener('resize', again);
      // A change of zoom or of screen changes the ratio without a resize.
      var watchRatio = function() {
        var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        query.addEventListener('change', function() {
          again();
          watchRatio();
        }, {once: true});
      };
      watchRatio();
      if (typeof ResizeObserver === 'undefined') return;
      var observer = new ResizeObserver(function(entries) {
        var box = entries[entries.length - 1].devicePixelContentBoxSize;
        ZW.layout(box && box[0] ? [box[0].inlineSize, box[0].blockSize] : null);
      });
      try {
        observer.observe(stage, {box: 'device-pixel-content-box'});
      } catch (e) {
        observer.observe(stage);
      }
    },

    // The canvas as the program placed it, in the stage's device pixels: one
    // canvas pixel on each device pixel.
    view: {left: 0, top: 0, width: 0, height: 0},
    place: function(left, top, width, height) {
      var c = ZW.canvas, ratio = ZW.ratio;
      ZW.view = {left: left, top: top, width: width, height: height};
      if (c.width !== width || c.height !== height) {
        c.width = width;
        c.height = height;
      }
      c.style.width = (width / ratio) + 'px';
      c.style.height = (height / ratio) + 'px';
      c.style.left = (left / ratio) + 'px';
      c.style.top = (top / ratio) + 'px';
    },

    // Full screen holds Esc for the program (Keyboard Lock: holding Esc
    // leaves) and the pointer (Pointer Lock), so that the program's pointer
    // is the only one and it moves the pointer as the window does.
    locked: false,
    moveLeft: 0,  // fractions of device pixels the locked pointer moved
    moveUp: 0,
    // The pointer is asked for first: asking for full screen uses up the
    // user's gesture that both need.
    toggleFullScreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
      } else if (ZW.canvas) {
        ZW.lockPointer(true);
        ZW.canvas.parentElement.requestFullscreen().catch(function() {
          if (document.pointerLockElement) document.exitPointerLock();
        });
      }
    },
    fullScreenChanged: function() {
      var full = !!document.fullscreenElement;
      var keyboard = navigator.keyboard;
      if (full) {
        if (keyboard && keyboard.lock) keyboard.lock(['Escape']).catch(function() {});
        ZW.lockPointer(false);
      } else {
        if (keyboard && keyboard.unlock) keyboard.unlock();
        if (document.pointerLockElement) document.exitPointerLock();
      }
    },
    // entering: full screen is being asked for.
    lockPointer: function(entering) {
      if (!ZW.canvas || document.pointerLockElement) return;
      if (!entering && !document.fullscreenElement) return;
      try {
        var asked = ZW.canvas.requestPointerLock();
        if (asked && asked.catch) asked.catch(function() {});
      } catch (e) {
        // Without a user's gesture the browser refuses; a click asks again.
      }
    },
    pointerLockChanged: function() {
      var locked = document.pointerLockElement === ZW.canvas;
      if (locked === ZW.locked) return;
      ZW.locked = locked;
      ZW.moveLeft = ZW.moveUp = 0;
      ZW.push({type: 9, x: locked ? 1 : 0});
    },

    // For the page's tests: the screen's 64,000 palette indices as they are
    // now, or null outside graphics.
    screenIndices: function() {
      return ZW.surface ? HEAPU8.slice(ZW.surface, ZW.surface + 64000) : null;
    },

    // Whether the program sleeps waiting for input with nothing queued.
    idle: function() { return ZW.sleeping && ZW.queue.length === 0; },

    // For the page's tests: ends the program's sleep as an event would, with
    // nothing to take, so that a test waiting for it to poll again need not
    // wait for the end of a sleep with nothing due.
    nudge: function() {
      if (ZW.wake) ZW.wake();
    },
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
    // Not every browser tells of every change of the ratio.
    if (ZW.canvas && (window.devicePixelRatio || 1) !== ZW.ratio) ZW.layout();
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
  zorbit_web_present: function(pixels, width, height, left, top, columns, rows, startedMs,
                               pointerX, pointerY, pointerVisible) {
    if (!ZW.context) return;
    ZW.pointer = {x: pointerX, y: pointerY, visible: pointerVisible !== 0};
    // The canvas's image is the program's picture where it lies in memory:
    // only the rectangle that changed is put, nothing copied before. A
    // grown memory is a new buffer, and the picture may have moved.
    var bytes = width * height * 4;
    var image = ZW.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels ||
        image.width !== width || image.height !== height) {
      image = ZW.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, bytes),
                                       width, height);
    }
    if (columns > 0 && rows > 0) ZW.context.putImageData(image, 0, 0, left, top, columns, rows);
    var now = performance.now();
    ZW.presentMs += now - startedMs;
    if (ZW.inputSince >= 0) {
      ZW.inputToPicture.push(now - ZW.inputSince);
      if (ZW.inputToPicture.length > 1000) ZW.inputToPicture.shift();
      ZW.inputSince = -1;
    }
    if (ZW.presents++ === 0) {
      ZW.firstPresentAt = now;
      ZW.firstPicture = image.data.slice();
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
      // With nothing due only an event ends the sleep: no timer at all.
      if (milliseconds >= 0) timer = setTimeout(function() { done(false); }, milliseconds);
    });
  },

  zorbit_web_place__deps: ['$ZW'],
  zorbit_web_place: function(left, top, width, height) {
    if (ZW.canvas) ZW.place(left, top, width, height);
  },

  // A page in the background gets no animation frames and its timers fire
  // once a second at most: there the frames are counted on the clock
  // instead, 60 a second, those a throttled timer let pass given at once
  // one after the other (each still giving the browser its turn), so that
  // an animation keeps its pace and finishes, skipping what it draws.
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
      var now = performance.now();
      if (!document.hidden) {
        ZW.frameClock = now;
        requestAnimationFrame(done);
        // A page hidden meanwhile gets no more animation frames.
        timer = setTimeout(done, 100);
        return;
      }
      ZW.frameClock = Math.max(ZW.frameClock, now - 1000) + 1000 / 60;
      if (ZW.frameClock > now) {
        timer = setTimeout(done, ZW.frameClock - now);
        return;
      }
      if (!ZW.turns) {
        // Messages are not throttled: the browser's turn without a timer.
        ZW.turns = new MessageChannel();
        ZW.turns.port1.onmessage = function() { ZW.turnTaken(); };
      }
      ZW.turnTaken = done;
      ZW.turns.port2.postMessage(0);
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
