// The page's current directory, kept in the browser's storage (IndexedDB)
// one file at a time and shared by every tab of the page. Linked with emcc
// --js-library beside web_library.js; the page (page.js) finds it as
// Module.zorbitStore.
//
// The program works on the tab's own copy of the directory in memory
// (MEMFS), which answers at once. Every file it writes, renames or removes
// there is marked, and the marked names are written to the store, or removed
// from it, in one transaction soon after, while the program runs on; a
// flush (fsync) waits for that transaction and fails as the disk would
// ("disk full" for an exhausted quota). Nothing else is written: a file
// another tab saved stays stored whatever this tab holds. Writers of all
// tabs take turns through a Web Lock. Before the program looks at its files
// (WebPlatform::files) the tab takes in what other tabs changed since it
// last looked, and every tab is told when one has stored something.
//
// The store keeps the layout of emscripten's IDBFS (database named after
// the directory, records {timestamp, mode, contents} under the file's path),
// so files stored by earlier builds of the page are found; one more record
// counts the writes, so that looking again costs one read when nothing
// changed.
//
// Each tab is a process of its own for the program: getpid gives the tab's
// number, and kill(pid, 0) tells whether the tab of that number still runs,
// judged by the Web Lock every tab holds for as long as it lives (see
// liveTabs), so that the temporary file a closed tab left is removed.

var LibraryZorbitStore = {
  // The library's objects are written out as source: what must be made
  // at run time is made here.
  $ZS__postset: 'ZS.marked = new Set(); ZS.queue = Promise.resolve(); Module["zorbitStore"] = ZS;',
  $ZS__deps: ['$FS', '$MEMFS', '$PATH_FS'],
  $ZS: {
    directory: '',
    db: null,
    generationKey: 'zorbit-generation',
    // name -> the timestamp (ms) of the stored version the tab holds.
    known: {},
    // Names changed here and not stored yet.
    marked: null,
    // The store's write count when the tab last took its changes in.
    seen: -1,
    // The store's work, one piece at a time: writes and takings-in.
    queue: null,
    flushSoon: false,
    running: 0,        // pieces of work queued or running
    applying: false,   // while the tab itself changes its copy from the store
    lastError: null,   // why the last write failed, until one succeeds
    tabId: 0,
    // The tab numbers whose lock was held when last looked, after the
    // store was last read: a file of the store that names a tab not among
    // them was stored while it lived, and it has ended since. Null where
    // the browser has no Web Locks: every tab is taken to run.
    liveTabs: null,
    channel: null,
    onChange: null,

    // The name of a file of the directory for a path (relative ones from
    // the current directory), or null.
    nameOf: function(path) {
      if (typeof path !== 'string' || !path) return null;
      return ZS.nameOfKey(PATH_FS.resolve(path));
    },

    // The name of a file of the directory for a key of the store, or null.
    nameOfKey: function(path) {
      if (typeof path !== 'string') return null;
      var prefix = ZS.directory + '/';
      if (path.indexOf(prefix) !== 0) return null;
      var name = path.slice(prefix.length);
      return name && name.indexOf('/') < 0 && name !== '.' && name !== '..' ? name : null;
    },

    mark: function(path) {
      var name = ZS.nameOf(path);
      if (name === null || ZS.applying) return;
      ZS.marked.add(name);
      if (!ZS.flushSoon) {
        ZS.flushSoon = true;
        setTimeout(function() {
          ZS.flushSoon = false;
          ZS.flush();
        }, 0);
      }
    },

    // Every change the program (or the page) makes to the directory marks
    // the names it touches.
    watchChanges: function() {
      var wrap = function(name, marks) {
        var inner = FS[name];
        FS[name] = function() {
          var result = inner.apply(FS, arguments);
          marks.apply(null, arguments);
          return result;
        };
      };
      wrap('write', function(stream) { ZS.mark(stream.path); });
      wrap('open', function(path, flags) {
        if (typeof flags === 'number' && (flags & (64 | 512)) !== 0) ZS.mark(path);  // O_CREAT, O_TRUNC
      });
      wrap('rename', function(from, to) {
        ZS.mark(from);
        ZS.mark(to);
      });
      wrap('unlink', function(path) { ZS.mark(path); });
      wrap('truncate', function(path) { ZS.mark(path); });
      wrap('ftruncate', function(fd) {
        var stream = FS.getStream(fd);
        if (stream) ZS.mark(stream.path);
      });
      wrap('chmod', function(path) { if (typeof path === 'string') ZS.mark(path); });
      wrap('fchmod', function(fd) {
        var stream = FS.getStream(fd);
        if (stream) ZS.mark(stream.path);
      });
    },

    // Queues a piece of the store's work; resolves to what it resolves to.
    run: function(work) {
      ++ZS.running;
      var done = ZS.queue.then(work);
      ZS.queue = done.then(function() {}, function() {}).then(function() { --ZS.running; });
      return done;
    },

    busy: function() { return ZS.running > 0 || ZS.marked.size > 0 || ZS.flushSoon; },

    request: function(path) {
      return new Promise(function(resolve, reject) {
        path.onsuccess = function() { resolve(path.result); };
        path.onerror = function(e) {
          e.preventDefault();
          reject(path.error);
        };
      });
    },

    // Resolves once the transaction has committed; rejects with its error
    // (an exhausted quota aborts a transaction without an error event on
    // it).
    finished: function(t) {
      return new Promise(function(resolve, reject) {
        t.oncomplete = function() { resolve(); };
        t.onerror = function(e) { e.preventDefault(); };
        t.onabort = function() { reject(t.error || new Error('the transaction was aborted')); };
      });
    },

    openDatabase: function() {
      return new Promise(function(resolve, reject) {
        var req = indexedDB.open(ZS.directory, 21);
        req.onupgradeneeded = function() {
          var store = req.result.objectStoreNames.contains('FILE_DATA')
                          ? req.transaction.objectStore('FILE_DATA')
                          : req.result.createObjectStore('FILE_DATA');
          if (!store.indexNames.contains('timestamp')) {
            store.createIndex('timestamp', 'timestamp', {unique: false});
          }
        };
        req.onsuccess = function() { resolve(req.result); };
        req.onerror = function(e) {
          e.preventDefault();
          reject(req.error);
        };
      });
    },

    // Runs work holding the lock of the store's writers, across tabs.
    asWriter: function(work) {
      if (!navigator.locks) return work();
      return navigator.locks.request('zorbit-store', {mode: 'exclusive'}, work);
    },

    // Writes the marked names: each as the tab's copy has it, or removed
    // from the store when the copy has none; all in one transaction.
    // Resolves to 0, or to an errno.
    flush: function() {
      return ZS.run(function() {
        var names = Array.from(ZS.marked);
        ZS.marked.clear();
        if (!names.length) return ZS.lastError ? ZS.errnoOf(ZS.lastError) : 0;
        return ZS.commit(names).then(function() {
          ZS.lastError = null;
          ZS.told('stored');
          return 0;
        }, function(error) {
          // Still to be stored: the next change or flush tries again.
          names.forEach(function(n) { ZS.marked.add(n); });
          ZS.lastError = error;
          ZS.told('failed');
          return ZS.errnoOf(error);
        });
      });
    },

    // Stores the names' files as the tab's copy has them, in turn with the
    // writers of other tabs.
    commit: function(names) {
      return ZS.asWriter(function() { return ZS.write(names); });
    },

    errnoOf: function(error) {
      return error && error.name === 'QuotaExceededError' ? {{{ cDefine('ENOSPC') }}}
                                                          : {{{ cDefine('EIO') }}};
    },

    write: function(names) {
      var t = ZS.db.transaction(['FILE_DATA'], 'readwrite');
      var store = t.objectStore('FILE_DATA');
      var committed = ZS.finished(t);
      var stamps = {};
      return ZS.request(store.get(ZS.generationKey)).then(function(count) {
        count = count || {generation: 0, stamp: 0};
        var stamp = count.stamp;
        names.forEach(function(name) {
          var path = ZS.directory + '/' + name;
          var node = null;
          try {
            node = FS.lookupPath(path).node;
          } catch (e) {
            // Not in the tab's copy: removed.
          }
          if (node && FS.isFile(node.mode)) {
            // Every stored version has a time of its own, later than any
            // before it, so a tab tells its own version from another's.
            stamp = Math.max(Date.now(), stamp + 1);
            stamps[name] = stamp;
            store.put({timestamp: new Date(stamp), mode: node.mode,
                       contents: MEMFS.getFileDataAsTypedArray(node)}, path);
          } else {
            stamps[name] = null;
            store.delete(path);
          }
        });
        store.put({generation: count.generation + 1, stamp: stamp}, ZS.generationKey);
        return committed.then(function() {
          for (var name in stamps) {
            if (stamps[name] === null) delete ZS.known[name];
            else ZS.known[name] = stamps[name];
          }
          // Nobody else wrote in between: the tab's view is the store's.
          if (ZS.seen === count.generation) ZS.seen = count.generation + 1;
          if (ZS.channel) ZS.channel.postMessage('stored');
        });
      }).catch(function(error) {
        try {
          t.abort();
        } catch (e) {
          // Already ended.
        }
        return committed.catch(function() {}).then(function() { throw error; });
      });
    },

    // Takes in what other tabs stored since the tab last looked: files
    // added or changed are copied in, files removed are removed, except
    // names this tab changed and has not stored yet. Then looks which tabs
    // still run.
    takeIn: function() {
      return ZS.run(function() {
        var t = ZS.db.transaction(['FILE_DATA'], 'readonly');
        var store = t.objectStore('FILE_DATA');
        return ZS.request(store.get(ZS.generationKey)).then(function(count) {
          var generation = count ? count.generation : 0;
          if (generation === ZS.seen) return false;
          return new Promise(function(resolve, reject) {
            var stored = {};
            var cursor = store.index('timestamp').openKeyCursor();
            cursor.onsuccess = function() {
              var c = cursor.result;
              if (!c) {
                resolve(stored);
                return;
              }
              var name = ZS.nameOfKey(c.primaryKey);
              if (name !== null) stored[name] = c.key.getTime();
              c.continue();
            };
            cursor.onerror = function(e) {
              e.preventDefault();
              reject(cursor.error);
            };
          }).then(function(stored) {
            var wanted = Object.keys(stored).filter(function(name) {
              return !ZS.marked.has(name) && ZS.known[name] !== stored[name];
            });
            return Promise.all(wanted.map(function(name) {
              return ZS.request(store.get(ZS.directory + '/' + name));
            })).then(function(records) {
              ZS.applying = true;
              try {
                records.forEach(function(r, i) { if (r) ZS.copyIn(wanted[i], r); });
                Object.keys(ZS.known).forEach(function(name) {
                  if (!(name in stored) && !ZS.marked.has(name)) ZS.removeCopy(name);
                });
              } finally {
                ZS.applying = false;
              }
              ZS.seen = generation;
              return true;
            });
          });
        }).then(function(changed) {
          return ZS.lookAtTabs().then(function() {
            if (changed) ZS.told('taken');
          });
        });
      });
    },

    copyIn: function(name, record) {
      var path = ZS.directory + '/' + name;
      if (!FS.isFile(record.mode)) return;
      // A new file, not the old one written over: the program may be
      // reading the old one.
      ZS.removeCopy(name);
      FS.writeFile(path, record.contents, {canOwn: true});
      FS.chmod(path, record.mode);
      FS.utime(path, record.timestamp.getTime(), record.timestamp.getTime());
      ZS.known[name] = record.timestamp.getTime();
    },

    removeCopy: function(name) {
      try {
        FS.unlink(ZS.directory + '/' + name);
      } catch (e) {
        // Not there.
      }
      delete ZS.known[name];
    },

    lookAtTabs: function() {
      if (!navigator.locks || !navigator.locks.query) return Promise.resolve();
      return navigator.locks.query().then(function(state) {
        var live = new Set([ZS.tabId]);
        state.held.forEach(function(l) {
          var m = /^zorbit-tab-(\d+)$/.exec(l.name || '');
          if (m) live.add(+m[1]);
        });
        ZS.liveTabs = live;
      });
    },

    // What the store itself holds (for the page's tests): the names of its
    // files, and one file's bytes or null.
    storedNames: function() {
      var store = ZS.db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      return ZS.request(store.getAllKeys()).then(function(keys) {
        return keys.map(ZS.nameOfKey).filter(function(n) { return n !== null; }).sort();
      });
    },

    storedBytes: function(name) {
      var store = ZS.db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      return ZS.request(store.get(ZS.directory + '/' + name)).then(function(r) {
        return r && r.contents ? Array.from(r.contents) : null;
      });
    },

    told: function(what) {
      if (ZS.onChange) ZS.onChange(what);
    },

    // Takes a tab number of its own and holds its lock for as long as the
    // tab lives. Numbers fit the nine digits a temporary file's name holds.
    takeTabId: function() {
      var pick = function() {
        var n = new Uint32Array(1);
        crypto.getRandomValues(n);
        return 100 + n[0] % 999999800;
      };
      if (!navigator.locks) {
        ZS.tabId = pick();
        return Promise.resolve();
      }
      var attempt = function() {
        var id = pick();
        return new Promise(function(resolve) {
          navigator.locks.request('zorbit-tab-' + id, {ifAvailable: true}, function(lock) {
            if (!lock) {
              resolve(false);
              return null;
            }
            ZS.tabId = id;
            resolve(true);
            return new Promise(function() {});  // held until the tab ends
          });
        }).then(function(taken) { return taken ? undefined : attempt(); });
      };
      return attempt();
    },

    // Makes path the program's current directory, filled from the store.
    // Resolves once the program may start.
    open: function(path) {
      ZS.directory = path;
      FS.mkdir(path);
      FS.mount(MEMFS, {}, path);
      FS.chdir(path);
      ZS.watchChanges();
      if (typeof BroadcastChannel !== 'undefined') {
        ZS.channel = new BroadcastChannel('zorbit-store:' + path);
        ZS.channel.onmessage = function() { ZS.takeIn(); };
      }
      return ZS.takeTabId().then(ZS.openDatabase).then(function(db) {
        ZS.db = db;
        return ZS.takeIn();
      });
    },
  },

  // Takes in what other tabs stored (Asyncify).
  zorbit_web_take_stored_changes__deps: ['$ZS'],
  zorbit_web_take_stored_changes: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      if (!ZS.db) {
        wakeUp(0);
        return;
      }
      ZS.takeIn().then(function() { wakeUp(0); }, function() { wakeUp(0); });
    });
  },

  zorbit_web_tab_id__deps: ['$ZS'],
  zorbit_web_tab_id: function() { return ZS.tabId; },

  zorbit_web_tab_runs__deps: ['$ZS'],
  zorbit_web_tab_runs: function(id) {
    return id === ZS.tabId || !ZS.liveTabs || ZS.liveTabs.has(id) ? 1 : 0;
  },

  // A flush stores what the tab changed in the directory and waits for it;
  // it fails as a full disk does when the browser's quota is exhausted.
  fd_sync__deps: ['$ZS', '$SYSCALLS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      return {{{ cDefine('EBADF') }}};
    }
    if (!ZS.db || (stream.path !== ZS.directory && ZS.nameOf(stream.path) === null)) return 0;
    return Asyncify.handleSleep(function(wakeUp) {
      if (ZS.nameOf(stream.path) !== null) ZS.marked.add(ZS.nameOf(stream.path));
      ZS.flush().then(wakeUp, function() { wakeUp({{{ cDefine('EIO') }}}); });
    });
  },
};

mergeInto(LibraryManager.library, LibraryZorbitStore);
