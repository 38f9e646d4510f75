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
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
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
  let tapped = false, taps = 0, closedAt = -100, tappedAt = 0;
  for (;;) {
    const s = await page.state();
    if (s && taps > 0 && test(s)) return s;
    const close = s && element(s, 'HouseAdCloseBtn');
    const e = s && element(s, name);
    if (close?.reachable && s.frames > closedAt + 10) {
      closedAt = s.frames;
      await page.tap(close.rect);
      tapped = false;
    } else if (e?.reachable && e.interactable && (!tapped || Date.now() > tappedAt + 5000)) {
      // Tapped again, as a player would, when the first tap seems to have done nothing.
      await page.tap(e.rect);
      tapped = true;
      tappedAt = Date.now();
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
  const files = readdirSync(site);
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
  let server = await serve(site, 0);
  const port = server.address().port;
  const url = `http://localhost:${port}/`;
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
      const downloads = join(profile, 'downloads');
      mkdirSync(downloads, { recursive: true });
      await browser.allowDownloads(downloads);
      const phone = {
        browser,
        page,
        url,
        downloads,
        // The site goes away (no network) and comes back on the same address.
        async offline() {
          server.closeAllConnections();
          await new Promise((r) => server.close(r));
        },
        async online() {
          server = await serve(site, port);
        },
      };
      await phoneChecks(phone);
      await safeAreaCheck(phone);
      page = phone.page;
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

const setMoney = (page, money) =>
  page.eval(`Module.ccall('minimart_set_int', 'number', ['string', 'number'], ['paisa', ${money}])`);

/// Opens a new tab on the game (after the last one closed), at the phone's shape.
async function reopen(t) {
  t.page = await t.browser.newPage();
  await t.page.start();
  await t.page.setSize(390, 844, 3, true);
  await t.page.open(t.url);
  // The closed tab lets go of the game's storage a moment after it is gone.
  for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(100)) {
    const note = await t.page.eval("(document.getElementById('note') || {}).textContent || ''").catch(() => '');
    if (/already open/.test(note)) {
      t.page.problems.length = 0;  // told as it should be; this tab tries again
      await t.page.reload();
    }
    else if (await t.page.state().catch(() => null)) break;
  }
  return t.page;
}

/// Taps a button of the pause menu by its label (a pattern), opening the
/// menu with its key first when it is closed.
async function tapPauseButton(page, label) {
  if (!(await page.state()).paused) await page.press('Escape');
  const s = await page.waitFor(`the pause menu's ${label}`, (t) =>
    t.paused && (t.pauseMenu || []).some((b) => label.test(b.text)));
  await page.tap(s.pauseMenu.find((b) => label.test(b.text)).rect);
}

/// A button of the page itself (not of the game), tapped at its middle.
async function tapPageButton(page, id) {
  const r = await page.eval(`(() => { const b = document.getElementById('${id}');
    if (!b) return null; const r = b.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()`);
  expect(r, `the page shows no button #${id}`);
  await page.tap(r);
}

/// Overwrites the stored progress file in the browser's storage while no game
/// runs (from another page of the site), as a broken disk or a bad copy would.
async function damageStoredProgress(t) {
  await t.page.close();  // the game's tab goes (a tab left by navigating could linger in the history's cache)
  t.page = await t.browser.newPage();
  await t.page.start();
  await t.page.setSize(390, 844, 3, true);
  await t.page.open(t.url + 'icon-192.png');  // a page of the site where the game does not run
  for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(50))
    if (await t.page.eval("location.pathname.endsWith('.png') && document.readyState === 'complete'")) break;
  // Once the game's tab has let go of its storage lock it writes no more.
  return t.page.eval(`navigator.locks.request('minimart-data', async () => {
    const db = await new Promise((ok, no) => {
      const r = indexedDB.open('/data');
      r.onsuccess = () => ok(r.result);
      r.onerror = () => no(r.error);
    });
    const tx = db.transaction(['FILE_DATA'], 'readwrite');
    const files = tx.objectStore('FILE_DATA');
    const old = await new Promise((ok) => { const r = files.get('/data/progress.db'); r.onsuccess = () => ok(r.result); });
    const bad = new Uint8Array(old.contents);
    for (let i = 0; i < bad.length; i += 3) bad[i] ^= 0x5a;  // every third byte, the header too
    files.put({ timestamp: new Date(), mode: old.mode, contents: bad }, '/data/progress.db');
    await new Promise((ok) => { tx.oncomplete = ok; });
    db.close();
    return Array.from(bad.slice(0, 64));
  })`);
}

async function phoneChecks(t) {
  await check('on a phone, the sound starts with the first tap (the browser\'s own autoplay rules)', async () => {
    const page = t.page;
    await page.setSize(390, 844, 3, true);
    await page.reload();
    const s = await page.waitFor('the menu', (s) => s.scene === 1 && element(s, 'PlayBtn'));
    const sound = () => page.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
    const before = await sound();
    expect(before === 'suspended', `the sound is '${before}' before any tap, want suspended`);
    await page.tap(element(s, 'MenuTitle').rect);  // a tap on nothing in particular
    let after = before;
    for (const until = Date.now() + 10000; Date.now() < until && after !== 'running'; await sleep(50))
      after = await sound();
    expect(after === 'running', `the sound is '${after}' after the first tap`);
    expect(page.problems.length === 0, page.problems.join('\n'));
  });

  await check('the site passes the browser\'s install check, and after one visit it starts offline', async () => {
    const page = t.page;
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    expect(installabilityErrors.length === 0, `install check: ${JSON.stringify(installabilityErrors)}`);
    await page.eval('navigator.serviceWorker.ready.then(() => true)');
    await page.reload(false);  // a visit after the worker has installed
    await page.waitFor('the menu', (s) => s.scene === 1);
    const controlled = await page.eval('!!navigator.serviceWorker.controller');
    expect(controlled, 'the offline worker does not control the page');
    await t.offline();
    try {
      await page.reload(false);
      const s = await page.waitFor('the menu with no network', (s) => s.scene === 1);
      expect(element(s, 'PlayBtn'), 'no Play button offline');
      const failed = await page.eval("fetch('index.html', { cache: 'no-store' }).then(() => 'served', () => 'refused')");
      expect(failed === 'served', 'the worker did not answer for the page offline');
    } finally {
      await t.online();
    }
    expect(page.problems.length === 0, page.problems.join('\n'));
  });

  await check('a write is kept when the tab is closed straight after it', async () => {
    await setMoney(t.page, 24680);
    await t.page.close();
    const page = await reopen(t);
    const s = await page.waitFor('the menu in a new tab', (s) => s.scene === 1);
    expect(s.money === 24680, `money in the new tab is ${s.money}, want 24680`);
    expect(page.problems.length === 0, page.problems.join('\n'));
  });

  await check('progress exported from the pause menu comes back by importing it; a bad file is refused', async () => {
    const page = t.page;
    await setMoney(page, 13579);
    let file = '';
    for (let tries = 0; !file && tries < 4; ++tries) {
      // Tapped again, as a player would, when the first tap seems to have done nothing.
      if (!(await page.state()).paused) await page.press('Escape');
      const saving = page.browser.download('the exported progress', 10000).catch(() => '');
      await tapPauseButton(page, /^Export progress$/);
      file = await saving;
    }
    expect(file, 'no download after four taps on Export progress');
    const bytes = readFileSync(file);
    expect(bytes.subarray(0, 15).toString() === 'SQLite format 3', `the export ${file} is no progress file`);

    // A file that is not progress is refused, and the game plays on unchanged.
    const junk = join(t.downloads, 'not-progress.db');
    writeFileSync(junk, 'a shopping list, not a save\n'.repeat(50));
    await setMoney(page, 555);
    let chosen = page.chooseFileWhenAsked(junk);
    await tapPauseButton(page, /^Import progress$/);
    await chosen;
    let told = '';
    for (const until = Date.now() + kWaitMs; Date.now() < until && !told; await sleep(50))
      told = await page.eval("document.getElementById('toast').hidden ? '' : document.getElementById('toast').textContent");
    expect(/not loaded/.test(told), `the refusal says '${told}'`);
    expect((await page.state()).money === 555, 'a refused import changed the money');

    chosen = page.chooseFileWhenAsked(file);
    const before = await page.eval('performance.timeOrigin');
    await tapPauseButton(page, /^Import progress$/);
    await chosen;
    for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(50))
      if ((await page.eval('performance.timeOrigin').catch(() => before)) !== before) break;
    const s = await page.waitFor('the menu on the imported progress', (s) => s.scene === 1);
    expect(s.money === 13579, `money after the import is ${s.money}, want 13579`);
    const kept = await page.eval("FS.readdir('/data').filter((f) => f.startsWith('progress.db.replaced-')).length");
    expect(kept >= 1, 'the progress the import replaced was not kept');
    expect(page.problems.length === 0, page.problems.join('\n'));
  });

  await check('a save the browser refuses is told once, plainly, and made when the browser lets it', async () => {
    const page = t.page;
    await page.eval(`(() => {
      window.testRealTransaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function () {
        throw new DOMException('The disk is full.', 'QuotaExceededError');
      };
      window.testToasts = 0;
      new MutationObserver(() => { if (/could not be saved/.test(document.getElementById('toast').textContent)) ++window.testToasts; })
        .observe(document.getElementById('toast'), { childList: true, characterData: true, subtree: true });
    })()`);
    for (const money of [1111, 2222, 3333]) await setMoney(page, money);
    let st;
    for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(50)) {
      st = await page.eval("({ failures: Module.minimartStorage.failures, told: window.testToasts, text: document.getElementById('toast').textContent })");
      if (st.failures >= 4) break;  // three saves and a retry
    }
    expect(st.failures >= 4, `only ${st.failures} refused saves seen`);
    expect(st.told === 1, `the player was told ${st.told} times`);
    expect(/could not be saved in this browser/.test(st.text), `the message is '${st.text}'`);
    await page.eval('IDBDatabase.prototype.transaction = window.testRealTransaction');
    let saved;
    for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(100)) {
      saved = await page.eval("({ saved: Module.minimartStorage.saved, wanted: Module.minimartStorage.wanted, retry: Module.minimartStorage.retryMs })");
      if (saved.saved >= saved.wanted && saved.retry === 0) break;
    }
    expect(saved.saved >= saved.wanted && saved.retry === 0, `after the retries ${JSON.stringify(saved)}`);
    await page.close();
    const again = await reopen(t);
    const s = await again.waitFor('the menu in a new tab', (s) => s.scene === 1);
    expect(s.money === 3333, `money after the refused saves is ${s.money}, want 3333`);
  });

  await check('a damaged progress file: the page offers the newest backup, the damaged file and a fresh start', async () => {
    const damaged = await damageStoredProgress(t);
    let page = t.page;
    await page.open(t.url);
    for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(50))
      if (await page.eval("!!document.getElementById('start-afresh')")) break;
    const message = await page.eval("(document.querySelector('#note p') || document.getElementById('note')).textContent");
    expect(await page.eval("!!document.getElementById('start-afresh')"),
           `the damaged progress was not noticed; the page says '${message}'`);
    await page.screenshot(join(shots, 'damaged-390x844.png'));
    expect(!/--data-dir|Move /.test(message), `the message gives desktop advice: ${message}`);

    const saving = t.browser.download('the damaged file');
    await tapPageButton(page, 'download-damaged');
    const file = readFileSync(await saving);
    expect(file.subarray(0, 64).equals(Buffer.from(damaged)), 'the download is not the damaged file');

    const label = await page.eval("document.getElementById('restore-backup').textContent");
    const money = Number(/money (-?\d+)/.exec(label)?.[1]);
    await tapPageButton(page, 'restore-backup');
    let s = await page.waitFor('the menu on the restored backup', (s) => s.scene === 1);
    expect(s.money === money, `money after the restore is ${s.money}, the button said ${money} (${label})`);

    await damageStoredProgress(t);
    page = t.page;
    await page.open(t.url);
    for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(50))
      if (await page.eval("!!document.getElementById('start-afresh')")) break;
    await tapPageButton(page, 'start-afresh');
    s = await page.waitFor('the menu of a fresh start', (s) => s.scene === 1 && s.money === 200);
    const aside = await page.eval("FS.readdir('/data').filter((f) => f.startsWith('progress.db.damaged-')).length");
    expect(aside >= 1, 'the damaged file was not kept aside');
    expect(page.problems.length === 0, page.problems.join('\n'));
  });

  await check('in the store a phone keeps its screen on and goes full screen at the first tap; ' +
              'back from the background the store waits behind the pause menu', async () => {
    const page = t.page;
    let s = await playUntil(page, 'the menu ready', (s) =>
      element(s, 'ConsentAcceptBtn')?.reachable || element(s, 'PlayBtn')?.reachable);
    if (element(s, 'ConsentAcceptBtn')?.reachable)
      await tapThenPlay(page, 'ConsentAcceptBtn', 'the question closed', (s) => !element(s, 'ConsentAcceptBtn'));
    await tapThenPlay(page, 'PlayBtn', 'the store', (s) => s.scene === 2 && element(s, 'StoreBtn'));
    s = await reach(page, 'StoreBtn');
    await page.tap(element(s, 'CashText')?.rect || [150, 400, 10, 10]);
    let shown;
    for (const until = Date.now() + kWaitMs; Date.now() < until; await sleep(50)) {
      shown = await page.eval("({ full: !!document.fullscreenElement, awake: !!Module.minimartPage.wakeLock, error: Module.minimartPage.wakeLockError })");
      if (shown.full && (shown.awake || shown.error)) break;
    }
    expect(shown.full, 'the first tap in the store did not fill the screen');
    expect(shown.awake, `the screen may sleep in the store (${shown.error})`);
    await page.sendToBackground();
    expect(await page.eval('document.visibilityState') === 'hidden', 'the tab is not hidden');
    await page.bringToFront();
    s = await page.waitFor('the pause menu', (s) => s.paused && s.pauseMenu?.length);
    await page.screenshot(join(shots, 'paused-390x844.png'));
    const at = s.gameTime;
    await tapPauseButton(page, /^Resume$/);
    await page.waitFor('the store going on', (s) => !s.paused && s.gameTime > at + 0.5);
    expect(page.problems.length === 0, page.problems.join('\n'));
  });
}

async function safeAreaCheck(t) {
  await check('on a phone with a notch and a home bar the game keeps clear of both', async () => {
    const page = t.page;
    await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    try {
      await page.reload();
      const s = await page.waitFor('the menu inside the safe area', (s) => s.scene === 1 && s.display[1] === 844 - 47 - 34);
      const r = await page.eval('(({ top, bottom }) => [top, bottom])(canvas.getBoundingClientRect())');
      expect(r[0] === 47 && r[1] === 844 - 34, `the canvas spans ${r[0]} to ${r[1]} px, want 47 to 810`);
      await page.waitFor('a drawn frame', (t) => t.frames > s.frames + 2);
      await page.screenshot(join(shots, 'menu-390x844-notch.png'));
    } finally {
      await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
    }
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
