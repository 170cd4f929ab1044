// storage.js: the saved games and settings in the browser's storage, inside
// the program's module. The game writes its files as on the desktop, in the
// page's memory file system ($XDG_STATE_HOME/dorplewander for the journals,
// $XDG_CONFIG_HOME/dorplewander for the settings); this keeps each file as
// records of its own in IndexedDB:
//
//   database "dorplewander", store "chunks": [path, offset] -> bytes, the
//   file being its chunks in order; store "meta": "owner" -> the tab that
//   plays.
//
// - Before each picture the front end stores what the game wrote since the
//   last one, in one transaction (a journal's new keys appended as a chunk
//   of their own, any other change as the whole file), and shows the
//   picture only once it is stored (window_web.cpp).
// - One tab at a time plays (the Web Locks API, else a BroadcastChannel on
//   which the tabs ask each other): another finds the lock held and offers
//   to take the game over; the tab that loses it stops. A
//   transaction of a tab that no longer owns the game (the "owner" record
//   names another) is undone, so a stale tab can never write over a newer
//   one's files.
// - A page being hidden for good (pagehide) has the game take the keys it
//   was given (pre.js), stores what it has and keeps a
//   copy of what is not yet known to be stored in localStorage, which the
//   next page to play stores first; a page kept in the back/forward cache
//   lets the lock and the database go and takes them again when shown.
// - When the browser refuses storage (quota, blocked, cleared) the page says
//   so in one line and the game goes on unsaved. A private window, whose
//   storage the browser forgets when it closes, gets its own line; the game
//   is stored all the same, for reloads within the window.
// - The saves of the page's earlier versions (a database for each folder,
//   synced whole) are read once into a storage that holds nothing yet.

var DW_STORED = [['XDG_STATE_HOME', '/state'], ['XDG_CONFIG_HOME', '/config']];

function dwStorage(module) {
  'use strict';
  var DIRS = DW_STORED.map(function (p) { return p[1] + '/dorplewander'; });
  var DATABASE = 'dorplewander', LOCK = 'dorplewander', UNSAVED = 'dorplewander-unsaved-';
  var MAX_CHUNKS = 64;  // past this a file is written whole again, as one chunk
  var tab = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  var db = null;
  var off = '';          // why saving is off; '' while it is on
  var stored = {};       // path -> { bytes, chunks }: the file as last sent to storage
  var seen = {};         // path -> the node's id, size and time at the last look
  var inFlight = [];     // transactions under way: { paths }
  var waiting = [];      // callbacks for when none is under way
  var releaseLock = null;
  var halted = false;

  function notice(words) { if (module.dwNotice) module.dwNotice(words); }

  // Saving stops for good in this page, in one line: why.
  function savingOff(why) {
    if (off || halted) return;
    off = why;
    notice('Saving is off: ' + why + '. The game goes on, but it will not be kept.');
    console.warn('dorplewander: saving is off: ' + why);
  }

  // Storage that works but will not outlast the window: the line says so,
  // and writing goes on (a reload within the window keeps the game).
  function forgotten(why) {
    if (off || halted) return;
    notice('Saving is off: this looks like a private window (' + why + '), whose storage the browser ' +
           'forgets when it closes. The game goes on, but it will not be kept.');
    console.warn('dorplewander: storage will not last: ' + why);
  }

  // What marks a private window where storage itself works: no service
  // workers in a secure page (Firefox's), no room in localStorage (Safari's).
  function privateWindow() {
    if (window.isSecureContext && !('serviceWorker' in navigator)) return 'the browser runs no service worker here';
    try {
      localStorage.setItem(DATABASE + '-probe', '1');
      localStorage.removeItem(DATABASE + '-probe');
    } catch (e) {
      if (e && e.name === 'QuotaExceededError') return 'the browser keeps nothing in its local storage';
    }
    return '';
  }

  function reason(error) {
    var name = error && error.name;
    if (typeof indexedDB === 'undefined') return 'the browser offers no storage here (no IndexedDB)';
    // A database refused as it opens, in a state that allows no writes, is
    // how a private window of some browsers answers.
    if (error && error.opening && name === 'InvalidStateError')
      return 'the browser refused storage (this looks like a private window, which keeps none)';
    if (name === 'QuotaExceededError') return 'the browser refused storage (its storage quota for this site is full)';
    if (name === 'SecurityError') return 'the browser refused storage (it is blocked for this site)';
    if (name === 'InvalidStateError' || name === 'UnknownError')
      return 'the browser refused storage (' + (error.message || name) + ')';
    return 'the browser refused storage (' + (error ? (error.message || name || error) : 'no reason given') + ')';
  }

  function settle() {
    if (inFlight.length) return;
    var w = waiting;
    waiting = [];
    w.forEach(function (f) { f(); });
  }

  // ---- the files of the page's memory file system ----

  function files() {
    var found = {};
    DIRS.forEach(function (dir) {
      var node;
      try { node = FS.lookupPath(dir).node; } catch (e) { return; }
      Object.keys(node.contents || {}).forEach(function (name) {
        var n = node.contents[name];
        if (FS.isFile(n.mode)) found[dir + '/' + name] = n;
      });
    });
    return found;
  }

  function sameStart(a, b) {
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // What changed since the last look: appends, whole files and removals.
  function changes() {
    var now = files(), ops = [];
    Object.keys(now).forEach(function (path) {
      var n = now[path], mark = n.id + ':' + n.usedBytes + ':' + n.timestamp;
      if (seen[path] === mark) return;
      seen[path] = mark;
      var bytes = FS.readFile(path), was = stored[path];
      if (was && bytes.length === was.bytes.length && sameStart(was.bytes, bytes)) return;
      if (was && bytes.length > was.bytes.length && was.chunks < MAX_CHUNKS && sameStart(was.bytes, bytes)) {
        ops.push({ path: path, at: was.bytes.length, bytes: bytes.slice(was.bytes.length) });
        stored[path] = { bytes: bytes, chunks: was.chunks + 1 };
      } else {
        ops.push({ path: path, whole: true, bytes: bytes });
        stored[path] = { bytes: bytes, chunks: 1 };
      }
    });
    Object.keys(stored).forEach(function (path) {
      if (now[path]) return;
      ops.push({ path: path, whole: true, bytes: null });
      delete stored[path];
      delete seen[path];
    });
    return ops;
  }

  function range(path) { return IDBKeyRange.bound([path, 0], [path, Infinity]); }

  // One transaction for the changes; undone when another tab owns the game.
  function write(ops) {
    var tx;
    try {
      tx = db.transaction(['chunks', 'meta'], 'readwrite');
    } catch (e) {
      savingOff(reason(e));
      return;
    }
    var entry = { paths: ops.map(function (op) { return op.path; }) }, stolen = false;
    inFlight.push(entry);
    var chunks = tx.objectStore('chunks');
    var owner = tx.objectStore('meta').get('owner');
    owner.onsuccess = function () {
      if (owner.result !== tab) {
        stolen = true;
        tx.abort();
        return;
      }
      ops.forEach(function (op) {
        if (op.whole) chunks.delete(range(op.path));
        if (op.bytes) chunks.put(op.bytes, [op.path, op.whole ? 0 : op.at]);
      });
    };
    function done() {
      inFlight.splice(inFlight.indexOf(entry), 1);
      settle();
    }
    tx.oncomplete = function () {
      done();
      if (!inFlight.length) forgetUnsaved(tab);
    };
    tx.onabort = function () {
      if (stolen) takenOver();
      else savingOff(reason(tx.error));
      done();
    };
  }

  // Sends what changed; true while a transaction is under way (the front end
  // then waits before it shows the next picture).
  function flush() {
    if (halted) return 0;
    if (off || !db) {
      if (!off && !db) changes();  // between pagehide and pageshow: kept for later
      return inFlight.length ? 1 : 0;
    }
    var ops = changes();
    if (ops.length) write(ops);
    return inFlight.length ? 1 : 0;
  }

  // ---- what a page that goes away had not yet stored ----

  function toText(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 8192)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(s);
  }
  function fromText(text) {
    var s = atob(text), bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // Copies every file of the transactions still under way, whole, where the
  // next page finds them even when this one is gone before they end.
  function keepUnsaved() {
    if (!inFlight.length) return;
    var now = files(), kept = {};
    inFlight.forEach(function (entry) {
      entry.paths.forEach(function (path) {
        kept[path] = now[path] ? toText(FS.readFile(path)) : null;
      });
    });
    try {
      localStorage.setItem(UNSAVED + tab, JSON.stringify(kept));
    } catch (e) {
      console.warn('dorplewander: the last keys could not be kept: ' + e);
    }
  }
  function forgetUnsaved(which) {
    try { localStorage.removeItem(UNSAVED + which); } catch (e) { /* nothing kept */ }
  }
  // The copies other pages left: path -> bytes (null: removed), and their names.
  function unsaved() {
    var found = { files: {}, keys: [] };
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key.indexOf(UNSAVED) !== 0) continue;
        var kept = JSON.parse(localStorage.getItem(key));
        Object.keys(kept).forEach(function (path) {
          found.files[path] = kept[path] === null ? null : fromText(kept[path]);
        });
        found.keys.push(key.slice(UNSAVED.length));
      }
    } catch (e) { /* no localStorage: nothing was kept there */ }
    return found;
  }

  // ---- the database, the lock ----

  function open() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(DATABASE, 1);
      var timer = setTimeout(function () { reject(new Error('it did not answer')); }, 10000);
      request.onupgradeneeded = function () {
        request.result.createObjectStore('chunks');
        request.result.createObjectStore('meta');
      };
      request.onsuccess = function () {
        clearTimeout(timer);
        var d = request.result;
        d.onversionchange = function () { d.close(); if (db === d) db = null; };
        d.onclose = function () {  // closed by the browser: the site's data was cleared
          if (db === d) db = null;
          savingOff('the browser\'s storage for this site was cleared');
        };
        resolve(d);
      };
      request.onerror = function () {
        clearTimeout(timer);
        var e = request.error;
        reject({ name: e && e.name, message: e && e.message, opening: true });
      };
    });
  }

  // Reads every file and makes this tab the owner, in one transaction, so
  // that whatever an earlier owner still sends comes before it or is undone.
  function readAll(d) {
    return new Promise(function (resolve, reject) {
      var tx = d.transaction(['chunks', 'meta'], 'readwrite');
      var chunks = tx.objectStore('chunks');
      var keys = chunks.getAllKeys(), values = chunks.getAll();
      tx.objectStore('meta').put(tab, 'owner');
      tx.oncomplete = function () {
        var parts = {};
        keys.result.forEach(function (key, i) {
          (parts[key[0]] = parts[key[0]] || []).push({ at: key[1], bytes: values.result[i] });
        });
        var read = {};
        Object.keys(parts).forEach(function (path) {
          var list = parts[path], length = 0, whole = [];
          for (var i = 0; i < list.length && list[i].at === length; ++i) {
            whole.push(list[i].bytes);
            length += list[i].bytes.length;
          }
          var bytes = new Uint8Array(length), at = 0;
          whole.forEach(function (b) { bytes.set(b, at); at += b.length; });
          read[path] = { bytes: bytes, chunks: whole.length };
        });
        resolve(read);
      };
      tx.onabort = function () { reject(tx.error); };
    });
  }

  // The saves of the page's earlier versions, which kept each folder whole in
  // a database named by it (Emscripten's IDBFS: store "FILE_DATA", a file's
  // path to { contents }), read once into a storage that holds nothing yet.
  // The old databases are left as they were.
  function former() {
    if (!indexedDB.databases) return Promise.resolve({});
    return indexedDB.databases().then(function (all) {
      var names = all.map(function (d) { return d.name; }).filter(function (n) { return DIRS.indexOf(n) >= 0; });
      return Promise.all(names.map(function (name) {
        return new Promise(function (resolve) {
          var request = indexedDB.open(name);
          request.onerror = function () { resolve({}); };
          request.onsuccess = function () {
            var d = request.result, found = {};
            if (!d.objectStoreNames.contains('FILE_DATA')) { d.close(); resolve(found); return; }
            var tx = d.transaction('FILE_DATA', 'readonly'), store = tx.objectStore('FILE_DATA');
            var keys = store.getAllKeys(), values = store.getAll();
            tx.oncomplete = function () {
              keys.result.forEach(function (path, i) {
                var v = values.result[i];
                if (v && v.contents && DIRS.indexOf(String(path).slice(0, String(path).lastIndexOf('/'))) >= 0)
                  found[path] = new Uint8Array(v.contents);
              });
              d.close();
              resolve(found);
            };
            tx.onabort = function () { d.close(); resolve({}); };
          };
        });
      }));
    }).then(function (parts) {
      var files = {};
      parts.forEach(function (p) { Object.keys(p).forEach(function (k) { files[k] = p[k]; }); });
      return files;
    }, function () { return {}; });
  }

  // Without the Web Locks API the tabs ask each other on a BroadcastChannel:
  // a tab that plays answers those that ask, and stops when another takes
  // the game over. (Without either the owner record alone decides.)
  var channel = null, holding = false;
  if (typeof navigator.locks === 'undefined' && typeof BroadcastChannel === 'function') {
    channel = new BroadcastChannel(LOCK);
    channel.onmessage = function (e) {
      var m = e.data || {};
      if (m.ask && holding) channel.postMessage({ playing: true, to: m.ask });
      if (m.take && m.take !== tab && holding) takenOver();
    };
  }
  function askTheOthers(steal) {
    return new Promise(function (resolve) {
      if (steal) {
        channel.postMessage({ take: tab });
        holding = true;
        resolve(true);
        return;
      }
      var answered = false;
      var hear = function (e) { if (e.data && e.data.playing && e.data.to === tab) answered = true; };
      channel.addEventListener('message', hear);
      channel.postMessage({ ask: tab });
      setTimeout(function () {
        channel.removeEventListener('message', hear);
        holding = !answered;
        resolve(!answered);
      }, 500);
    });
  }

  // Takes the lock; resolves to false when another tab holds it (unless
  // `steal`).
  function lock(steal) {
    if (!navigator.locks) return channel ? askTheOthers(steal) : Promise.resolve(true);
    return new Promise(function (resolve) {
      navigator.locks.request(LOCK, steal ? { steal: true } : { ifAvailable: true }, function (held) {
        if (!held) { resolve(false); return undefined; }
        resolve(true);
        return new Promise(function (release) { releaseLock = release; });
      }).catch(function (e) {
        if (e && e.name === 'AbortError') takenOver();  // stolen by another tab
      });
    });
  }
  function unlock() {
    if (releaseLock) releaseLock();
    releaseLock = null;
    holding = false;
  }

  function takenOver() {
    if (halted) return;
    halted = true;
    releaseLock = null;
    holding = false;
    module.dwHalted = true;
    if (module.dwTakenOver) module.dwTakenOver();
  }

  // Puts the files in the page's file system; `read` as storage holds them,
  // `kept` what pages that went away had not stored yet (stored first).
  function place(read, kept) {
    Object.keys(read).forEach(function (path) { stored[path] = read[path]; });
    var all = {};
    Object.keys(read).forEach(function (path) { all[path] = read[path].bytes; });
    Object.keys(kept.files).forEach(function (path) { all[path] = kept.files[path]; });
    Object.keys(all).forEach(function (path) {
      if (DIRS.indexOf(path.slice(0, path.lastIndexOf('/'))) < 0 || all[path] === null) return;
      FS.writeFile(path, all[path]);
    });
  }

  function load() {
    var kept = unsaved();
    var opened;
    try {
      opened = open();
    } catch (e) {
      opened = Promise.reject(e);
    }
    return opened.then(function (d) {
      db = d;
      return readAll(d);
    }).then(function (read) {
      if (Object.keys(read).length) return read;
      return former().then(function (old) {
        Object.keys(old).forEach(function (path) { kept.files[path] = old[path]; });
        return read;
      });
    }).then(function (read) {
      place(read, kept);
      var why = privateWindow();
      if (why) forgotten(why);
      if (!kept.keys.length && Object.keys(kept.files).length) flush();  // the former saves, stored anew
      // What the pages that went away left is stored before anything else.
      if (kept.keys.length) {
        flush();
        module.dwStoreWhenDone(function () { if (!off) kept.keys.forEach(forgetUnsaved); });
      }
    }).catch(function (e) {
      place({}, kept);
      savingOff(reason(e));
    });
  }

  // ---- the page's life ----

  // pagehide: what is unstored is sent and kept a copy of; the database and
  // the lock are let go (a page in the back/forward cache must hold neither).
  function hide() {
    if (halted) return;
    if (module.dwTakeKeys) module.dwTakeKeys();
    flush();
    keepUnsaved();
    if (db) db.close();
    db = null;
    unlock();
  }

  // pageshow from the back/forward cache: the lock and the database again,
  // unless another tab played meanwhile: then the page starts again.
  function show() {
    if (halted || off) return;
    lock(false).then(function (got) {
      if (!got) { location.reload(); return undefined; }
      return open().then(function (d) {
        var tx = d.transaction('meta', 'readonly'), owner = tx.objectStore('meta').get('owner');
        tx.oncomplete = function () {
          if (owner.result !== tab) { d.close(); unlock(); location.reload(); return; }
          db = d;
          seen = {};
          flush();
        };
      });
    }).catch(function (e) { savingOff(reason(e)); });
  }

  // The program has ended: once its last writes are stored the database and
  // the lock are let go, so that another tab may play at once.
  function finish() {
    if (halted) return;
    flush();
    module.dwStoreWhenDone(function () {
      if (db) db.close();
      db = null;
      unlock();
    });
  }

  return {
    // Before the program runs: the lock (or the question to take the game
    // over, `busy`), then the files.
    start: function (busy) {
      return lock(false).then(function (got) {
        if (got) return load();
        return new Promise(function (resolve) {
          busy(function () { lock(true).then(load).then(resolve); });
        });
      });
    },
    flush: flush,
    whenDone: function (f) { waiting.push(f); settle(); },
    hide: hide,
    show: show,
    finish: finish,
    off: function () { return off; }
  };
}

Module.preRun = (Module.preRun || []).concat(function () {
  if (Module.dwRefusal) return;  // the game does not start (pre.js)
  var storage = dwStorage(Module);
  DW_STORED.forEach(function (place) {
    ENV[place[0]] = place[1];
    FS.mkdirTree(place[1] + '/dorplewander');
  });
  Module.dwStoreFlush = storage.flush;
  Module.dwStoreWhenDone = storage.whenDone;
  Module.dwStoreFinish = storage.finish;
  addEventListener('pagehide', storage.hide);
  addEventListener('pageshow', function (e) { if (e.persisted) storage.show(); });
  addRunDependency('dw-stored');
  storage.start(function (takeOver) {
    if (Module.dwOtherTab) Module.dwOtherTab(takeOver);
  }).then(function () { removeRunDependency('dw-stored'); });
});
