// Browser tests of the game's page in headless chromium, driven through the
// DevTools protocol over a pipe (no extra packages). Each check reads the
// game's own state (minimart_state(), see app/WebMain.cpp) and, where it
// shows something, a screenshot. Prints one line per check and a closing
// `N passed, M failed`; exits non-zero when any failed.
//
//   node web/browser-test.mjs SITE_DIR SHOTS_DIR [--shots-only]
//
// Waits poll the game's state until it reports what is wanted (a scene, a
// panel, a save) or a generous limit passes; no check depends on how fast
// this machine is. The download size and the load times are measured and
// printed, never asserted.
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { Browser, kWaitMs, sleep } from './devtools.mjs';
import { serve } from './serve.mjs';

const [site = 'build-web/site', shots = 'build-web/shots', ...flags] = process.argv.slice(2);
const shotsOnly = flags.includes('--shots-only');

function element(state, name) {
  return state.elements.find((e) => e.name === name);
}

/// Polls the game until `test(state)` holds, closing the house ads that come
/// up over the game meanwhile (as a player would). Returns that state.
async function playUntil(page, what, test) {
  const until = Date.now() + kWaitMs;
  let closedAt = -100;
  for (;;) {
    const s = await page.state();
    if (s && test(s)) return s;
    const close = s && element(s, 'HouseAdCloseBtn');
    if (close?.reachable && s.frames > closedAt + 10) {
      closedAt = s.frames;
      await page.tap(close.rect);
    }
    expect(page.problems.length === 0, page.problems.join('\n'));
    expect(Date.now() < until, `no ${what} in ${kWaitMs / 1000} s; shown: ` +
           (s ? s.elements.map((x) => x.name + (x.reachable ? '*' : '')).join(' ') : 'nothing'));
    await sleep(50);
  }
}

/// Waits until a tap would reach button `name`; returns the state.
function reach(page, name) {
  return playUntil(page, `${name} within reach`, (s) => {
    const e = element(s, name);
    return e?.reachable && e.interactable;
  });
}

/// Taps button `name` once it is within reach, then plays until `test(state)`
/// holds. The game puts up house ads on its own schedule; one that came up
/// under the finger took the tap, so after closing it the tap is made again.
async function tapThenPlay(page, name, what, test) {
  const until = Date.now() + kWaitMs;
  let tapped = false, taps = 0, closedAt = -100;
  for (;;) {
    const s = await page.state();
    if (s && taps > 0 && test(s)) return s;
    const close = s && element(s, 'HouseAdCloseBtn');
    const e = s && element(s, name);
    if (close?.reachable && s.frames > closedAt + 10) {
      closedAt = s.frames;
      await page.tap(close.rect);
      tapped = false;
    } else if (!tapped && e?.reachable && e.interactable) {
      await page.tap(e.rect);
      tapped = true;
      ++taps;
    }
    expect(page.problems.length === 0, page.problems.join('\n'));
    expect(Date.now() < until, `no ${what} in ${kWaitMs / 1000} s; shown: ` +
           (s ? s.elements.map((x) => x.name + (x.reachable ? '*' : '')).join(' ') : 'nothing'));
    await sleep(50);
  }
}

// --- the checks ------------------------------------------------------------

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`PASS ${name}`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}\n     ${String(e.stack || e).split('\n').join('\n     ')}`);
  }
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

function downloadSizes() {
  const files = readdirSync(site).filter((f) => /\.(html|js|wasm|data)$/.test(f));
  let raw = 0, gzip = 0, brotli = 0;
  const parts = [];
  for (const f of files) {
    const bytes = readFileSync(join(site, f));
    const g = gzipSync(bytes, { level: 9 }).length;
    const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    raw += bytes.length;
    gzip += g;
    brotli += b;
    parts.push(`${f} ${(bytes.length / 1e6).toFixed(2)} MB -> ${(b / 1e6).toFixed(2)} MB`);
  }
  return { raw, gzip, brotli, parts };
}

const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;

async function main() {
  mkdirSync(shots, { recursive: true });
  const server = await serve(site, 0);
  const url = `http://localhost:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'minimart-browser-'));
  let browser = await Browser.launch(profile);
  let page = await browser.newPage();
  await page.start();

  const sizes = downloadSizes();
  console.log(`download: ${mb(sizes.raw)} raw, ${mb(sizes.gzip)} gzip, ${mb(sizes.brotli)} brotli ` +
              `(${sizes.parts.join('; ')})`);

  try {
    if (shotsOnly) {
      await screenshots(page, url);
    } else {
      await suite(page, url);
      await check('a write saved before the browser is killed is there after a restart', async () => {
        await page.eval("Module.ccall('minimart_set_int', 'number', ['string', 'number'], ['paisa', 98765])");
        await waitSaved(page);
        await browser.kill();
        browser = await Browser.launch(profile);
        page = await browser.newPage();
        await page.start();
        await page.setSize(1280, 720);
        await page.open(url);
        const s = await page.waitFor('the menu after the restart', (s) => s.scene === 1);
        expect(s.money === 98765, `money after the restart is ${s.money}, want 98765`);
        const later = await page.waitFor('a second in the menu', (t) => t.gameTime > s.gameTime + 1);
        expect(!element(later, 'ConsentAcceptBtn'), 'the consent question is asked again');
        expect(page.problems.length === 0, page.problems.join('\n'));
      });
      await check('a second tab is refused while the game runs in the first, and says why', async () => {
        const second = await browser.newPage();
        await second.start();
        await second.open(url);
        let note = '';
        for (const until = Date.now() + kWaitMs; Date.now() < until && !/already open/.test(note);
             await sleep(50))
          note = await second.eval("(document.getElementById('note') || {}).textContent || ''");
        expect(/already open in another tab/.test(note), `the second tab says '${note}'`);
        const started = await second.eval("typeof Module !== 'undefined' && !!Module.calledRun");
        expect(!started, 'the second tab started a game of its own');
        await second.close();
        const s = await page.state();
        await page.waitFor('the first tab playing on', (t) => t.frames > s.frames + 10);
        expect(page.problems.length === 0, page.problems.join('\n'));
      });
    }
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  const passed = results.filter((r) => r.ok).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exitCode = results.length === passed ? 0 : 1;
}

/// Waits until browser storage holds every commit the game has made.
async function waitSaved(page) {
  const until = Date.now() + kWaitMs;
  for (;;) {
    const s = await page.eval(
        "({ saved: Module.minimartStorage.saved, commits: JSON.parse(UTF8ToString(Module._minimart_state())).commits, " +
        "failures: Module.minimartStorage.failures, error: Module.minimartStorage.lastError })");
    expect(s.failures === 0, `saving to browser storage failed: ${s.error}`);
    if (s.commits > 0 && s.saved >= s.commits) return s;
    expect(Date.now() < until, `storage holds ${s.saved} of ${s.commits} commits`);
    await sleep(50);
  }
}

async function suite(page, url) {
  await page.setSize(1280, 720);
  let started = 0;
  let firstFrameMs = 0;
  await check('the page loads with no console error and draws the splash', async () => {
    started = await page.open(url);
    const s = await page.waitFor('the first frame', (s) => s.ready && s.frames > 0);
    firstFrameMs = Date.now() - started;
    expect(s.scene === 0, `first scene is ${s.scene} (${s.sceneName}), want the splash`);
    const canvas = await page.eval('({ w: canvas.width, h: canvas.height })');
    expect(canvas.w === 1280 && canvas.h === 720, `canvas is ${canvas.w}x${canvas.h}`);
    expect(page.problems.length === 0, page.problems.join('\n'));
  });

  await check('the splash hands over to the menu', async () => {
    const s = await page.waitFor('the menu', (s) => s.scene === 1);
    const menuMs = Date.now() - started;
    console.log(`     load to first frame ${firstFrameMs} ms; load to menu ${menuMs} ms ` +
                `(of which the splash shows for its 4 s of game time)`);
    expect(element(s, 'PlayBtn'), 'no Play button on the menu');
    await page.screenshot(join(shots, 'consent-1280x720.png'));
  });

  await check('a tap answers the consent question, and the answer is saved', async () => {
    await tapThenPlay(page, 'ConsentAcceptBtn', 'the question closed', (s) => !element(s, 'ConsentAcceptBtn'));
    await reach(page, 'PlayBtn');
    await page.screenshot(join(shots, 'menu-1280x720.png'));
    await waitSaved(page);
    const audio = await page.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
    expect(audio === 'running', `the sound is '${audio}' after the first touch`);
  });

  await check('a tap on Play opens the store', async () => {
    await tapThenPlay(page, 'PlayBtn', 'the store', (s) => s.scene === 2);
  });

  await check('a finger on the on-screen stick walks the player, and lifting it stops them', async () => {
    const s = await reach(page, 'StoreBtn');  // the store is up and no ad covers it
    const stick = element(s, 'jystick');
    expect(stick && s.player, 'no stick or no player in the store');
    const [x, y, w, h] = stick.rect;
    const centre = { x: x + w / 2, y: y + h / 2 };
    const from = s.player;
    await page.finger('touchStart', centre);
    await page.finger('touchMove', { x: centre.x, y: centre.y - 0.4 * h });  // forward
    const walked = await page.waitFor('the player walking', (t) =>
        Math.hypot(t.player[0] - from[0], t.player[2] - from[2]) > 1.0);
    await page.finger('touchEnd');
    const lifted = await page.waitFor('a few frames after lifting', (t) => t.frames > walked.frames + 5);
    const rest = await page.waitFor('more frames', (t) => t.frames > lifted.frames + 20);
    const drift = Math.hypot(rest.player[0] - lifted.player[0], rest.player[2] - lifted.player[2]);
    expect(drift < 0.05, `the player went on ${drift.toFixed(2)} m after the finger lifted`);
  });

  await check('a tap on the order button opens the order panel', async () => {
    const s = await reach(page, 'StoreBtn');
    expect(!element(s, 'OrderPanel'), 'the order panel is open before the tap');
    const before = await page.screenshot(join(shots, 'store-1280x720.png'));
    let open = await tapThenPlay(page, 'StoreBtn', 'the order panel', (s) => element(s, 'OrderPanel'));
    // The game offers its coin store over the order panel as it opens; closed, the panel shows.
    if (element(open, 'InappPnl'))
      open = await tapThenPlay(page, 'InappClose', 'the order panel alone',
                               (s) => !element(s, 'InappPnl') && element(s, 'OrderPanel'));
    const after = await page.screenshot(join(shots, 'order-panel-1280x720.png'));
    const panel = element(open, 'OrderPanel').rect;
    const changed = await page.differenceIn(before, after, panel);
    expect(changed > 12, `the panel's area changed by only ${changed.toFixed(1)} of 255 on screen`);
  });

  await check('money set in one page load and the consent answer are there after a reload', async () => {
    await page.eval("Module.ccall('minimart_set_int', 'number', ['string', 'number'], ['paisa', 4321])");
    await waitSaved(page);
    await page.reload();
    const s = await page.waitFor('the menu after the reload', (s) => s.scene === 1);
    expect(s.money === 4321, `money after the reload is ${s.money}, want 4321`);
    // The question came up within the menu's first frames on the first load.
    const later = await page.waitFor('a second in the menu', (t) => t.gameTime > s.gameTime + 1);
    expect(element(later, 'CashText')?.text === '4321', `the menu shows ${element(later, 'CashText')?.text}`);
    expect(!element(later, 'ConsentAcceptBtn'), 'the consent question is asked again');
    expect(page.problems.length === 0, page.problems.join('\n'));
  });

  await check('on a phone in portrait the canvas fills the screen at its pixel density', async () => {
    await page.setSize(390, 844, 3, true);
    await page.waitFor('the game at 390x844', (s) => s.display[0] === 390 && s.display[1] === 844);
    const s = await reach(page, 'PlayBtn');
    // The game sets the canvas's pixel size when it hears of the resize.
    let canvas;
    for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(50)) {
      canvas = await page.eval('({ w: canvas.width, h: canvas.height })');
      if (canvas.w === 390 * 3 && canvas.h === 844 * 3) break;
    }
    expect(canvas.w === 390 * 3 && canvas.h === 844 * 3, `canvas is ${canvas.w}x${canvas.h}, want 1170x2532`);
    await page.waitFor('a drawn frame at the new size', (t) => t.frames > s.frames + 2);
    await page.screenshot(join(shots, 'menu-390x844.png'));
    const store = await tapThenPlay(page, 'PlayBtn', 'the store', (t) => t.scene === 2 && element(t, 'StoreBtn'));
    await page.waitFor('a few frames in the store', (t) => t.frames > store.frames + 30);
    await page.screenshot(join(shots, 'store-390x844.png'));
    await page.setSize(844, 390, 3, true);
    await page.waitFor('the game turned to landscape', (t) => t.display[0] === 844 && t.display[1] === 390);
    expect(page.problems.length === 0, page.problems.join('\n'));
  });
}

async function screenshots(page, url) {
  for (const [w, h, scale, mobile] of [[1280, 720, 1, false], [390, 844, 3, true]]) {
    await check(`screenshots at ${w}x${h}`, async () => {
      await page.setSize(w, h, scale, mobile);
      await page.open(url);
      await page.waitFor('the menu', (s) => s.scene === 1);
      // A fresh profile is asked the consent question first; it is answered as a player would.
      const first = await playUntil(page, 'the consent question or PlayBtn within reach', (s) =>
        element(s, 'ConsentAcceptBtn')?.reachable || element(s, 'PlayBtn')?.reachable);
      if (element(first, 'ConsentAcceptBtn')?.reachable) {
        await tapThenPlay(page, 'ConsentAcceptBtn', 'the question closed', (s) => !element(s, 'ConsentAcceptBtn'));
      }
      await reach(page, 'PlayBtn');
      await page.screenshot(join(shots, `menu-${w}x${h}.png`));
      const s = await tapThenPlay(page, 'PlayBtn', 'the store', (t) => t.scene === 2 && element(t, 'StoreBtn'));
      await page.waitFor('a few frames in the store', (t) => t.frames > s.frames + 30);
      await page.screenshot(join(shots, `store-${w}x${h}.png`));
    });
  }
}

await main();
