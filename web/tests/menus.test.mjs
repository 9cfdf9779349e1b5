// The title screen and the machine choice in the browser: on a desktop window with the mouse,
// and on a phone of 1136 x 640 device pixels by touch, from a fresh install to the instruction
// page, with the choice kept across a reload.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { kDesktop, kPhone, node, openBrowser, openGame, screenshot, settledNode, site, toPage,
         trace, waitAnimationFrames, waitFrames, waitTrace } from './helpers.mjs';

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function centre(page, name) {
  return toPage(page, await settledNode(page, name));
}

describe('desktop window with a mouse', () => {
  test('the main menu appears with its banner, and Play leads to the machine choice', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kDesktop });
    try {
      assert.deepEqual(await page.evaluate(() => [document.getElementById('game').width,
                                                  document.getElementById('game').height]), [1024, 768]);
      assert.equal(await page.evaluate(() => window.gelarionDeviceClass()), 0);
      assert.equal((await node(page, 'background')).what, 'BG_Splash_ipad.jpg');
      const lines = await trace(page);
      assert.ok(lines.includes('0.000 host BannerShow_Footer'), lines.join('\n'));
      assert.equal(await page.isVisible('#banner'), true);
      // Let the title's entrance finish before the picture is taken.
      await settledNode(page, 'title');
      await screenshot(page, 'desktop-main-menu.png');

      const play = await centre(page, 'playButton');
      const from = (await trace(page)).length;
      await page.mouse.click(play.x, play.y);
      await waitTrace(page, /^\S+ effect lets_play\.mp3$/, { from });
      await waitTrace(page, /^\S+ scene ChooseBunch$/, { from });
      assert.equal(await page.isVisible('#banner'), false);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a promotion button opens only an https link the page names', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kDesktop });
    try {
      const popups = [];
      context.on('page', (p) => popups.push(p.url()));
      // Not a web address: never opened.
      await page.evaluate(() => { document.body.dataset.moreGames1 = 'javascript:alert(1)'; });
      const promo = await centre(page, 'promoButton1');
      const from = (await trace(page)).length;
      await page.mouse.click(promo.x, promo.y);
      await waitTrace(page, /^\S+ host MoreGame1$/, { from });
      await waitTrace(page, /^\S+ log more games 1: no link configured$/, { from });
      await waitFrames(page, 18);
      assert.deepEqual(popups, []);
    } finally {
      await context.close();
    }
  });

  test('a locked machine says so in the page dialog, and OK closes it', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kDesktop });
    try {
      const play = await centre(page, 'playButton');
      await page.mouse.click(play.x, play.y);
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      const card = await centre(page, 'card2');
      const from = (await trace(page)).length;
      await page.mouse.click(card.x, card.y);
      const m = await waitTrace(page, /^\S+ message (.*) \| (.*)$/, { from });
      await page.waitForSelector('#dialog', { state: 'visible' });
      assert.equal(await page.textContent('#dialog h1'), m.match[1]);
      assert.equal(await page.textContent('#dialog p'), m.match[2]);
      await screenshot(page, 'desktop-locked-machine.png');
      // While the dialog is up, a press on the game beside it does not reach the game.
      const other = await centre(page, 'card1');
      const before = (await trace(page)).length;
      await page.mouse.click(other.x, other.y);
      await waitFrames(page, 18);
      // The sparkles of the cards' entrance sound on their own timeline; what a press would
      // bring (a click, a store write, a change of scene) must not come.
      const reached = (await trace(page)).slice(before)
          .filter((l) => / (effect|scene|transition|store) /.test(l))
          .filter((l) => !/ effect switch\.mp3$/.test(l));
      assert.deepEqual(reached, []);
      assert.equal(await page.isVisible('#dialog'), true);
      await page.click('#dialog button');
      await page.waitForSelector('#dialog', { state: 'hidden' });
      assert.equal(await page.evaluate(() => window.gelarionOverlays().messages.length), 0);
    } finally {
      await context.close();
    }
  });
});

describe('phone of 1136 x 640 by touch', () => {
  test('device class 5, the -hd title, and the first card opens the instruction page once',
       async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone });
    try {
      assert.deepEqual(await page.evaluate(() => [document.getElementById('game').width,
                                                  document.getElementById('game').height]), [1136, 640]);
      assert.equal(await page.evaluate(() => window.gelarionDeviceClass()), 5);
      assert.equal((await node(page, 'background')).what, 'i_BG_Splash_hd.jpg');
      await settledNode(page, 'title');
      await screenshot(page, 'phone-main-menu.png');

      const play = await centre(page, 'playButton');
      await page.touchscreen.tap(play.x, play.y);
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      const card = await centre(page, 'card1');
      await screenshot(page, 'phone-machine-choice.png');
      let from = (await trace(page)).length;
      await page.touchscreen.tap(card.x, card.y);
      await waitTrace(page, /^\S+ store showInstruction=true$/, { from });
      await waitTrace(page, /^\S+ scene Instruction$/, { from });
      assert.equal(await page.evaluate(() => localStorage.getItem('gelarion.showInstruction')),
                   'bool:true');
      await screenshot(page, 'phone-instruction.png');

      // A reload is a new launch on the same storage: the page is not shown again.
      await page.reload();
      await waitTrace(page, /^\S+ scene MainMenu$/);
      const stored = await page.evaluate(() => window.gelarionStore());
      assert.equal(stored.showInstruction, true);
      assert.equal(stored.IsFirstTime, true);
      const lines = await trace(page);
      assert.ok(!lines.some((l) => / store (IsFirstTime|valuecoin|M1_DayNumber)=/.test(l)),
                'the first-run defaults were written again:\n' + lines.join('\n'));
      await page.touchscreen.tap((await centre(page, 'playButton')).x,
                                 (await centre(page, 'playButton')).y);
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      const again = await centre(page, 'card1');
      from = (await trace(page)).length;
      await page.touchscreen.tap(again.x, again.y);
      const next = await waitTrace(page, /^\S+ (scene|transition) (\S+)$/, { from });
      assert.notEqual(next.match[2], 'Instruction');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('the sound switch pauses the music and resumes it', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone });
    try {
      const sound = await centre(page, 'soundButton');
      let from = (await trace(page)).length;
      await page.touchscreen.tap(sound.x, sound.y);
      await waitTrace(page, /^\S+ music pause$/, { from });
      await waitTrace(page, /^\S+ store SoundOn=false$/, { from });
      assert.equal((await page.evaluate(() => window.gelarionAudio())).musicSounding, false);
      from = (await trace(page)).length;
      await page.touchscreen.tap(sound.x, sound.y);
      await waitTrace(page, /^\S+ music resume$/, { from });
      await page.waitForFunction(() => window.gelarionAudio().musicSounding);
      assert.equal(await page.evaluate(() => localStorage.getItem('gelarion.SoundOn')), 'bool:true');
    } finally {
      await context.close();
    }
  });

  test('the machine choice home button shows the interstitial card, and a tap or 2 s of the game close it',
       async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone });
    try {
      const home = async () => {
        const play = await centre(page, 'playButton');
        await page.touchscreen.tap(play.x, play.y);
        await waitTrace(page, /^\S+ scene ChooseBunch$/);
        const button = await centre(page, 'home');
        const from = (await trace(page)).length;
        await page.touchscreen.tap(button.x, button.y);
        const call = await waitTrace(page, /^(\S+) host IntertialCall$/, { from });
        assert.equal(await page.isVisible('#card'), true);
        assert.equal(await page.textContent('#card .text'), 'Interstitial');
        await waitTrace(page, /^\S+ scene MainMenu$/, { from });
        // The frame it came in, from the line's time in the game.
        return Math.round(Number(call.match[1]) * 60);
      };
      await home();
      await screenshot(page, 'phone-interstitial-card.png');
      await page.tap('#card');
      await page.waitForSelector('#card', { state: 'hidden' });

      // Untouched, it stays for 2 s of the game's time, however long the machine takes for them.
      const shown = await home();
      const untilFrame = (f) => page.waitForFunction((n) => window.gelarionFrame() >= n, f, { polling: 'raf' });
      await untilFrame(shown + 60);
      assert.equal(await page.isVisible('#card'), true, 'the card closed before its time');
      await untilFrame(shown + 121);
      await waitAnimationFrames(page, 2);
      assert.equal(await page.isVisible('#card'), false, 'the card stays past its time');
    } finally {
      await context.close();
    }
  });

  test('hiding the page pauses the music and showing it plays it again', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone });
    try {
      // Sound starts with the first touch, as browsers require.
      const s = await toPage(page, { x: 568, y: 620 });
      await page.touchscreen.tap(s.x, s.y);
      await page.waitForFunction(() => window.gelarionAudio().musicSounding);
      assert.equal((await page.evaluate(() => window.gelarionAudio())).musicLoops, true);

      const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible',
                                                              configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      let from = (await trace(page)).length;
      await setHidden(true);
      await waitTrace(page, /^\S+ music pause$/, { from });
      assert.equal((await page.evaluate(() => window.gelarionAudio())).musicSounding, false);
      from = (await trace(page)).length;
      await setHidden(false);
      await waitTrace(page, /^\S+ music play BG_Plumwick_2015_Cup\.mp3$/, { from });
      await page.waitForFunction(() => window.gelarionAudio().musicSounding);
    } finally {
      await context.close();
    }
  });
});
