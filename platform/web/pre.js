// pre.js: the page's start-up inside the program's module: the options from
// the query string, and the journal and settings directories kept in the
// browser's storage (IndexedDB), read before the game starts and written
// back as it plays.

// The command line from the query: "?seed=7&ai=grumjugs" is
// "--seed=7 --ai=grumjugs", a name without a value a flag ("?square-pixels").
// dorples=N and grumjugs=N with N a number are the sides' allocation points
// (the desktop's two numbers); any other value names the side's player.
function dwQueryArguments(search) {
  var args = [], points = [];
  new URLSearchParams(search).forEach(function (value, name) {
    if ((name === 'dorples' || name === 'grumjugs') && /^[0-9]+$/.test(value))
      points[name === 'dorples' ? 0 : 1] = value;
    else
      args.push(value === '' ? '--' + name : '--' + name + '=' + value);
  });
  points.forEach(function (n) { if (n !== undefined) args.push(n); });
  return args;
}

Module.arguments = dwQueryArguments(location.search);

// The game's own directories, kept in the browser's storage: the journals
// ($XDG_STATE_HOME/dorplewander) and the settings ($XDG_CONFIG_HOME/dorplewander).
var DW_STORED = [['XDG_STATE_HOME', '/state'], ['XDG_CONFIG_HOME', '/config']];

Module.preRun = (Module.preRun || []).concat(function () {
  DW_STORED.forEach(function (place) {
    ENV[place[0]] = place[1];
    FS.mkdirTree(place[1] + '/dorplewander');
    FS.mount(IDBFS, {}, place[1] + '/dorplewander');
  });
  addRunDependency('dw-stored');
  FS.syncfs(true, function (error) {
    if (error) console.warn('dorplewander: the saved games and settings cannot be read: ' + error);
    removeRunDependency('dw-stored');
  });
});

// Writes both back to the browser's storage: every second while the page is
// shown, when it is hidden or closed, and when the game ends (the journal's
// own syncs write it there too). One write at a time; a request during one
// runs after it.
var dwSyncing = false, dwSyncAgain = false, dwSyncTimer = null;
function dwSync() {
  if (!Module.calledRun) return;
  if (dwSyncing) { dwSyncAgain = true; return; }
  dwSyncing = true;
  FS.syncfs(false, function (error) {
    dwSyncing = false;
    if (error) console.warn('dorplewander: the game and settings cannot be saved: ' + error);
    if (dwSyncAgain) { dwSyncAgain = false; dwSync(); }
  });
}
function dwSyncWhileShown() {
  if (document.hidden) {
    clearInterval(dwSyncTimer);
    dwSyncTimer = null;
    dwSync();
  } else if (dwSyncTimer === null) {
    dwSyncTimer = setInterval(dwSync, 1000);
  }
}
Module.dwSync = dwSync;
Module.postRun = (Module.postRun || []).concat(function () {
  document.addEventListener('visibilitychange', dwSyncWhileShown);
  addEventListener('pagehide', dwSync);
  dwSyncWhileShown();
});
