// The loading screen and the downloads, before the program runs. The page names its files in
// data-files on this script (content-hashed names made by build-site.mjs). First the program
// (game.js, game.wasm) and the main menu's pack, with a progress bar; the game starts on those.
// Then, while the player is on the menu, the sounds and the rest of the pictures. Only what this
// screen draws: the picture set of its density, the backgrounds of its device class, and of the
// backgrounds only a stored BGNO shows, the one it names, and of the days' signs, those of the
// days the store is at and the next ones. A download that fails says what failed and offers a
// retry that fetches it again. Every file is checked
// against its digest (the hash in its name is the start of it): a file cut short or changed on
// the way fails as a download does, and its retry asks the server, not the browser's cache.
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
  // A first visit to a dense screen shows the title from the 1x set, a third of the bytes, and
  // moves to the 2x pictures as soon as the menu's are in. A visit the service worker serves has
  // them all at hand and starts sharp.
  const served = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
  const firstSet = set === '2x' && !served ? '1x' : set;
  let drawn = firstSet;
  const kRoot = '/assets/';

  const el = (id) => document.getElementById(id);
  const failures = []; // { what, again }
  const received = new Map(); // url -> bytes so far
  let shown = 'first'; // what the bar counts: 'first' (until the game starts), 'rest', or null
  let started = false;
  let complete = false;
  const waiting = []; // resolvers of whenFile()

  // The device class the game will find (its deviceCheck): 5 for a view of 568 x 320 points or
  // 1136 x 640, either way up. The view is the visible area at launch, turned first when a phone
  // is held upright; a guess now, made good before the game starts (forView).
  const kHdViews = ['320x568', '568x320', '640x1136', '1136x640'];
  const classOfView = (w, h) => (kHdViews.includes(`${w}x${h}`) ? '5' : '0');
  function guessClass() {
    const v = window.visualViewport;
    const w = Math.round(v ? v.width : window.innerWidth), h = Math.round(v ? v.height : window.innerHeight);
    const upright = h > w && window.matchMedia('(pointer: coarse)').matches;
    return upright ? classOfView(h, w) : classOfView(w, h);
  }
  let deviceClass = guessClass();
  const ofClass = (inSet = set) => files.sets[inSet].classes[deviceClass];

  const firstDownloads = [files.wasm, files.font, files.sets[firstSet].menu, ofClass(firstSet).menu];
  const laterDownloads = [files.sounds, files.sets[set].rest];

  function bar() {
    const list = shown === 'first' ? firstDownloads : shown === 'rest' ? laterDownloads : missingDays();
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
    if (complete) wantDays(); // the next days' signs too, when they did not come ahead
  }

  // A page served without a secure context has no digests of its own: the browser checks them
  // (`integrity`), at the cost of a bar that stands still until the file is in.
  const subtle = window.crypto && window.crypto.subtle;
  function checked(bytes, d) {
    if (!subtle || !d.integrity) return Promise.resolve(bytes);
    return subtle.digest('SHA-256', bytes).then((digest) => {
      let text = '';
      for (const b of new Uint8Array(digest)) text += String.fromCharCode(b);
      if (`sha256-${btoa(text)}` !== d.integrity) throw new Error('it arrived changed');
      return bytes;
    });
  }

  // The whole body of `url`, counted into the bar as it arrives; tries again on each retry. A
  // quiet one (a file fetched ahead) says nothing when it fails, and rejects.
  function download(d, what, { quiet = false } = {}) {
    return new Promise((resolve, reject) => {
      let tries = 0;
      const attempt = () => {
        received.set(d.url, 0);
        bar();
        // Again from the server: a damaged copy may be in the cache, which keeps these a year.
        const options = { cache: tries++ > 0 ? 'reload' : 'default' };
        if (!subtle && d.integrity) options.integrity = d.integrity;
        fresh.then(() => fetch(d.url, options)).then((res) => {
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
          return checked(bytes, d);
        }).then(resolve, (e) => {
          if (quiet) reject(e);
          else failed(what, e && e.message ? e.message : String(e), attempt);
        });
      };
      attempt();
    });
  }

  // The browser checks the script against its digest; one that fails is fetched again from the
  // server into the cache before the next try, which then reads it from there.
  function loadScript(url, digest, what) {
    return new Promise((resolve) => {
      let tries = 0;
      const attempt = () => {
        const again = tries++ > 0 ? fetch(url, { cache: 'reload' }).catch(() => {}) : Promise.resolve();
        again.then(() => {
          const s = document.createElement('script');
          s.src = url;
          if (digest) s.integrity = digest;
          s.onload = resolve;
          s.onerror = () => {
            s.remove();
            failed(what, 'it did not arrive whole', attempt);
          };
          document.body.appendChild(s);
        });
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
  const menu = download(files.sets[firstSet].menu, "the main menu's pictures");
  const menuBackground = download(ofClass(firstSet).menu, "the main menu's pictures");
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
    Promise.all([font, menu, menuBackground]).then(([fontBytes, bytes, background]) => {
      try {
        const file = kRoot + files.font.name;
        FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
        FS.writeFile(file, fontBytes);
        unpack(bytes);
        unpack(background);
      } catch (e) {
        GelarionWeb.page.fail(`the main menu's pictures are damaged: ${e.message || e}`);
        return;
      }
      Module.removeRunDependency('gelarion-menu');
    });
  }]);
  fresh.then(() => loadScript(files.game, files.gameIntegrity, 'the game program'));

  // Just before the game starts on a view of `size` points: the main menu's background of its
  // class, when the guess was wrong (a window resized, a phone turned).
  function forView(size) {
    const c = classOfView(size[0], size[1]);
    if (c === deviceClass) return Promise.resolve();
    deviceClass = c;
    return download(ofClass(firstSet).menu, "the main menu's pictures").then(unpack);
  }

  // The background the store's BGNO names, when it is one that comes on its own.
  function chosenNumber() {
    const n = window.gelarionStore ? window.gelarionStore().BGNO : 0;
    return ofClass().chosen[String(n)] ? String(n) : null;
  }

  // The days' signs: a serving day opens with its own (Alert_Text_1_N), and a visit plays a day
  // or two of the thirty. The signs of the days the store is at come with the rest of the pack,
  // and the next days' beside them, not waited for; whenever the store moves on, the sign of its new day is here
  // already and the one after is fetched ahead, so a day won opens the next without a wait.
  // Touches are held while the sign of a day the player can open is not here.
  // The days as the game reads them (game/shell/Progress.cpp): a stored day outside its
  // machine's reads as the machine's first; the second machine opens with MachineStatus or with
  // 5000 coins.
  const kFirstMachine = [1, 15], kSecondMachine = [16, 30], kUnlockCoins = 5000;
  const kDayKeys = /^gelarion\.(M1_DayNumber|M2_DayNumber|MachineStatus|valuecoin)$/;
  const signs = new Map(); // day -> { promise, in }
  let neededDays = [];
  function storeDays() {
    const s = window.gelarionStore();
    const day = (v, [first, last]) => (Number.isInteger(v) && v >= first && v <= last ? v : first);
    const next = (d, [first, last]) => (d < last ? d + 1 : first);
    const m1 = day(s.M1_DayNumber, kFirstMachine), m2 = day(s.M2_DayNumber, kSecondMachine);
    const needed = [m1], ahead = [next(m1, kFirstMachine)];
    if (s.MachineStatus === true || s.valuecoin >= kUnlockCoins) {
      needed.push(m2);
      ahead.push(next(m2, kSecondMachine));
    } else if (m1 === kFirstMachine[1]) {
      ahead.push(m2); // winning the first machine's last day opens the second
    }
    return { needed, ahead };
  }
  const signOf = (n) => files.sets[set].days[String(n)];
  const missingDays = () => neededDays.filter((n) => signOf(n) && !(signs.has(n) && signs.get(n).in)).map(signOf);

  // A sign fetched ahead that does not come is fetched again, with its error, once it is needed.
  function fetchSign(n, quiet) {
    const d = signOf(n);
    if (!d) return Promise.resolve(); // none in this build: the game says what is missing
    if (signs.has(n)) return signs.get(n).promise;
    const entry = { in: false };
    entry.promise = download(d, `day ${n}'s pictures`, { quiet }).then((bytes) => {
      unpack(bytes);
      entry.in = true;
      keepOffline(d.url);
      if (complete && failures.length === 0 && missingDays().length === 0) el('loading').hidden = true;
    }, () => {
      signs.delete(n);
      if (neededDays.includes(n)) return fetchSign(n, false);
    });
    signs.set(n, entry);
    return entry.promise;
  }

  function wantDays() {
    const { needed, ahead } = storeDays();
    neededDays = needed;
    for (const n of needed) {
      const d = signOf(n);
      if (d && !laterDownloads.includes(d)) laterDownloads.push(d);
      fetchSign(n, false);
    }
    for (const n of ahead) fetchSign(n, true);
    if (complete && missingDays().length > 0) el('loading').querySelector('.what').textContent = 'Loading the next day…';
  }

  // Signs that came before the service worker kept this visit's files go through it once it
  // does; it keeps every sign that passes (sw.js), and these come from the browser's cache.
  const unkept = new Set();
  let keeping = Promise.resolve();
  function keepOffline(url) {
    if (url) unkept.add(url);
    const sw = navigator.serviceWorker;
    if (!sw || !sw.controller || typeof caches === 'undefined') return keeping;
    keeping = keeping.then(() => Promise.all([...unkept].map((u) => caches.match(u)
      .then((hit) => hit || fetch(u)).then((res) => { if (res.ok) unkept.delete(u); }, () => {}))));
    return keeping;
  }
  if (navigator.serviceWorker) navigator.serviceWorker.addEventListener('controllerchange', () => keepOffline());
  // Resolves once every sign asked for so far is here and kept for offline play (tests).
  const kept = () => Promise.all([...signs.values()].map((e) => e.promise)).then(() => keepOffline());

  // The game runs: the loading screen goes, the rest comes while the player is on the menu. The
  // menu holds every touch until it is in, so no other screen opens without its pictures.
  function begin() {
    if (started) return;
    started = true;
    shown = 'rest';
    el('loading').classList.add('over-game');
    el('loading').querySelector('.what').textContent = 'Loading the rest of the game…';
    el('loading').hidden = failures.length === 0;
    const chosen = chosenNumber();
    // The menu's own sharper pictures first, alone on the line; what is shown moves to them.
    // Where the title stays in its set, the pictures its first frame did without come first.
    const sharp = drawn === set ? [] : [files.sets[set].menu, ofClass().menu];
    const late = drawn === set && files.sets[set].later ? [files.sets[set].later] : [];
    const sharpened = Promise.all([...sharp, ...late].map((d) => download(d, "the main menu's pictures"))).then((packs) => {
      packs.forEach(unpack);
      if (late.length > 0) GelarionWeb.renderer.refresh();
      if (sharp.length === 0) return;
      drawn = set;
      Module._gelarion_content_scale(set === '2x' ? 2 : 1);
    });
    const rest = [ofClass().rest, ...(chosen ? [ofClass().chosen[chosen]] : [])];
    laterDownloads.push(...sharp, ...late, ...rest);
    const later = [sharpened, ...[files.sounds, files.sets[set].rest, ...rest].map((d, i) =>
      sharpened.then(() => download(d, i === 0 ? "the game's sounds" : 'the rest of the pictures')).then(unpack))];
    // Store writes come from inside the game's frame: the days are read once it is over.
    GelarionWeb.storage.watch((name) => { if (kDayKeys.test(name)) queueMicrotask(wantDays); });
    later.push(sharpened.then(() => {
      wantDays();
      return Promise.all(neededDays.map((n) => fetchSign(n, false)));
    }));
    Promise.all(later).then(() => {
      complete = true;
      shown = null;
      el('loading').hidden = true;
      wake();
      // Only now, with every file in the browser's HTTP cache, so keeping them costs no transfer.
      if ('serviceWorker' in navigator) {
        // Registering again is no check for a new version; asking for an update is.
        const bg = chosen ? `&bg=${chosen}` : '';
        navigator.serviceWorker.register(`sw.js?set=${set}&class=${deviceClass}${bg}`).then((r) => r.update())
          .catch(() => {});
      }
    });
  }

  // Until the whole pack is in, and the signs of the days the player can open, a touch shows the
  // bar instead of reaching the game: it may lead to a screen whose pictures are not here yet.
  function holdTouch() {
    if (complete && missingDays().length === 0) return false;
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

  // The pictures of the title's set that come after its first frame, as "name<TAB>width<TAB>height"
  // lines: the engine lays them out before they are in (engine/web/ComingPictures.cpp).
  function coming() {
    const later = files.sets[firstSet].later;
    if (!later) return '';
    return later.pictures.map(([name, w, h]) => `${name}\t${w}\t${h}\n`).join('');
  }

  // This script comes after the page's elements.
  el('loading-failed').querySelector('button').addEventListener('click', retry);

  // set(): the picture set drawn now (the 1x one until the sharper one is in).
  return { begin, forView, holdTouch, whenFile, kept, coming, set: () => drawn, deviceClass: () => deviceClass,
           complete: () => complete, files: () => files };
})();
