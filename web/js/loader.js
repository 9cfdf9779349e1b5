// The loading screen and the downloads, before the program runs. The page names its files in
// data-files on this script (content-hashed names made by build-site.mjs). First the program
// (game.js, game.wasm) and the main menu's pack, with a progress bar; the game starts on those.
// Then, while the player is on the menu, the sounds and the rest of the pictures. A download
// that fails says what failed and offers a retry that fetches it again.
var Module = typeof Module !== 'undefined' ? Module : {};
var GelarionWeb = GelarionWeb || {};

// Device pixels per design pixel at launch: the game's view is the visible area, the layout
// scales the 1024 x 768 design by the smaller of its factors.
GelarionWeb.designPixelRatio = function () {
  const v = window.visualViewport;
  const w = v ? v.width : window.innerWidth;
  const h = v ? v.height : window.innerHeight;
  return Math.min(w / 1024, h / 768) * (window.devicePixelRatio || 1);
};

GelarionWeb.loader = (function () {
  const files = JSON.parse(document.currentScript.dataset.files);
  // The picture set the page draws, when the build has it: the 2x pictures once a design pixel
  // (the 1x pictures are painted for a 1024 x 768 view) covers more than 1.25 device pixels, on a
  // dense screen or a large window alike.
  const set = GelarionWeb.designPixelRatio() > 1.25 && files.sets['2x'] ? '2x' : '1x';
  const kRoot = '/assets/';

  const el = (id) => document.getElementById(id);
  const failures = []; // { what, again }
  const received = new Map(); // url -> bytes so far
  let shown = 'first'; // what the bar counts: 'first' (until the game starts), 'rest', or null
  let started = false;
  let complete = false;
  const waiting = []; // resolvers of whenFile() and whenComplete()

  const firstDownloads = [files.wasm, files.font, files.sets[set].menu];
  const laterDownloads = [files.sounds, files.sets[set].rest];

  function bar() {
    const list = shown === 'first' ? firstDownloads : laterDownloads;
    let got = 0, total = 0;
    for (const d of list) {
      got += Math.min(received.get(d.url) || 0, d.size);
      total += d.size;
    }
    const fraction = total > 0 ? got / total : 1;
    el('loading-bar').style.width = `${Math.round(fraction * 1000) / 10}%`;
    el('loading').setAttribute('aria-valuenow', String(Math.round(fraction * 100)));
  }

  function showFailures() {
    const box = el('loading-failed');
    if (failures.length === 0) {
      box.hidden = true;
      return;
    }
    box.querySelector('p').textContent = `Could not download ${failures.map((f) => f.what).join(', ')}` +
      ` (${failures[0].why}). Check the connection, then try again.`;
    box.hidden = false;
    el('loading').hidden = false;
  }

  function failed(what, why, again) {
    failures.push({ what, why, again });
    showFailures();
  }

  function retry() {
    const again = failures.splice(0).map((f) => f.again);
    showFailures();
    if (started && !complete) shown = 'rest';
    again.forEach((f) => f());
  }

  // The whole body of `url`, counted into the bar as it arrives; tries again on each retry.
  function download(d, what) {
    return new Promise((resolve) => {
      const attempt = () => {
        received.set(d.url, 0);
        bar();
        fresh.then(() => fetch(d.url)).then((res) => {
          if (!res.ok) throw new Error(`HTTP ${res.status}`);
          if (!res.body) return res.arrayBuffer().then((b) => new Uint8Array(b));
          const reader = res.body.getReader();
          const chunks = [];
          let length = 0;
          const next = () => reader.read().then(({ done, value }) => {
            if (done) return;
            chunks.push(value);
            length += value.length;
            received.set(d.url, length);
            bar();
            return next();
          });
          return next().then(() => {
            const out = new Uint8Array(length);
            let at = 0;
            for (const c of chunks) {
              out.set(c, at);
              at += c.length;
            }
            return out;
          });
        }).then((bytes) => {
          if (bytes.length !== d.size) throw new Error(`${bytes.length} of ${d.size} bytes`);
          resolve(bytes);
        }, (e) => failed(what, e && e.message ? e.message : String(e), attempt));
      };
      attempt();
    });
  }

  function loadScript(url, what) {
    return new Promise((resolve) => {
      const attempt = () => {
        const s = document.createElement('script');
        s.src = url;
        s.onload = resolve;
        s.onerror = () => {
          s.remove();
          failed(what, 'the server did not answer', attempt);
        };
        document.body.appendChild(s);
      };
      attempt();
    });
  }

  // Writes a pack's files into the program's file system (see build-site.mjs for the layout).
  function unpack(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const magic = String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]);
    if (magic !== 'GPK1') throw new Error('a pack of another kind');
    const indexLength = view.getUint32(4, true);
    const index = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + indexLength)));
    let at = 8 + indexLength;
    for (const [name, size] of index) {
      const file = kRoot + name;
      FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
      FS.writeFile(file, bytes.subarray(at, at + size));
      at += size;
    }
    wake();
  }

  function wake() {
    for (const w of waiting.splice(0)) w();
  }

  // A new version that waits in the service worker takes over before this visit fetches
  // anything, and the page starts afresh on it; otherwise the visit goes on at once.
  const fresh = new Promise((go) => {
    const sw = navigator.serviceWorker;
    if (!sw || !sw.controller) {
      go();
      return;
    }
    sw.getRegistration().then((r) => {
      if (!r || !r.waiting) {
        go();
        return;
      }
      let waited = false;
      sw.addEventListener('controllerchange', () => { if (!waited) location.reload(); });
      r.waiting.postMessage('gelarion-take-over');
      // A worker that does not take over in time is not waited for: this visit runs as it is.
      setTimeout(() => {
        waited = true;
        go();
      }, 3000);
    }, () => go());
  });

  const wasm = download(files.wasm, 'the game program');
  const font = download(files.font, "the game's font");
  const menu = download(files.sets[set].menu, "the main menu's pictures");
  // The loading screen's title in the game's font as soon as it is here.
  font.then((bytes) => {
    if (typeof FontFace === 'undefined') return;
    const face = new FontFace('Lobster Two', bytes.slice().buffer);
    document.fonts.add(face);
    face.load().catch(() => {});
  });

  Module.instantiateWasm = (imports, receive) => {
    wasm.then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then((r) => receive(r.instance, r.module),
            (e) => GelarionWeb.page.fail(`the game program cannot run here: ${e.message || e}`));
    return {};
  };
  Module.preRun = (Module.preRun || []).concat([() => {
    Module.addRunDependency('gelarion-menu');
    Promise.all([font, menu]).then(([fontBytes, bytes]) => {
      try {
        const file = kRoot + files.font.name;
        FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
        FS.writeFile(file, fontBytes);
        unpack(bytes);
      } catch (e) {
        GelarionWeb.page.fail(`the main menu's pictures are damaged: ${e.message || e}`);
        return;
      }
      Module.removeRunDependency('gelarion-menu');
    });
  }]);
  fresh.then(() => loadScript(files.game, 'the game program'));

  // The game runs: the loading screen goes, the rest comes while the player is on the menu.
  function begin() {
    if (started) return;
    started = true;
    shown = 'rest';
    el('loading').classList.add('over-game');
    el('loading').querySelector('.what').textContent = 'Loading the rest of the game…';
    el('loading').hidden = failures.length === 0;
    const later = laterDownloads.map((d, i) =>
      download(d, i === 0 ? "the game's sounds" : 'the rest of the pictures').then(unpack));
    Promise.all(later).then(() => {
      complete = true;
      shown = null;
      el('loading').hidden = true;
      wake();
      // Only now, with every file in the browser's HTTP cache, so keeping them costs no transfer.
      if ('serviceWorker' in navigator) {
        // Registering again is no check for a new version; asking for an update is.
        navigator.serviceWorker.register(`sw.js?set=${set}`).then((r) => r.update()).catch(() => {});
      }
    });
  }

  // Until the whole pack is in, a touch shows the bar instead of reaching the game: the menu
  // leads to screens whose pictures may not be here yet.
  function holdTouch() {
    if (complete) return false;
    el('loading').hidden = false;
    bar();
    return true;
  }

  // Resolves true once `path` (a full path in the file system) is there, false when the whole
  // pack is in without it.
  function whenFile(pathName) {
    return new Promise((resolve) => {
      const check = () => {
        if (FS.analyzePath(pathName).exists) resolve(true);
        else if (complete) resolve(false);
        else waiting.push(check);
      };
      check();
    });
  }

  // This script comes after the page's elements.
  el('loading-failed').querySelector('button').addEventListener('click', retry);

  return { begin, holdTouch, whenFile, set: () => set, complete: () => complete, files: () => files };
})();
