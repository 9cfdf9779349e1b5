// Touches and the mouse as the game's touches: the first finger only (others are ignored until
// it lifts), the left mouse button as a finger. Points go to the engine in the view's points,
// through the bars around it, origin top-left. Every touch also unlocks the page's sound. Until
// the whole pack is in, a new touch shows the loading bar instead (js/loader.js).
var GelarionWeb = GelarionWeb || {};

GelarionWeb.input = (function () {
  const kBegan = 0, kMoved = 1, kEnded = 2;
  let canvas = null;
  let active = null; // the tracked touch's identifier, 'mouse', or null

  function send(phase, clientX, clientY) {
    const p = GelarionWeb.screen.toView(clientX, clientY);
    Module._gelarion_touch(phase, p.x, p.y);
  }

  function tracked(e) {
    for (const t of e.changedTouches) if (t.identifier === active) return t;
    return null;
  }

  function setUp() {
    canvas = document.getElementById('game');
    const opts = { passive: false };
    canvas.addEventListener('touchstart', (e) => {
      e.preventDefault(); // no mouse events made up from it, no scrolling
      GelarionWeb.audio.unlock();
      if (active !== null || GelarionWeb.loader.holdTouch()) return;
      const t = e.changedTouches[0];
      active = t.identifier;
      send(kBegan, t.clientX, t.clientY);
    }, opts);
    canvas.addEventListener('touchmove', (e) => {
      e.preventDefault();
      const t = tracked(e);
      if (t) send(kMoved, t.clientX, t.clientY);
    }, opts);
    const end = (e) => {
      e.preventDefault();
      GelarionWeb.audio.unlock();
      const t = tracked(e);
      if (!t) return;
      active = null;
      send(kEnded, t.clientX, t.clientY);
    };
    canvas.addEventListener('touchend', end, opts);
    canvas.addEventListener('touchcancel', end, opts);

    canvas.addEventListener('mousedown', (e) => {
      if (e.button !== 0 || active !== null) return;
      GelarionWeb.audio.unlock();
      if (GelarionWeb.loader.holdTouch()) return;
      active = 'mouse';
      send(kBegan, e.clientX, e.clientY);
    });
    window.addEventListener('mousemove', (e) => {
      if (active === 'mouse') send(kMoved, e.clientX, e.clientY);
    });
    window.addEventListener('mouseup', (e) => {
      if (e.button !== 0 || active !== 'mouse') return;
      active = null;
      send(kEnded, e.clientX, e.clientY);
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  return { setUp };
})();
