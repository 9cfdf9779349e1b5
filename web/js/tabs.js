// One tab at a time. The tab that plays holds a Web Lock for as long as it plays; another tab of
// the game finds it taken and offers to play there instead. Taking over asks the playing tab
// (over a BroadcastChannel) to stop, which it does before it lets go of the lock, so two tabs
// never both run the game and write its progress. A stopped tab offers the same way back, by
// loading afresh and taking over at once.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.tabs = (function () {
  const kLock = 'gelarion-game';
  const kChannel = 'gelarion-tabs';
  const kTakeOverOnLoad = 'gelarion.takeOver'; // in sessionStorage: this tab asked to take over
  let channel = null;
  let release = null; // lets go of the held lock
  let onStop = null;
  let state = 'waiting'; // 'waiting', 'playing', 'elsewhere' (another tab plays), 'stopped'

  const el = () => document.getElementById('elsewhere');

  function show(shown) {
    el().hidden = !shown;
  }

  function hold(start) {
    return (lock) => {
      if (!lock) return undefined;
      state = 'playing';
      show(false);
      start();
      return new Promise((r) => { release = r; });
    };
  }

  function takeOver(start) {
    state = 'waiting';
    el().querySelector('button').disabled = true;
    channel.postMessage('take-over');
    navigator.locks.request(kLock, hold(start)).catch(() => {});
  }

  function stop() {
    if (state !== 'playing') return;
    state = 'stopped';
    if (onStop) onStop();
    show(true);
    el().querySelector('button').disabled = false;
    if (release) release();
    release = null;
  }

  // Runs `start` once this tab may play; `stopped` when it has handed the game to another tab.
  function claim(start, stopped) {
    onStop = stopped;
    // Without locks (old browsers) there is no safe way to tell; the tab plays.
    if (!navigator.locks || typeof BroadcastChannel === 'undefined') {
      state = 'playing';
      start();
      return;
    }
    channel = new BroadcastChannel(kChannel);
    channel.onmessage = (e) => { if (e.data === 'take-over') stop(); };
    el().querySelector('button').addEventListener('click', () => {
      if (state === 'stopped') {
        // The game cannot start twice in one page: load afresh and take over from there.
        try { sessionStorage.setItem(kTakeOverOnLoad, '1'); } catch (err) { /* asks again */ }
        location.reload();
      } else if (state === 'elsewhere') {
        takeOver(start);
      }
    });
    let asked = false;
    try {
      asked = sessionStorage.getItem(kTakeOverOnLoad) === '1';
      sessionStorage.removeItem(kTakeOverOnLoad);
    } catch (err) { /* no session storage: ask */ }
    if (asked) {
      takeOver(start);
      return;
    }
    navigator.locks.request(kLock, { ifAvailable: true }, (lock) => {
      if (lock) return hold(start)(lock);
      state = 'elsewhere';
      show(true);
      return undefined;
    }).catch(() => {});
  }

  return { claim, state: () => state };
})();
