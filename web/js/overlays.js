// What the page shows over the game: the host's advertisement strip along the bottom edge, a
// short-lived card in the centre (closes after its time or when tapped), and the message dialog
// with its OK button. Messages queue up; the game runs on underneath all of them. They take the
// touches that land on them, so the game never sees those.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.overlays = (function () {
  const queue = [];
  let cardTimer = null;

  const el = (id) => document.getElementById(id);

  // Calls `fn` once the game has run `seconds` of its own time (whole 1/60 s frames), checked at
  // every animation frame: a card lasts as long in the game on a busy machine as on an idle one.
  function afterGameTime(seconds, fn) {
    const end = window.gelarionFrame() + Math.max(0, seconds) * 60;
    let id = 0;
    const check = () => {
      if (window.gelarionFrame() >= end) fn();
      else id = requestAnimationFrame(check);
    };
    id = requestAnimationFrame(check);
    return () => cancelAnimationFrame(id);
  }

  function banner(shown) {
    el('banner').hidden = !shown;
  }

  function closeCard() {
    if (cardTimer !== null) cardTimer();
    cardTimer = null;
    el('card').hidden = true;
  }

  function card(text, seconds) {
    closeCard();
    el('card').querySelector('.text').textContent = text;
    el('card').hidden = false;
    cardTimer = afterGameTime(seconds, closeCard);
  }

  let noticeTimer = null;
  function closeNotice() {
    if (noticeTimer !== null) noticeTimer();
    noticeTimer = null;
    el('notice').hidden = true;
  }

  // A line along the top edge that leaves the game running under it; a tap or time closes it.
  function notice(text, seconds = 8) {
    closeNotice();
    el('notice').textContent = text;
    el('notice').hidden = false;
    noticeTimer = afterGameTime(seconds, closeNotice);
  }

  function showFront() {
    const d = el('dialog');
    if (queue.length === 0) {
      d.hidden = true;
      return;
    }
    const m = queue[0];
    d.querySelector('h1').textContent = m.title;
    d.querySelector('h1').hidden = m.title === '';
    d.querySelector('p').textContent = m.text;
    d.hidden = false;
  }

  function message(title, text) {
    queue.push({ title, text });
    if (queue.length === 1) showFront();
  }

  function dismiss() {
    queue.shift();
    showFront();
  }

  function setUp() {
    el('card').addEventListener('click', closeCard);
    el('notice').addEventListener('click', closeNotice);
    el('dialog').querySelector('button').addEventListener('click', dismiss);
    // Touches on an overlay are the overlay's: no scrolling, no zooming, no game touch.
    for (const id of ['banner', 'card', 'dialog', 'notice']) {
      el(id).addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
    }
  }

  // The promotion links: only https addresses the page itself names (data-more-games-1 and -2
  // on its body), in a new tab that cannot reach back into the game. False when none is set.
  function moreGames(which) {
    const url = document.body.dataset[`moreGames${which}`] || '';
    if (!url.startsWith('https://')) return false;
    window.open(url, '_blank', 'noopener,noreferrer');
    return true;
  }

  // For tests: what is shown.
  function state() {
    return { banner: !el('banner').hidden, card: el('card').hidden ? null : el('card').querySelector('.text').textContent,
             messages: queue.map((m) => Object.assign({}, m)),
             notice: el('notice').hidden ? null : el('notice').textContent };
  }

  return { banner, card, message, moreGames, notice, setUp, state };
})();
