// The page's storage for the settings store: local storage, read as it stands (older pages saved
// there only), and every save written through to IndexedDB as well, committed to disk before the
// transaction completes (strict durability). A browser commits local storage late, so a browser
// killed a moment after a save may lose it there; it is then taken back from the database before
// the store is read. Each save is counted in both (kCountItem, kCountKey): the one that holds
// more saves is the newer, so a database that stopped taking saves never brings back old values.
// A browser that refuses storage answers null or false.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.storage = (function () {
  const kPrefix = 'gelarion.';         // the store's items; others (replays) are not saves
  const kCountItem = 'gelarion-saves'; // in local storage: how many saves it holds
  const kDatabase = 'gelarion';
  const kTable = 'saves';              // item name -> value, as in local storage
  const kCountKey = '#saves';          // in the table: how many saves it holds
  const kOpenMs = 3000;                // a database that does not open by then is not used

  let db = null;     // the database, once restored from; null: local storage only
  let saves = 0;     // saves so far, the count both places share
  let pending = 0;   // saves not yet committed to the database
  const committed = []; // resolvers waiting for pending to reach 0
  let watcher = null;   // told the name of every store item saved (js/loader.js)

  const ls = () => window.localStorage;

  // Opened as the page starts; read only once this tab plays (restore), so what another tab
  // saved until it handed over is seen.
  const opening = new Promise((resolve) => {
    let done = false;
    const finish = (d) => {
      if (done) {
        if (d) d.close();
        return;
      }
      done = true;
      resolve(d);
    };
    setTimeout(() => finish(null), kOpenMs);
    try {
      const req = indexedDB.open(kDatabase, 1);
      req.onupgradeneeded = () => req.result.createObjectStore(kTable);
      req.onsuccess = () => finish(req.result);
      req.onerror = () => finish(null);
    } catch (e) {
      finish(null);
    }
  });

  function forget() {
    if (db) db.close();
    db = null;
  }

  function settle() {
    if (pending === 0) for (const r of committed.splice(0)) r();
  }

  // Before the store is read: whatever the database holds that local storage lost.
  function restore() {
    return opening.then((d) => new Promise((resolve) => {
      if (!d) {
        take([], []);
        resolve();
        return;
      }
      let keys = [], values = [];
      try {
        const table = d.transaction(kTable, 'readonly').objectStore(kTable);
        const k = table.getAllKeys();
        const v = table.getAll();
        k.onsuccess = () => { keys = k.result; };
        v.onsuccess = () => { values = v.result; };
        table.transaction.oncomplete = () => {
          take(keys, values);
          db = d;
          db.onclose = () => { db = null; };
          db.onversionchange = forget;
          resolve();
        };
        table.transaction.onabort = () => {
          d.close();
          take([], []);
          resolve();
        };
      } catch (e) {
        d.close();
        take([], []);
        resolve();
      }
    }));
  }

  function take(keys, values) {
    const kept = new Map(keys.map((k, i) => [k, values[i]]));
    const theirs = Number(kept.get(kCountKey)) || 0;
    let ours = 0;
    try {
      ours = Number(ls().getItem(kCountItem)) || 0;
      if (theirs > ours) {
        // (No destructuring here: the program's minifier reads only older JavaScript.)
        kept.forEach((value, name) => {
          if (typeof name !== 'string' || !name.startsWith(kPrefix) || typeof value !== 'string') return;
          if (ls().getItem(name) !== value) ls().setItem(name, value);
        });
        ls().setItem(kCountItem, String(theirs));
      }
    } catch (e) {
      // Local storage cannot be read or written: the store finds out itself and says so.
    }
    saves = Math.max(ours, theirs);
  }

  // One save to the database, with the count; a save it cannot take ends its use this visit,
  // and from then on local storage holds more saves than it does.
  function keep(name, value) {
    if (!db) return;
    pending += 1;
    const failed = () => {
      forget();
      pending -= 1;
      settle();
    };
    try {
      const tx = db.transaction(kTable, 'readwrite', { durability: 'strict' });
      const table = tx.objectStore(kTable);
      table.put(value, name);
      table.put(saves, kCountKey);
      tx.oncomplete = () => {
        pending -= 1;
        settle();
      };
      tx.onabort = failed;
    } catch (e) {
      failed();
    }
  }

  return {
    restore,
    // Names and values, each followed by a NUL; null when the storage cannot be read.
    items(prefix) {
      try {
        const s = ls();
        let out = '';
        for (let i = 0; i < s.length; ++i) {
          const name = s.key(i);
          if (name === null || !name.startsWith(prefix)) continue;
          const value = s.getItem(name);
          if (value === null || name.includes('\0') || value.includes('\0')) continue;
          out += name + '\0' + value + '\0';
        }
        return out;
      } catch (e) {
        return null;
      }
    },
    setItem(name, value) {
      try {
        ls().setItem(name, value);
      } catch (e) {
        return false;
      }
      if (name.startsWith(kPrefix)) {
        saves += 1;
        try {
          ls().setItem(kCountItem, String(saves));
        } catch (e) {
          // Counted in the database alone: it is the newer one, as it is.
        }
        keep(name, value);
        if (watcher) watcher(name);
      }
      return true;
    },
    // Resolves once every save so far is on disk in the database (or it is not in use).
    committed: () => new Promise((resolve) => {
      committed.push(resolve);
      settle();
    }),
    durable: () => db !== null,
    watch(fn) {
      watcher = fn;
    },
  };
})();
