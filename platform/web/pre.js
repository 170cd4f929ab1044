// pre.js: the page's start-up inside the program's module: the options from
// the query string, and the journal directory kept in the browser's storage
// (IndexedDB), read before the game starts and written back as it plays.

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

// $XDG_STATE_HOME/dorplewander, where the game keeps its journals.
var DW_STATE_HOME = '/state';
var DW_JOURNALS = DW_STATE_HOME + '/dorplewander';

Module.preRun = (Module.preRun || []).concat(function () {
  ENV.XDG_STATE_HOME = DW_STATE_HOME;
  FS.mkdirTree(DW_JOURNALS);
  FS.mount(IDBFS, {}, DW_JOURNALS);
  addRunDependency('dw-journals');
  FS.syncfs(true, function (error) {
    if (error) console.warn('dorplewander: the saved games cannot be read: ' + error);
    removeRunDependency('dw-journals');
  });
});

// Writes the journals back to the browser's storage: every second while the
// page is shown, when it is hidden or closed, and when the game ends. One
// write at a time; a request during one runs after it.
var dwSyncing = false, dwSyncAgain = false, dwSyncTimer = null;
function dwSync() {
  if (!Module.calledRun) return;
  if (dwSyncing) { dwSyncAgain = true; return; }
  dwSyncing = true;
  FS.syncfs(false, function (error) {
    dwSyncing = false;
    if (error) console.warn('dorplewander: the game cannot be saved: ' + error);
    if (dwSyncAgain) { dwSyncAgain = false; dwSync(); }
    else if (Module.dwSynced) Module.dwSynced();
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
