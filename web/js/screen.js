// The game's place on the page. The game's window is measured in points, the page's CSS pixels:
// the visible area at launch. The canvas's backing store is at device pixels, and the view is
// fitted into whatever area is visible now (rotation, the address bar, a resized window), keeping
// its aspect ratio with bars around it, never stretched. A touch device held upright gets a prompt
// to turn it, and the game is away from the screen meanwhile.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.screen = (function () {
  let view = null; // the game's window in points, fixed at launch
  let layout = null; // the last fit
  let portrait = false;
  const watchers = []; // called with true when the prompt shows, false when it goes
  let ratioQuery = null;

  const el = (id) => document.getElementById(id);
  const ratio = () => window.devicePixelRatio || 1;

  // The area the player sees now, in CSS pixels: the visual viewport where there is one (it
  // leaves out an address bar or a keyboard over the page), else the window.
  function visibleArea() {
    const v = window.visualViewport;
    const w = v ? v.width : window.innerWidth;
    const h = v ? v.height : window.innerHeight;
    return { left: v ? v.offsetLeft : 0, top: v ? v.offsetTop : 0, width: w, height: h };
  }

  // A phone or tablet: the main pointer is a finger. A laptop with a touch screen is not one.
  const touchDevice = () => window.matchMedia('(pointer: coarse)').matches;
  const upright = (a) => a.height > a.width;

  // Where `viewSize` (points) goes in `area` (CSS pixels) at `pixelRatio`: the largest copy of
  // its shape that fits, centred, with the backing store in whole device pixels and the edges on
  // device pixels, so the picture is neither stretched nor blurred by a half-pixel offset.
  function fit(viewSize, area, pixelRatio) {
    const r = pixelRatio > 0 ? pixelRatio : 1;
    const s = Math.max(0, Math.min(area.width / viewSize.width, area.height / viewSize.height));
    const pixelWidth = Math.max(1, Math.floor(viewSize.width * s * r + 1e-6));
    const pixelHeight = Math.max(1, Math.floor(viewSize.height * s * r + 1e-6));
    const cssWidth = pixelWidth / r, cssHeight = pixelHeight / r;
    const left = (area.left || 0) + Math.round(((area.width - cssWidth) / 2) * r) / r;
    const top = (area.top || 0) + Math.round(((area.height - cssHeight) / 2) * r) / r;
    return { left, top, cssWidth, cssHeight, pixelWidth, pixelHeight,
             pixelsPerPoint: pixelWidth / viewSize.width };
  }

  // Pixels per point of the drawing: 2 once a design pixel covers more than 1.25 device pixels,
  // else 1; always the picture set the loader fetched, as the other set is not on the page.
  function contentScale() {
    const loader = GelarionWeb.loader;
    if (loader) return loader.set() === '2x' ? 2 : 1;
    return ratio() > 1.25 ? 2 : 1;
  }

  // The game's window in points, read once at launch; the canvas is fitted to it at once.
  function launchSize() {
    if (!view) {
      const a = visibleArea();
      view = { width: Math.max(1, Math.round(a.width)), height: Math.max(1, Math.round(a.height)) };
      refit();
    }
    return [view.width, view.height];
  }

  function place(node, f) {
    node.style.left = `${f.left}px`;
    node.style.top = `${f.top}px`;
    node.style.width = `${f.cssWidth}px`;
    node.style.height = `${f.cssHeight}px`;
  }

  function showPrompt(shown) {
    if (shown === portrait) return;
    portrait = shown;
    el('turn').hidden = !shown;
    for (const w of watchers) w(shown);
  }

  // Fits the view to what is visible now; on a touch device held upright, shows the prompt.
  function refit() {
    const a = visibleArea();
    showPrompt(touchDevice() && upright(a));
    if (!view) return;
    const f = fit(view, a, ratio());
    const canvas = el('game');
    const resized = canvas.width !== f.pixelWidth || canvas.height !== f.pixelHeight;
    if (canvas.width !== f.pixelWidth) canvas.width = f.pixelWidth;
    if (canvas.height !== f.pixelHeight) canvas.height = f.pixelHeight;
    // A resized canvas is cleared: a game asleep on a still screen draws it again.
    if (resized && GelarionWeb.renderer) GelarionWeb.renderer.wakeGame();
    place(el('stage'), f);
    // The overlays are laid out for a 768-unit-high view.
    el('stage').style.setProperty('--u', `${f.cssHeight / 768}px`);
    layout = f;
  }

  // A point of the page (client CSS pixels) in the game's view: points, origin top-left. The
  // bars map outside the view.
  function toView(clientX, clientY) {
    const r = el('game').getBoundingClientRect();
    if (!view || r.width <= 0 || r.height <= 0) return { x: 0, y: 0 };
    return { x: (clientX - r.left) * (view.width / r.width),
             y: (clientY - r.top) * (view.height / r.height) };
  }

  // A new pixel ratio (the window moved to another screen, or the page was zoomed) refits too;
  // a resolution query fires once per change, so it is renewed each time.
  function watchRatio() {
    if (ratioQuery) ratioQuery.removeEventListener('change', onRatio);
    ratioQuery = window.matchMedia(`(resolution: ${ratio()}dppx)`);
    ratioQuery.addEventListener('change', onRatio);
  }
  function onRatio() {
    watchRatio();
    refit();
  }

  // The prompt's backdrop is the game's own title picture, read from the pack.
  function dressPrompt() {
    try {
      const set = contentScale() === 2 ? '2x/' : '';
      // The title's sky, in whichever version this screen's device class was given.
      const name = ['BG_Splash_ipad.jpg', 'i_BG_Splash_hd.jpg'].find((n) => FS.analyzePath(`/assets/${set}${n}`).exists);
      const bytes = FS.readFile(`/assets/${set}${name}`);
      const url = URL.createObjectURL(new Blob([bytes], { type: 'image/jpeg' }));
      el('turn').style.backgroundImage = `url("${url}")`;
    } catch (e) {
      // The prompt's colours stand on their own.
    }
  }

  function setUp() {
    dressPrompt();
    window.addEventListener('resize', refit);
    window.addEventListener('orientationchange', refit);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', refit);
      window.visualViewport.addEventListener('scroll', refit);
    }
    if (screen.orientation) screen.orientation.addEventListener('change', refit);
    watchRatio();
    el('turn').addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
    refit();
  }

  // For tests: the view in points and where it is drawn now.
  function state() {
    return { view: view ? Object.assign({}, view) : null, layout: layout ? Object.assign({}, layout) : null,
             contentScale: contentScale(), portrait };
  }

  return { setUp, fit, launchSize, contentScale, refit, toView, state,
           pixelsPerPoint: () => (layout ? layout.pixelsPerPoint : ratio()),
           portrait: () => portrait, onPrompt: (fn) => watchers.push(fn) };
})();
