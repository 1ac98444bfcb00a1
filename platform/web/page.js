// The page's side of the game, run before the game starts: the arguments
// from the page's address, the files (content and font are packaged, the
// player's data lives in the browser's storage), the log, and sound.
//
//   ragbox.html?scene=Game&seed=7&frames=150&input=scripts/drag_throw.json
//
// "input" names an input script (the headless runner's format) next to the
// page; it plays in the window, one 0.02 s step per frame.

var DATA_DIR = '/data';

Module.arguments = Module.arguments || [];
Module.preRun = Module.preRun || [];

(function () {
  var query = new URLSearchParams(window.location.search);
  ['scene', 'seed', 'frames'].forEach(function (name) {
    if (query.has(name)) Module.arguments.push('--' + name, query.get(name));
  });
  Module.arguments.push('--data-dir', DATA_DIR);
  var input = query.get('input');
  if (input) Module.arguments.push('--input', '/input.json');

  // The game's log lines keep their level in the console, so errors show as errors.
  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) {
    if (line.startsWith('[error]')) console.error(line);
    else if (line.startsWith('[warning]')) console.warn(line);
    else console.log(line);
  };

  Module.preRun.push(function () {
    ENV.RAGBOX_CONTENT_DIR = '/content';
    if (input) {
      addRunDependency('ragbox-input');
      fetch(input).then(function (r) {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.text();
      }).then(function (text) {
        FS.writeFile('/input.json', text);
      }).catch(function (e) {
        console.error('[error] input script ' + input + ': ' + e);
      }).finally(function () { removeRunDependency('ragbox-input'); });
    }
    mountPlayerData();
  });

  // The data folder is kept in IndexedDB. The game writes a save to a
  // temporary file and renames it into place; each rename, removal or
  // closed write in the folder schedules one sync, and a sync is a single
  // IndexedDB transaction, so a reload mid-save keeps the previous save
  // whole. Syncs never overlap: a change during one runs another after it.
  function mountPlayerData() {
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency('ragbox-data');
    FS.syncfs(true, function (err) {
      if (err) console.warn('[warning] browser storage could not be read; starting fresh: ' + err);
      watchPlayerData();
      removeRunDependency('ragbox-data');
    });
  }

  var syncing = false, again = false, scheduled = false;
  function persist() {
    scheduled = false;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('[error] saving to browser storage failed: ' + err);
      if (again) { again = false; persist(); }
    });
  }
  function persistSoon() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(persist, 0);
  }
  Module.ragboxStorageIdle = function () { return !syncing && !scheduled; };

  function inData(path) {
    return typeof path === 'string' && (path === DATA_DIR || path.startsWith(DATA_DIR + '/'));
  }
  // A finished recording is written into place with a rename; a page's
  // storage is out of the player's reach, so it is offered as a download too.
  function isRecording(path) {
    return typeof path === 'string' && path.startsWith(DATA_DIR + '/recordings/') && path.endsWith('.json');
  }
  function offerDownload(path) {
    try {
      var url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'application/json' }));
      var link = document.createElement('a');
      link.href = url;
      link.download = path.split('/').pop();
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    } catch (e) {
      console.warn('[warning] the recording could not be offered as a download: ' + e);
    }
  }

  function watchPlayerData() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.rename = function (from, to) {
      var r = rename.apply(this, arguments);
      if (inData(from) || inData(to)) persistSoon();
      if (isRecording(to)) offerDownload(to);
      return r;
    };
    FS.unlink = function (path) {
      var r = unlink.apply(this, arguments);
      if (inData(path)) persistSoon();
      return r;
    };
    FS.close = function (stream) {
      var written = stream && (stream.flags & 3) !== 0 && inData(stream.path);
      var r = close.apply(this, arguments);
      if (written) persistSoon();
      return r;
    };
  }

  // Browsers keep sound off until the player touches the page; the sound
  // device resumes its audio context on the first touch, click or key.
  function resumeSound() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, { capture: true, passive: true });
  });

  Module.onRuntimeInitialized = function () { Module.setStatus(''); };
})();
