// pre.js: the page's start-up inside the program's module: the options from
// the query string (the saved games and settings: storage.js).

// The command line from the query: "?seed=7&ai=grumjugs" is
// "--seed=7 --ai=grumjugs", a name without a value a flag ("?square-pixels").
// dorples=N and grumjugs=N with N a number are the sides' allocation points
// (the desktop's two numbers); any other value names the side's player.
// The page's own settings (touch: the on-screen controls; no-offline: no
// service worker) are not the program's.
var DW_PAGE_OPTIONS = ['touch', 'no-offline'];
function dwQueryArguments(search) {
  var args = [], points = [];
  new URLSearchParams(search).forEach(function (value, name) {
    if (DW_PAGE_OPTIONS.indexOf(name) >= 0) return;
    if ((name === 'dorples' || name === 'grumjugs') && /^[0-9]+$/.test(value))
      points[name === 'dorples' ? 0 : 1] = value;
    else
      args.push(value === '' ? '--' + name : '--' + name + '=' + value);
  });
  points.forEach(function (n) { if (n !== undefined) args.push(n); });
  return args;
}

Module.arguments = dwQueryArguments(location.search);

// What a page cannot do is refused before the game starts, in the program's
// own words (it refuses them too: ai/exec_web.cpp, net/netplay_web.cpp),
// instead of after the first screens; --headless would show nothing.
function dwRefusal(search) {
  var q = new URLSearchParams(search), why = '';
  if (q.has('headless')) why = 'the web page always shows the game (--headless is the desktop program\'s)';
  if (q.has('host') || q.has('join')) why = 'the web page cannot play over the network (--host, --join)';
  q.forEach(function (value) {
    if (/^exec:/.test(value)) why = value + ': the web page cannot run outside programs';
  });
  return why;
}
Module.dwRefusal = dwRefusal(location.search);
if (Module.dwRefusal) Module.noInitialRun = true;

// Resumes the program after an Asyncify sleep; its end (ExitStatus) while
// resuming from a browser callback is no error.
Module.dwResume = function (wakeUp) {
  try {
    wakeUp();
  } catch (e) {
    if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
  }
};

// Every sleep of the program (window_web.cpp): `wakeUp` resumes it after
// `ms` milliseconds (-1: when woken). Returns the function that wakes it
// now, which does nothing once the program has woken from this sleep.
Module.dwSleep = function (wakeUp, ms) {
  var timer = null;
  function wake() {
    if (Module.dwAsleep !== wake) return;
    Module.dwAsleep = null;
    clearTimeout(timer);
    Module.dwResume(wakeUp);
  }
  Module.dwAsleep = wake;
  if (ms >= 0) timer = setTimeout(wake, ms);
  return wake;
};

// A page going away (pagehide): the keys it was given and the game has not
// taken yet are taken now, the game run on at once (its pauses skipped, for
// at most 100 ms), so that the journal holds them before it is stored.
Module.dwTakeKeys = function () {
  var end = performance.now() + 100;
  while (Module.dwAsleep && Module._dw_keys_waiting && Module._dw_keys_waiting() && performance.now() < end)
    Module.dwAsleep();
};
