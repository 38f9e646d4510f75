// Runs inside the game's script before it starts (linked with --pre-js): the
// page's side of the game, where the browser differs from the desktop.
//
// Lasting storage: the game's /data folder is kept in the browser's IndexedDB
// (the compiler's IDBFS, one record per file). It is read in before main()
// runs. After each committed write of a store the game calls save(), which
// puts that one file into IndexedDB at once, in a transaction of its own; the
// rest of the folder (start backups, the analytics log, files set aside) is
// copied by a whole-folder pass after start-up and whenever the page is
// hidden or closed. `saved` counts the commits known to be in IndexedDB, and
// `latencies` the milliseconds each took from the commit to IndexedDB's word
// that it holds it (the page's tests and benchmark read both).
//
// A save the browser refuses is told to the player once, in plain words, and
// tried again until it goes through.

var minimartStores = ['/data/progress.db', '/data/ads.db'];

Module.minimartStorage = {
  ready: false,
  wanted: 0,      // commits the game has made
  saved: 0,       // commits whose files IndexedDB holds
  failures: 0,
  lastError: '',
  told: false,    // the player has heard that saving fails
  retryMs: 0,     // the wait before the next try, while saves fail
  latencies: [],  // per save, from the commit to IndexedDB holding it (ms)
  persisted: null,  // whether the browser keeps the site's storage for good (null: not known yet)

  /// Puts the files that `paths` names into IndexedDB now; `then(err)` after.
  put: function (paths, commits, started) {
    var storage = Module.minimartStorage;
    storage.wanted = Math.max(storage.wanted, commits);
    IDBFS.getDB('/data', function (err, db) {
      if (err) return storage.failed(err);
      var tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var files = tx.objectStore(IDBFS.DB_STORE_NAME);
        paths.forEach(function (path) {
          var stat;
          try { stat = FS.stat(path); } catch (e) { return; }  // not made yet
          files.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
        });
      } catch (e) {
        return storage.failed(e);
      }
      tx.oncomplete = function () {
        storage.saved = Math.max(storage.saved, commits);
        storage.latencies.push(performance.now() - started);
        if (storage.latencies.length > 1000) storage.latencies.shift();
        if (storage.retryMs) storage.recovered();
      };
      tx.onerror = function (e) { e.preventDefault(); };
      tx.onabort = function () { storage.failed(tx.error || new Error('the write was abandoned')); };
      // Sent now rather than when the page next goes idle, so that a tab closed
      // straight after still has it.
      if (tx.commit) tx.commit();
    });
  },

  /// After a commit of the store in `path` (the game's write watcher).
  save: function (commits, path) {
    Module.minimartStorage.put([path], commits, performance.now());
  },

  /// The whole folder, as IDBFS copies it; `then(err)` once done.
  syncAll: function (then) {
    var storage = Module.minimartStorage;
    FS.syncfs(false, function (err) {
      if (err) storage.failed(err);
      if (then) then(err);
    });
  },

  /// Before the page is hidden or closed: the game's waiting writes go in,
  /// then every file of the folder.
  flush: function () {
    var storage = Module.minimartStorage;
    if (!storage.ready) return;
    if (Module._minimart_flush) Module._minimart_flush();
    storage.put(minimartStores, storage.wanted, performance.now());
    storage.syncAll();
  },

  failed: function (err) {
    var storage = Module.minimartStorage;
    storage.failures++;
    storage.lastError = String(err && (err.message || err.name) || err);
    console.warn('minimart: progress not saved to browser storage: ' + storage.lastError);
    if (!storage.told) {
      storage.told = true;
      minimartToast('Your progress could not be saved in this browser (' + storage.lastError +
                    '). The game keeps trying; closing the page now may lose the latest changes.');
    }
    if (storage.retryTimer) return;
    storage.retryMs = Math.min(30000, Math.max(1000, storage.retryMs * 2));
    storage.retryTimer = setTimeout(function () {
      storage.retryTimer = 0;
      storage.put(minimartStores, storage.wanted, performance.now());
      storage.syncAll();
    }, storage.retryMs);
  },

  recovered: function () {
    var storage = Module.minimartStorage;
    storage.retryMs = 0;
    if (storage.told) minimartToast('Your progress is being saved again.');
  },
};

Module.minimartFail = Module.minimartFail || function (message) {
  console.error('minimart: ' + message);
};

// --- a short message over the game -------------------------------------------

function minimartToast(text) {
  if (typeof document === 'undefined') return;
  var toast = document.getElementById('toast');
  if (!toast) return;
  toast.textContent = text;
  toast.hidden = false;
  clearTimeout(minimartToast.timer);
  minimartToast.timer = setTimeout(function () { toast.hidden = true; }, 8000);
}

// --- files in and out ----------------------------------------------------------

/// Offers the file at `path` (in the game's file system) as a download named `name`.
function minimartDownload(path, name) {
  var blob = new Blob([FS.readFile(path)], { type: 'application/octet-stream' });
  var link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
}

function minimartDay() {
  var d = new Date();
  var two = function (n) { return (n < 10 ? '0' : '') + n; };
  return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate());
}

/// The pause menu's export: the game writes a checked copy, the page offers it.
Module.minimartExport = function (path) {
  minimartDownload(path, 'minimart-progress-' + minimartDay() + '.db');
  FS.unlink(path);
};

/// The pause menu's import: the player picks a file; the game checks it as
/// `minimart prefs restore` does and, when it is sound, the page starts again on it.
Module.minimartImport = function () {
  var input = document.createElement('input');
  input.type = 'file';
  input.accept = '.db,application/octet-stream';
  input.addEventListener('change', function () {
    var file = input.files && input.files[0];
    if (!file) return;
    file.arrayBuffer().then(function (bytes) {
      var path = '/tmp/minimart-import.db';
      FS.writeFile(path, new Uint8Array(bytes));
      var why = Module.ccall('minimart_import', 'string', ['string'], [path]);
      try { FS.unlink(path); } catch (e) {}
      if (why) {
        minimartToast('That file was not loaded: ' + why);
        return;
      }
      minimartToast('Progress loaded from ' + file.name + '. Starting again…');
      Module.minimartStorage.syncAll(function () { location.reload(); });
    });
  });
  input.click();
};

// --- a damaged progress file -----------------------------------------------------

/// When the game cannot open its stored progress: the reason, and what the
/// player can do about it here, as buttons.
Module.minimartDamaged = function (message) {
  var note = document.getElementById('note');
  if (!note) return Module.minimartFail(message);
  var info = JSON.parse(Module.ccall('minimart_damage', 'string', [], []));
  note.className = 'failed';
  note.textContent = '';
  // The store's message ends with advice for the command line; here the
  // buttons below are the advice, so only its first sentence is shown.
  var first = message.split(/\.\s/)[0].replace(/\.$/, '') + '.';
  var named = info.file.split('/').pop() === 'progress.db' ? 'The progress kept in this browser'
                                                            : 'The game\'s settings kept in this browser';
  var text = document.createElement('p');
  text.textContent = first.replace(/'[^']*'/, named) + ' Nothing has been changed yet. What would you like to do?';
  note.appendChild(text);
  var buttons = document.createElement('div');
  buttons.className = 'choices';
  note.appendChild(buttons);
  var button = function (id, label, act) {
    var b = document.createElement('button');
    b.id = id;
    b.textContent = label;
    b.addEventListener('click', act);
    buttons.appendChild(b);
  };
  var startAgain = function (why) {
    if (why) {
      text.textContent = why;
      return;
    }
    note.textContent = 'Loading the market…';
    note.className = '';
    Module.minimartStorage.syncAll(function () {
      if (Module._minimart_start()) note.textContent = '';
    });
  };
  if (info.backup) {
    button('restore-backup', 'Restore the copy from ' + minimartWhen(info.backup.file) +
           ' (money ' + info.backup.money + ')', function () {
      startAgain(Module.ccall('minimart_restore_backup', 'string', ['string'], [info.backup.path]));
    });
  }
  button('download-damaged', 'Download the damaged file', function () {
    minimartDownload(info.file, 'minimart-damaged-' + info.file.split('/').pop());
  });
  button('start-afresh', 'Start afresh (the damaged file is kept aside)', function () {
    startAgain(Module.ccall('minimart_set_aside', 'string', [], []));
  });
};

/// "progress-000003-20261231-234501.db" -> the local date and time it names.
function minimartWhen(name) {
  var m = /(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)/.exec(name);
  if (!m) return name;
  var d = new Date(Date.UTC(+m[1], m[2] - 1, +m[3], +m[4], +m[5], +m[6]));
  return d.toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}

// --- the page around the game: sound, screen, lifecycle ---------------------------

Module.minimartPage = {
  scene: -1,          // the scene shown, as the game last said
  fullscreenAsked: false,
  wakeLock: null,     // held while the store is shown and the page visible
  wakeLockError: '',
  hiddenInStore: false,
};

/// The browser lets sound start only from a finished tap, click or key (not
/// from the finger touching down); the first such one resumes the game's
/// audio, and the listeners stay until the audio really runs.
var minimartSoundEvents = ['touchend', 'pointerup', 'click', 'keydown'];
function minimartResumeSound() {
  var ctx = Module.SDL2 && Module.SDL2.audioContext;
  if (!ctx) return;  // the game has not opened its sound yet
  if (ctx.state === 'running') return minimartListenForSound(false);
  if (!ctx.minimartWatched) {
    ctx.minimartWatched = true;
    // A phone may suspend the sound again (a call, the app switcher).
    ctx.addEventListener('statechange', function () {
      minimartListenForSound(ctx.state !== 'running');
    });
  }
  ctx.resume().then(function () {
    if (ctx.state === 'running') minimartListenForSound(false);
  }, function () {});
}
function minimartListenForSound(on) {
  minimartSoundEvents.forEach(function (type) {
    if (on) document.addEventListener(type, minimartResumeSound, true);
    else document.removeEventListener(type, minimartResumeSound, true);
  });
}

function minimartWantWakeLock() {
  var page = Module.minimartPage;
  var want = page.scene === 2 && document.visibilityState === 'visible';
  if (!want || page.wakeLock || page.wakeLockAsking || !navigator.wakeLock) return;
  page.wakeLockAsking = true;
  navigator.wakeLock.request('screen').then(function (lock) {
    page.wakeLockAsking = false;
    page.wakeLock = lock;
    page.wakeLockError = '';
    lock.addEventListener('release', function () {
      if (page.wakeLock === lock) page.wakeLock = null;
    });
    if (page.scene !== 2) minimartDropWakeLock();
  }, function (e) {
    page.wakeLockAsking = false;
    page.wakeLockError = String(e && e.name || e);
  });
}
function minimartDropWakeLock() {
  var page = Module.minimartPage;
  if (page.wakeLock) page.wakeLock.release().catch(function () {});
  page.wakeLock = null;
}

/// Called by the game when another scene shows.
Module.minimartSceneShown = function (scene) {
  Module.minimartPage.scene = scene;
  if (scene === 2) minimartWantWakeLock();
  else minimartDropWakeLock();
};

/// A phone player's first tap in the store takes the game to the whole screen,
/// where the browser allows it (a desktop's mouse does not).
function minimartFirstTapInStore(e) {
  var page = Module.minimartPage;
  if (page.fullscreenAsked || page.scene !== 2 || e.pointerType !== 'touch') return;
  if (!window.matchMedia || !window.matchMedia('(pointer: coarse)').matches) return;  // a touch laptop
  page.fullscreenAsked = true;
  var root = document.documentElement;
  if (!document.fullscreenEnabled || document.fullscreenElement || !root.requestFullscreen) return;
  root.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
}

if (typeof document !== 'undefined') {
  minimartListenForSound(true);
  document.addEventListener('pointerup', minimartFirstTapInStore, true);
  document.addEventListener('visibilitychange', function () {
    var page = Module.minimartPage;
    if (document.visibilityState === 'hidden') {
      Module.minimartStorage.flush();
      if (page.scene === 2) page.hiddenInStore = true;
    } else {
      // Back from the background: the store waits behind the pause menu.
      if (page.hiddenInStore && Module._minimart_pause) Module._minimart_pause();
      page.hiddenInStore = false;
      minimartWantWakeLock();
    }
  });
  window.addEventListener('pagehide', function () { Module.minimartStorage.flush(); });
}

// --- start-up ---------------------------------------------------------------------

// One page at a time plays from this site's storage: the page holds the
// browser's lock named "minimart-data" (Web Locks) for as long as it lives,
// the way the desktop game holds its data folder's lock file. A second page
// is told why it does not start instead of overwriting the first one's saves.
function minimartTakeLock(then) {
  if (typeof navigator === 'undefined' || !navigator.locks) return then();
  navigator.locks.request('minimart-data', { ifAvailable: true }, function (lock) {
    if (!lock) {
      Module.minimartFail('The game is already open in another tab or window of this browser. ' +
                          'Close that one, then reload this page.');
      return undefined;
    }
    then();
    return new Promise(function () {});  // held until the page goes
  });
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var storage = Module.minimartStorage;
  // Without this the browser may drop the site's storage when the disk runs
  // low; it grants or refuses it without asking the player, and either way
  // the game plays. The pause menu says which.
  if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (granted) {
      storage.persisted = !!granted;
    }, function () { storage.persisted = false; });
  }
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('minimart-progress');
  minimartTakeLock(function () {
    FS.syncfs(true, function (err) {
      if (err) {
        // The game still runs; its progress lasts only as long as the page.
        console.warn('minimart: browser storage unavailable, progress will not last: ' + err);
        storage.lastError = String(err);
      }
      storage.ready = true;
      removeRunDependency('minimart-progress');
    });
  });
});
// The start-up backup and the other files the game made while opening.
Module.postRun = Module.postRun || [];
Module.postRun.push(function () { Module.minimartStorage.syncAll(); });
