// The page around the editor: its files kept in the browser's storage
// (IndexedDB) as the program's current directory, the list of those files
// with a download link and a delete button each, "Open files" and dropping
// files on the page to copy them in, the full-screen button, the sheet named
// in the address (?sheet=NAME), and the browser's question on leaving with
// unsaved changes. Loaded before zorbit.js, which it configures through
// Module.
'use strict';

var Module = (function() {
  var directory = '/zorbit';
  var accepted = /\.(spr|pal|pcx|ini)$/i;
  // A copied file is held whole in the tab's memory and its storage; one
  // far beyond any sheet, palette or picture the editor reads, or many at
  // once, would only risk the tab, and the drawing open in it.
  var largestCopy = 256 * 1024 * 1024;
  var unsaved = false;

  function say(text) {
    var log = document.getElementById('log');
    log.textContent += text + '\n';
  }

  function storedNames() {
    var FS = Module.FS;
    return FS.readdir(directory).filter(function(name) {
      if (name === '.' || name === '..' || name.charAt(0) === '.') return false;
      return FS.isFile(FS.stat(directory + '/' + name).mode);
    }).sort(function(a, b) { return a.toUpperCase() < b.toUpperCase() ? -1 : 1; });
  }

  function refreshList() {
    var list = document.getElementById('files');
    list.textContent = '';
    storedNames().forEach(function(name) {
      var path = directory + '/' + name;
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.textContent = name.toUpperCase();
      link.href = '#';
      link.title = 'Download ' + name;
      link.addEventListener('click', function(e) {
        e.preventDefault();
        download(name);
      });
      var size = document.createElement('span');
      size.className = 'size';
      size.textContent = Module.FS.stat(path).size + ' B';
      var remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = '\u00d7';
      remove.title = 'Delete ' + name;
      remove.addEventListener('click', function() {
        if (!window.confirm('Delete ' + name.toUpperCase() + ' from this browser?')) return;
        // The store removes it, and the list follows.
        Module.FS.unlink(path);
        refreshList();
      });
      item.append(link, size, remove);
      list.append(item);
    });
  }

  // Takes in what the page's other tabs stored since this one last looked
  // (one read of the store when nothing changed); a store that cannot be
  // read leaves the tab's copy as it is.
  function lookAgain() {
    var store = Module.zorbitStore;
    return store && store.db ? store.takeIn().catch(function() {}) : Promise.resolve();
  }

  // The file as the store has it now: another tab may have saved it since
  // this one last looked.
  function download(name) {
    lookAgain().then(function() {
      var bytes;
      try {
        bytes = Module.FS.readFile(directory + '/' + name);
      } catch (e) {
        return;  // another tab removed it: the list, taken in again, no longer shows it
      }
      offer(name, bytes);
    });
  }

  function offer(name, bytes) {
    var url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    var a = document.createElement('a');
    a.href = url;
    a.download = name.toUpperCase();
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
  }

  // Copies files the user chose or dropped into the directory: only the
  // program's own kinds, and no more than largestCopy bytes in all (what is
  // copied is held whole in memory meanwhile); a name the directory holds
  // in another case, here or as another tab stored it, replaces that file
  // rather than making a second one.
  function bringIn(fileList) {
    var files = Array.prototype.slice.call(fileList);
    var refused = [], tooLarge = [], beyond = [], wanted = [];
    var total = 0;
    files.forEach(function(f) {
      if (!accepted.test(f.name)) {
        refused.push(f);
      } else if (f.size > largestCopy) {
        tooLarge.push(f);
      } else if (total + f.size > largestCopy) {
        beyond.push(f);
      } else {
        total += f.size;
        wanted.push(f);
      }
    });
    var tell = function(why, list) {
      if (list.length) say(why + list.map(function(f) { return f.name; }).join(', '));
    };
    tell('Not copied (only .SPR, .PAL, .PCX and .INI files): ', refused);
    tell('Not copied (larger than 256 MB): ', tooLarge);
    tell('Not copied (more than 256 MB in all): ', beyond);
    return lookAgain().then(function() {
      return Promise.all(wanted.map(function(f) { return f.arrayBuffer(); }));
    }).then(function(buffers) {
      buffers.forEach(function(buffer, i) {
        var f = wanted[i];
        var name = storedNames().find(function(n) {
          return n.toUpperCase() === f.name.toUpperCase();
        }) || f.name;
        Module.FS.writeFile(directory + '/' + name, new Uint8Array(buffer));
      });
      if (wanted.length) refreshList();
    });
  }

  // The stored directory (stored_directory.js), shared with the page's other
  // tabs: the list follows every change stored here or taken in from
  // another tab, and says when the browser could not store a file.
  function mountStorage() {
    var store = Module.zorbitStore;
    store.onChange = function(what) {
      if (what === 'failed') say('The browser could not store the files: ' + store.lastError);
      refreshList();
    };
    Module.addRunDependency('stored files');
    store.open(directory).then(function() {
      refreshList();
    }, function(err) {
      say('The stored files could not be read: ' + err);
    }).then(function() {
      Module.removeRunDependency('stored files');
    });
    // A tab coming back takes in what others stored meanwhile.
    document.addEventListener('visibilitychange', function() {
      if (!document.hidden && store.db) store.takeIn();
    });
  }

  // Asks the browser to keep the stored files rather than clear them when
  // it runs short of space, and says what it answered.
  function keepStorage() {
    var line = document.getElementById('storage');
    var tell = function(kept) {
      line.dataset.kept = kept ? 'yes' : 'no';
      line.textContent = (kept ? 'The browser keeps the files below. '
                               : 'The browser may clear the files below when it runs short of ' +
                                 'space. ') +
                         'They are kept only in this browser: download a file to have a copy.';
    };
    var storage = navigator.storage;
    if (!storage || !storage.persist) {
      tell(false);
      return;
    }
    storage.persisted().then(function(kept) {
      return kept || storage.persist();
    }).then(tell, function() { tell(false); });
  }

  // The page's files kept by the browser for use without the server, one
  // build's set at a time (sw.js); a new build is taken at a later load.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function(e) {
      console.warn('the page cannot be kept for use offline: ' + e);
    });
  }

  function setUpPage() {
    keepStorage();
    keepForOffline();
    document.getElementById('fullscreen').addEventListener('click', function(e) {
      e.currentTarget.blur();
      if (Module.zorbit) Module.zorbit.toggleFullScreen();
    });
    var open = document.getElementById('open');
    open.addEventListener('change', function() {
      bringIn(open.files).then(function() { open.value = ''; });
    });
    document.addEventListener('dragover', function(e) {
      e.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', function() {
      document.body.classList.remove('dropping');
    });
    document.addEventListener('drop', function(e) {
      e.preventDefault();
      document.body.classList.remove('dropping');
      if (e.dataTransfer && e.dataTransfer.files) bringIn(e.dataTransfer.files);
    });
    window.addEventListener('beforeunload', function(e) {
      if (unsaved || (Module.zorbitStore && Module.zorbitStore.busy())) {
        e.preventDefault();
        e.returnValue = '';
      }
    });
  }

  setUpPage();
  var sheet = new URLSearchParams(window.location.search).get('sheet');
  return {
    arguments: sheet ? [sheet] : [],
    preRun: [mountStorage],
    print: say,
    printErr: function(text) { console.warn(text); },
    zorbitPrint: say,
    // Once the program has ended nothing of it is left unsaved: its Quit
    // asked already.
    zorbitEnded: function() {
      unsaved = false;
      say('Zorbit has ended. Reload the page to start it again.');
    },
    onAbort: function(what) { say('Zorbit stopped on an error (' + what + '). Reload the page.'); },
    // The program tells whether the sheet has changes not yet saved (its
    // title starts with "*" then).
    zorbitUnsaved: function(flag) { unsaved = flag; },
    // For the page's tests.
    zorbitFiles: {
      names: function() { return storedNames(); },
      read: function(name) { return Module.FS.readFile(directory + '/' + name); },
      bringIn: bringIn,
      syncsInFlight: function() { return Module.zorbitStore.busy() ? 1 : 0; },
      // What the browser's storage holds, read from it: the names of the
      // stored directory's files (hidden ones too), and one file's bytes.
      storedNames: function() { return Module.zorbitStore.storedNames(); },
      storedBytes: function(name) { return Module.zorbitStore.storedBytes(name); },
      tabId: function() { return Module.zorbitStore.tabId; },
    },
  };
})();
