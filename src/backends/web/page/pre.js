// Runs inside the program's JavaScript before it starts: the data folder on IndexedDB read back
// into memory first, the CARDWRIGHT_* settings from the page's address, and the sound unlocked
// by the first touch, as browsers require.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];

  Module.preRun.push(function () {
    params.forEach(function (value, key) {
      if (/^CARDWRIGHT_[A-Z0-9_]+$/.test(key)) ENV[key] = value;
    });
    FS.mkdir('/data');
    FS.mkdir('/cache');
    Module.cwStorage = { loaded: false };
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      console.warn('storage: cannot mount IndexedDB: ' + e);
      return;
    }
    // The game's early start-up reads the stores, so it waits for them. A browser that never
    // answers (some private modes) is given a few seconds, then the game plays unsaved.
    addRunDependency('cw-storage');
    var answered = false;
    var loaded = function (error) {
      if (answered) return;
      answered = true;
      if (error) {
        console.warn('storage: cannot read IndexedDB: ' + error);
      } else {
        Module.cwStorage.loaded = true;
      }
      removeRunDependency('cw-storage');
    };
    try {
      if (typeof indexedDB === 'undefined' || indexedDB === null) throw 'no IndexedDB';
      FS.syncfs(true, loaded);
    } catch (e) {
      loaded(e);
    }
    setTimeout(function () { loaded('no answer'); }, 5000);
  });

  // The audio device opens inside the first touch or key (once the game runs), since browsers
  // start sound only from one; a context that is still suspended is resumed there too.
  var unlockEvents = ['touchend', 'pointerup', 'mousedown', 'keydown'];
  var unlock = function () {
    if (!Module._cw_open_audio || !Module._cw_open_audio()) return;
    var sdl = Module.SDL2;
    var context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
    unlockEvents.forEach(function (name) {
      document.removeEventListener(name, unlock, true);
    });
  };
  unlockEvents.forEach(function (name) {
    document.addEventListener(name, unlock, true);
  });
})();
