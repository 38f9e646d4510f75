// Figures of the browser build in headless chromium, printed, never asserted
// (bench/README.md keeps them): frames per second with the cashier at the
// till for a desktop window and a phone (390x844 at 3 pixels per CSS pixel),
// each at full speed and with the page's main thread slowed four times; the
// milliseconds from a write of the progress to the browser's storage holding
// it; and the Lighthouse scores (mobile preset) when its command is given.
//
//   node web/bench.mjs SITE_DIR [LIGHTHOUSE_COMMAND]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser, kWaitMs, sleep } from './devtools.mjs';
import { serve } from './serve.mjs';

const [site = 'build-web/site', lighthouse = ''] = process.argv.slice(2);
const kTill = [6.0, 3.5];  // where the cashier stands at the till (x, z)
// The way in from the street, as the store's layout has it (x, z).
const kWay = [[0, -1], [1.6, 2.0], [1.8, 3.5], kTill];

const element = (s, name) => s.elements.find((e) => e.name === name);

/// Taps `name` once it is within reach, closing house ads on the way.
async function tapWhenReady(page, name, done) {
  const until = Date.now() + kWaitMs;
  let tapped = 0;
  for (;;) {
    const s = await page.state();
    if (s && tapped && done(s)) return s;
    const close = s && element(s, 'HouseAdCloseBtn');
    const e = s && element(s, name);
    if (close?.reachable) await page.tap(close.rect);
    else if (e?.reachable && e.interactable && Date.now() > tapped + 1000) {
      await page.tap(e.rect);
      tapped = Date.now();
    }
    if (Date.now() > until) throw new Error(`no ${name} to tap`);
    await sleep(100);
  }
}

/// Walks the cashier along the way in to the till with a finger on the stick
/// (dragging up walks into the store, dragging right walks towards +x).
async function walkToTill(page) {
  let s = await page.state();
  const stick = element(s, 'jystick');
  const [x, y, w, h] = stick.rect;
  const centre = { x: x + w / 2, y: y + h / 2 };
  const reach = 0.4 * Math.min(w, h);
  await page.finger('touchStart', centre);
  let sign = 0;  // screen right -> world x, found on the first move
  const until = Date.now() + 2 * kWaitMs;
  for (const point of kWay) {
    let closest = Infinity;
    for (;;) {
      s = await page.state();
      const dx = point[0] - s.player[0], dz = point[1] - s.player[2];
      const far = Math.hypot(dx, dz);
      if (far < 0.3 || (point === kTill && far < 0.6)) break;
      if (Date.now() > until) {
        await page.finger('touchEnd');
        return Math.hypot(kTill[0] - s.player[0], kTill[1] - s.player[2]);
      }
      const pull = Math.min(1, far / 0.8 + 0.2) * reach;
      if (!sign && Math.abs(dx) > 0.2) {
        // Which way a push to the right walks: pushed until the cashier has moved.
        const from = s.player[0];
        await page.finger('touchMove', { x: centre.x + reach, y: centre.y });
        for (const stop = Date.now() + 5000; Date.now() < stop; await sleep(50)) {
          const moved = (await page.state()).player[0] - from;
          if (Math.abs(moved) > 0.15) {
            sign = moved > 0 ? 1 : -1;
            break;
          }
        }
        closest = Infinity;
        continue;
      }
      // Walking away from the point: the push to the right was misread.
      closest = Math.min(closest, far);
      if (far > closest + 1.0) {
        sign = -(sign || 1);
        closest = far;
      }
      const sx = (sign || 1) * dx / far, sz = dz / far;
      await page.finger('touchMove', { x: centre.x + sx * pull, y: centre.y - sz * pull });
      await sleep(50);
    }
  }
  await page.finger('touchEnd');
  return 0;
}

async function framesPerSecond(page, seconds) {
  return page.eval(`new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const step = (now) => {
      ++frames;
      if (now - start < ${seconds * 1000}) requestAnimationFrame(step);
      else done(frames / ((now - start) / 1000));
    };
    requestAnimationFrame(step);
  })`);
}

async function tillFps(browser, url, shape) {
  const page = await browser.newPage();
  await page.start();
  await page.setSize(shape.w, shape.h, shape.scale, shape.mobile);
  // A touch screen for the taps and the stick, also on the desktop's shape.
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.open(url);
  await page.waitFor('the menu', (s) => s.scene === 1);
  await sleep(1500);
  const s = await page.state();
  if (element(s, 'ConsentAcceptBtn')) await tapWhenReady(page, 'ConsentAcceptBtn', (t) => !element(t, 'ConsentAcceptBtn'));
  await tapWhenReady(page, 'PlayBtn', (t) => t.scene === 2 && element(t, 'jystick'));
  await page.waitFor('the store', (t) => t.scene === 2 && t.player && element(t, 'jystick'));
  await sleep(1000);
  const short = await walkToTill(page);
  await sleep(2500);  // the stick hides, the camera settles
  const out = [];
  for (const rate of [1, 4]) {
    await page.throttle(rate);
    await framesPerSecond(page, 1);  // settle
    const fps = await framesPerSecond(page, 5);
    out.push({ rate, fps, scale: (await page.state()).sceneScale });
  }
  await page.throttle(1);
  const backing = await page.eval('[canvas.width, canvas.height]');
  await page.close();
  return { out, backing, short };
}

async function writeLatency(browser, url) {
  const page = await browser.newPage();
  await page.start();
  await page.setSize(1280, 720);
  await page.open(url);
  await page.waitFor('the menu', (s) => s.scene === 1);
  await sleep(1000);
  const series = async () => page.eval(`(async () => {
    const storage = Module.minimartStorage;
    const out = [];
    for (let i = 0; i < 40; ++i) {
      const seen = storage.latencies.length;
      Module.ccall('minimart_set_int', 'number', ['string', 'number'], ['paisa', 1000 + i]);
      while (storage.latencies.length === seen) await new Promise((r) => setTimeout(r, 1));
      out.push(storage.latencies[storage.latencies.length - 1]);
      await new Promise((r) => setTimeout(r, 30));
    }
    return out;
  })()`);
  const figures = (ms) => {
    ms.sort((a, b) => a - b);
    return { median: ms[Math.floor(ms.length / 2)], p90: ms[Math.floor(ms.length * 0.9)], max: ms[ms.length - 1] };
  };
  const playing = figures(await series());
  // The same with the game paused: the page's main thread free of frames, so
  // the figure is the storage's own.
  await page.press('Escape');
  await page.waitFor('the pause menu', (s) => s.paused);
  const paused = figures(await series());
  await page.close();
  return { playing, paused };
}

function runLighthouse(url) {
  const out = join(mkdtempSync(join(tmpdir(), 'minimart-lh-')), 'report.json');
  const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  execFileSync(lighthouse, [url, '--quiet', '--output=json', `--output-path=${out}`,
                            `--chrome-flags=${flags.join(' ')}`], {
    stdio: ['ignore', 'ignore', 'inherit'],
    env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || '/usr/bin/chromium' },
  });
  const report = JSON.parse(readFileSync(out, 'utf8'));
  const score = (c) => Math.round((report.categories[c]?.score ?? 0) * 100);
  const audit = (a) => report.audits[a]?.displayValue || '';
  return {
    performance: score('performance'), accessibility: score('accessibility'),
    'best-practices': score('best-practices'), seo: score('seo'),
    detail: `FCP ${audit('first-contentful-paint')}, LCP ${audit('largest-contentful-paint')}, ` +
            `TBT ${audit('total-blocking-time')}, TTI ${audit('interactive')}, CLS ${audit('cumulative-layout-shift')}`,
  };
}

const server = await serve(site, 0);
const url = `http://localhost:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'minimart-bench-'));
const browser = await Browser.launch(profile, { gpu: true });
try {
  for (const shape of [{ name: 'desktop 1280x720', w: 1280, h: 720, scale: 1, mobile: false },
                       { name: 'phone 390x844 at 3x', w: 390, h: 844, scale: 3, mobile: true }]) {
    const { out, backing, short } = await tillFps(browser, url, shape);
    const where = short ? `${short.toFixed(1)} m from the till (the walk there timed out)` : 'at the till';
    for (const { rate, fps, scale } of out)
      console.log(`fps ${where}, ${shape.name}, CPU ${rate}x slower: ${fps.toFixed(1)} ` +
                  `(canvas ${backing[0]}x${backing[1]} pixels, 3D view at ${scale.toFixed(2)} of them per side)`);
  }
  const latency = await writeLatency(browser, url);
  for (const [when, w] of Object.entries(latency))
    console.log(`write to stored, ${when}: median ${w.median.toFixed(1)} ms, 90th percentile ` +
                `${w.p90.toFixed(1)} ms, longest ${w.max.toFixed(1)} ms (40 writes)`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
if (lighthouse) {
  const lh = runLighthouse(url);
  console.log(`lighthouse (mobile): performance ${lh.performance}, accessibility ${lh.accessibility}, ` +
              `best practices ${lh['best-practices']}, SEO ${lh.seo}; ${lh.detail}`);
}
server.close();
