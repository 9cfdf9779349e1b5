// The page around the game: loading status, the game's font loaded before the game starts, the
// page hidden or a touch device held upright as background and foreground, a clear message when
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
    failure = why;
    status(`The game stopped: ${why}`);
  }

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

  Module.setStatus = (text) => { if (failure === null) status(text ? 'Loading…' : ''); };
  Module.onAbort = (what) => fail(String(what));
  // The game is away from the screen while the page is hidden or the turn prompt is up, and
  // back when neither holds.
  let started = false, away = false;
  function updateAway() {
    const now = document.visibilityState === 'hidden' || GelarionWeb.screen.portrait();
    if (!started || now === away) return;
    away = now;
    Module._gelarion_visibility(away ? 1 : 0);
  }

  Module.onRuntimeInitialized = () => {
    GelarionWeb.overlays.setUp();
    GelarionWeb.input.setUp();
    GelarionWeb.screen.setUp();
    document.addEventListener('visibilitychange', updateAway);
    const start = () => {
      // A phone held upright starts once it is turned: the game's window is the landscape view.
      if (GelarionWeb.screen.portrait()) return;
      started = true;
      try {
        status('');
        Module.callMain([]);
      } catch (e) {
        fail(e && e.message ? e.message : String(e));
      }
      updateAway();
    };
    let fontsReady = false;
    GelarionWeb.screen.onPrompt(() => (started ? updateAway() : fontsReady && start()));
    const ready = () => {
      fontsReady = true;
      start();
    };
    // Labels need the font before the first frame; without it they would show late.
    GelarionWeb.fonts.add(kGameFont, 'Lobster Two').then(ready, ready);
  };

  return { trace: addTrace, fail, status };
})();
