// Runs inside the game's script before it starts (linked with --pre-js).
//
// Lasting storage: the game's /data folder is kept in the browser's IndexedDB.
// It is read in before main() runs; after each committed write the game calls
// save(), which copies the changed files back. One copy runs at a time; writes
// committed meanwhile are taken by one more copy after it. `saved` counts the
// commits known to be in IndexedDB (the page's test reads it).

Module.minimartStorage = {
  ready: false,
  saving: false,
  wanted: 0,     // commits the game has made
  saved: 0,      // commits whose files IndexedDB holds
  failures: 0,
  lastError: '',
  save: function (commits) {
    var storage = Module.minimartStorage;
    storage.wanted = Math.max(storage.wanted, commits);
    if (storage.saving) return;  // the copy running now is followed by another
    storage.saving = true;
    var covering = storage.wanted;
    FS.syncfs(false, function (err) {
      storage.saving = false;
      if (err) {
        storage.failures++;
        storage.lastError = String(err);
        console.warn('minimart: progress not saved to browser storage: ' + err);
      } else {
        storage.saved = Math.max(storage.saved, covering);
      }
      if (storage.wanted > covering && !err) storage.save(storage.wanted);
    });
  },
};

Module.minimartFail = Module.minimartFail || function (message) {
  console.error('minimart: ' + message);
};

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
  // Without this the browser may drop the site's storage when the disk runs
  // low; it grants or refuses it silently (no prompt), and either way the game plays.
  if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist)
    navigator.storage.persist().catch(function () {});
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('minimart-progress');
  minimartTakeLock(function () {
    FS.syncfs(true, function (err) {
      if (err) {
        // The game still runs; its progress lasts only as long as the page.
        console.warn('minimart: browser storage unavailable, progress will not last: ' + err);
        Module.minimartStorage.lastError = String(err);
      }
      Module.minimartStorage.ready = true;
      removeRunDependency('minimart-progress');
    });
  });
});
