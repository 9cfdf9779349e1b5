// The page around the game: loading status, the game's font loaded before the game starts, the
// page hidden or a touch device held upright as the pause (it comes back paused, waiting for
// Continue), the back button and the keys as the pause too, a clear message when
// the game cannot run, and the read-only functions tests use (trace lines, device class, stored
// keys, scene dump, node boxes).
var GelarionWeb = GelarionWeb || {};
var Module = typeof Module !== 'undefined' ? Module : {};

GelarionWeb.page = (function () {
  const kMaxTraceLines = 20000;
  const kGameFont = '/assets/fonts/LobsterTwo-Bold.otf';
  const trace = [];
  let failure = null;

  function status(text) {
    const s = document.getElementById('status');
    s.textContent = text;
    s.hidden = text === '';
  }

  function addTrace(line) {
    if (trace.length === kMaxTraceLines) trace.shift();
    trace.push(line);
  }

  function fail(why) {
    if (failure !== null) return;
    failure = why;
    document.getElementById('loading').hidden = true;
    status(`The game stopped: ${why}`);
    console.error(`Gelarion stopped: ${why}`);
  }

  // Whatever escapes a handler stops the game with its reason on the page, said once on the
  // console as our own error, never as an uncaught one.
  window.addEventListener('error', (e) => {
    e.preventDefault();
    fail(e.message || String(e.error));
  });
  window.addEventListener('unhandledrejection', (e) => {
    e.preventDefault();
    const r = e.reason;
    fail(r && r.message ? r.message : String(r));
  });

  const lines = (ptr) => UTF8ToString(ptr).split('\n').filter((l) => l !== '');

  // Each answers with a copy; none can be replaced by a script on the page.
  const expose = (name, fn) => Object.defineProperty(window, name, { value: fn, writable: false,
                                                                      configurable: false });
  expose('gelarionTrace', () => trace.slice());
  expose('gelarionFailure', () => failure);
  expose('gelarionDeviceClass', () => Module._gelarion_device_class());
  expose('gelarionStore', () => {
    const out = {};
    for (const l of lines(Module._gelarion_store_text())) {
      const at = l.indexOf('=');
      const v = l.slice(at + 1);
      out[l.slice(0, at)] = v === 'true' ? true : v === 'false' ? false : Number(v);
    }
    return out;
  });
  expose('gelarionDump', () => lines(Module._gelarion_dump_text()));
  // The whole 1/60 s frames the game has run, drawn or not: tests wait on these, not on time.
  // Zero until the game has started (the program may be loaded without running).
  expose('gelarionFrame', () => (started ? Module._gelarion_frame() : 0));
  // The current session's replay, for `gelarion --replay` (README: Reporting a bug).
  const replay = () => (Module._gelarion_replay_text ? UTF8ToString(Module._gelarion_replay_text())
                                                      : '');
  expose('gelarionReplay', replay);
  // The session's replay stays in local storage (outside the store's "gelarion." names):
  // written whenever the page is hidden or left, and every few seconds while it plays. The one
  // found at the start, the last session's, is kept aside first, so a session that broke is not
  // overwritten by the next.
  const kReplayItem = 'gelarion-replay';
  const kLastReplayItem = 'gelarion-replay-last';
  // Only while this tab plays: once it hands the game over, the other tab keeps the replay.
  let recording = false;
  const keepReplay = () => {
    if (!recording) return;
    const text = replay();
    if (text !== '') GelarionWeb.storage.setItem(kReplayItem, text);
  };
  // name -> [minX, minY, maxX, maxY] in the scene's points, for every named node.
  expose('gelarionBoxes', () => {
    const out = {};
    for (const l of lines(Module._gelarion_boxes_text())) {
      const [name, ...box] = l.split(' ');
      out[name] = box.map(Number);
    }
    return out;
  });
  expose('gelarionScreen', () => GelarionWeb.screen.state());
  expose('gelarionRenderer', () => GelarionWeb.renderer.stats());
  expose('gelarionOverlays', () => GelarionWeb.overlays.state());
  expose('gelarionAudio', () => GelarionWeb.audio.state());
  expose('gelarionPaused', () => started && Module._gelarion_is_paused() === 1);

  // The program's own output: standard output is trace, standard error a warning.
  Module.print = (text) => addTrace(`stdout ${text}`);
  Module.printErr = (text) => console.warn(text);
  Module.onAbort = (what) => fail(String(what));
  // The game is away from the screen while the page is hidden or the turn prompt is up, and
  // back when neither holds.
  let started = false, launched = false, away = false;
  function updateAway() {
    const now = document.visibilityState === 'hidden' || GelarionWeb.screen.portrait();
    if (!launched || now === away) return;
    away = now;
    Module._gelarion_visibility(away ? 1 : 0);
  }

  // The back button pauses the game instead of leaving it mid-day: the page keeps one history
  // entry of its own above the one it was opened at, put back each time play goes on. Back
  // while paused leaves the page, as a player expects.
  const kPauseEntry = 'gelarion-pause';
  function keepPauseEntry() {
    if (!history.state || history.state.gelarion !== kPauseEntry)
      history.pushState({ gelarion: kPauseEntry }, '');
  }
  window.addEventListener('popstate', () => {
    if (started) Module._gelarion_pause();
  });
  function paused(now) {
    if (!now) keepPauseEntry();
  }
  // Escape or P pauses, Escape, Space or Enter on the pause card is Continue (after the message
  // dialog, which takes Enter and Escape first: js/overlays.js).
  const kKeys = { Escape: 0, KeyP: 1, Space: 2, Enter: 3, NumpadEnter: 3 };
  window.addEventListener('keydown', (e) => {
    if (!started || e.repeat || !(e.code in kKeys) || e.defaultPrevented) return;
    if (!document.getElementById('elsewhere').hidden) return;
    if (Module._gelarion_key(kKeys[e.code]) === 1) e.preventDefault();
  });

  Module.onRuntimeInitialized = () => {
    GelarionWeb.overlays.setUp();
    GelarionWeb.input.setUp();
    GelarionWeb.screen.setUp();
    document.addEventListener('visibilitychange', () => {
      updateAway();
      if (document.visibilityState === 'hidden') keepReplay();
    });
    window.addEventListener('pagehide', keepReplay);
    // Starts once the font is ready, this tab may play and the saves are restored; a phone
    // held upright waits until it is turned, so the game's window is the landscape view.
    let fontsReady = false, claimed = false, restored = false;
    const start = () => {
      if (started || !fontsReady || !claimed || !restored || GelarionWeb.screen.portrait()) return;
      started = true;
      // The view is fixed now; the backgrounds of its device class come first if not here yet.
      GelarionWeb.loader.forView(GelarionWeb.screen.launchSize()).then(launch);
    };
    const launch = () => {
      launched = true;
      try {
        try {
          const last = window.localStorage.getItem(kReplayItem);
          if (last !== null) GelarionWeb.storage.setItem(kLastReplayItem, last);
        } catch (e) { /* no storage: nothing kept */ }
        Module.callMain([]);
        keepPauseEntry();
        // Tests only: a script run before the page's own sets this to run that many frames per
        // animation frame, so a day plays in seconds. Nothing on the page sets it.
        const fixed = window.gelarionTestFixedFrames;
        if (Number.isInteger(fixed) && fixed > 0) Module._gelarion_set_fixed_frames(fixed);
        recording = true;
        setInterval(keepReplay, 5000);
        if (failure === null) GelarionWeb.loader.begin();
      } catch (e) {
        fail(e && e.message ? e.message : String(e));
      }
      updateAway();
    };
    GelarionWeb.screen.onPrompt(() => (started ? updateAway() : start()));
    const stopped = () => {
      recording = false;
      Module._gelarion_stop();
      GelarionWeb.audio.pauseMusic();
      GelarionWeb.audio.stopEffects();
    };
    // Labels need the font before the first frame; without it they would show late.
    const ready = GelarionWeb.fonts.add(kGameFont, 'Lobster Two').catch(() => {})
      .then(() => { fontsReady = true; });
    GelarionWeb.tabs.claim(() => {
      claimed = true;
      // What a killed browser kept only in IndexedDB, back in local storage before the store
      // reads it (js/storage.js).
      GelarionWeb.storage.restore().then(() => { restored = true; }).then(() => ready).then(start);
    }, stopped);
  };

  return { trace: addTrace, fail, status, paused };
})();
