// Headless chromium driven through the DevTools protocol over a pipe
// (--remote-debugging-pipe), with no packages beyond node itself: launch a
// browser on a profile folder, open pages, read the game's state, tap,
// take screenshots. Used by web/browser-test.mjs.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';

const kChromium = process.env.CHROMIUM || '/usr/bin/chromium';
export const kWaitMs = 60000;  ///< the longest any wait may take before it fails
const kTapMs = 120;  ///< how long a finger rests on the glass in a tap

export class Browser {
  /// `gpu`: the page is composited by the (software) GPU process, as on a
  /// phone, instead of read back into a software compositor every frame.
  static async launch(profile, { gpu = false } = {}) {
    const args = [
      '--headless', ...(gpu ? [] : ['--disable-gpu']), '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      // Software WebGL2 when there is no GPU; a page behind other windows keeps its frames.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--mute-audio', 'about:blank',
    ];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(kChromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(child);
    await b.send('Target.setDiscoverTargets', { discover: true });
    return b;
  }

  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.closed = false;
    let buffer = '';
    child.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    child.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject, method } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(`${method}: ${message.error.message}`));
          else resolve(message.result);
        } else if (message.method) {
          for (const l of this.listeners) l(message);
        }
      }
    });
    child.on('exit', () => {
      this.closed = true;
      for (const { reject, method } of this.pending.values())
        reject(new Error(`${method}: the browser exited\n${this.stderr}`));
      this.pending.clear();
    });
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error(`${method}: the browser is gone`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  /// Downloads go into `folder`; download() then waits for the next one to finish.
  async allowDownloads(folder) {
    this.downloads = folder;
    await this.send('Browser.setDownloadBehavior',
                    { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  }

  /// Waits for a download to begin and finish; returns its file's path.
  download(what, ms = kWaitMs) {
    return new Promise((resolve, reject) => {
      let name = '';
      const timer = setTimeout(() => done(new Error(`no download of ${what} in ${ms / 1000} s`)), ms);
      const listener = (m) => {
        if (m.method === 'Browser.downloadWillBegin') name = m.params.suggestedFilename;
        else if (m.method === 'Browser.downloadProgress' && m.params.state === 'completed')
          done(null, `${this.downloads}/${name}`);
        else if (m.method === 'Browser.downloadProgress' && m.params.state === 'canceled')
          done(new Error(`the download of ${what} was cancelled`));
      };
      const done = (err, file) => {
        clearTimeout(timer);
        this.listeners = this.listeners.filter((l) => l !== listener);
        if (err) reject(err); else resolve(file);
      };
      this.listeners.push(listener);
    });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  async close() {
    if (this.closed) return;
    const exited = new Promise((r) => this.child.once('exit', r));
    this.send('Browser.close').catch(() => {});
    await Promise.race([exited, sleep(5000)]);
    if (!this.closed) this.kill();
  }

  /// Ends the browser at once, as a crash or a phone killing it would.
  kill() {
    if (!this.closed) this.child.kill('SIGKILL');
    return new Promise((r) => (this.closed ? r() : this.child.once('exit', r)));
  }
}

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.session = sessionId;
    this.target = targetId;
    this.problems = [];  // console errors, uncaught exceptions, failed loads
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled' && (m.params.type === 'error' || m.params.type === 'assert'))
        this.problems.push('console.' + m.params.type + ': ' +
                           m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      else if (m.method === 'Runtime.exceptionThrown')
        this.problems.push('exception: ' + (m.params.exceptionDetails.exception?.description ||
                                            m.params.exceptionDetails.text));
      else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error')
        this.problems.push('log: ' + m.params.entry.text + ' ' + (m.params.entry.url || ''));
    });
  }

  send(method, params) {
    return this.browser.send(method, params, this.session);
  }

  close() {
    return this.browser.send('Target.closeTarget', { targetId: this.target });
  }

  async start() {
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Page.enable');
  }

  /// The size the page is shown at, as a phone or a desktop window would.
  async setSize(width, height, scale = 1, mobile = false) {
    await this.send('Emulation.setDeviceMetricsOverride',
                    { width, height, deviceScaleFactor: scale, mobile });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: 5 });
  }

  /// Slows the page's main thread by `rate` (1: full speed), as a slower phone would be.
  async throttle(rate) {
    await this.send('Emulation.setCPUThrottlingRate', { rate });
  }

  async eval(expression) {
    const r = await this.send('Runtime.evaluate',
                              { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails)
      throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  async open(url) {
    const started = Date.now();
    await this.send('Page.navigate', { url });
    return started;
  }

  /// Reloads and waits for the new document, so no later read reaches the old one.
  async reload(ignoreCache = true) {
    const before = await this.eval('performance.timeOrigin');
    const started = Date.now();
    await this.send('Page.reload', { ignoreCache });
    const until = started + kWaitMs;
    for (;;) {
      const now = await this.eval('performance.timeOrigin').catch(() => before);
      if (now !== before) return started;
      if (Date.now() > until) throw new Error('the page did not reload');
      await sleep(50);
    }
  }

  /// The game's state, or null before the game's script has started.
  async state() {
    const json = await this.eval(
        "typeof Module !== 'undefined' && Module.calledRun && Module._minimart_state ? " +
        "UTF8ToString(Module._minimart_state()) : 'null'");
    return JSON.parse(json);
  }

  /// Polls the state until `test(state)` is truthy; returns that state.
  async waitFor(what, test) {
    const until = Date.now() + kWaitMs;
    let last = null;
    for (;;) {
      last = await this.state();
      if (last && test(last)) return last;
      if (this.problems.length) throw new Error(`while waiting for ${what}: ${this.problems[0]}`);
      if (Date.now() > until) throw new Error(`no ${what} within ${kWaitMs / 1000} s; last state ` +
                                              JSON.stringify(last)?.slice(0, 400));
      await sleep(50);
    }
  }

  /// A finger's tap at the middle of a rect (CSS pixels).
  async tap([x, y, w, h]) {
    const at = { x: x + w / 2, y: y + h / 2 };
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await sleep(kTapMs);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  /// A key pressed and let go ('Escape', 'Enter', ...).
  async press(key, code = 0) {
    const codes = { Escape: 27, Enter: 13 };
    const params = { key, code: key, windowsVirtualKeyCode: code || codes[key] || 0 };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...params });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...params });
  }

  /// Answers the next file picker the page opens with `file`, as a player
  /// choosing it would; resolves once it is chosen.
  async chooseFileWhenAsked(file) {
    await this.send('Page.setInterceptFileChooserDialog', { enabled: true });
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no file picker in ${kWaitMs / 1000} s`)), kWaitMs);
      const listener = async (m) => {
        if (m.sessionId !== this.session || m.method !== 'Page.fileChooserOpened') return;
        this.browser.listeners = this.browser.listeners.filter((l) => l !== listener);
        clearTimeout(timer);
        try {
          await this.send('DOM.setFileInputFiles', { files: [file], backendNodeId: m.params.backendNodeId });
          await this.send('Page.setInterceptFileChooserDialog', { enabled: false });
          resolve();
        } catch (e) {
          reject(e);
        }
      };
      this.browser.listeners.push(listener);
    });
  }

  /// Another tab comes to the front, as a phone player switching apps; the
  /// game's tab is hidden until bringToFront().
  async sendToBackground() {
    this.cover = await this.browser.newPage();
    await this.browser.send('Target.activateTarget', { targetId: this.cover.target });
  }

  async bringToFront() {
    await this.browser.send('Target.activateTarget', { targetId: this.target });
    if (this.cover) await this.cover.close();
    this.cover = null;
  }

  /// One finger: 'touchStart' and 'touchMove' at a CSS-pixel point, 'touchEnd' lifts it.
  async finger(type, at) {
    await this.send('Input.dispatchTouchEvent', { type, touchPoints: at ? [at] : [] });
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(file, Buffer.from(data, 'base64'));
    return data;
  }

  /// Mean colour difference (0..255) of two screenshots inside a CSS-pixel rect,
  /// worked out by the page itself from the PNGs.
  async differenceIn(beforePng, afterPng, [x, y, w, h]) {
    return this.eval(`(async () => {
      const load = async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        return img;
      };
      const [a, b] = await Promise.all([load(${JSON.stringify(beforePng)}), load(${JSON.stringify(afterPng)})]);
      const scale = a.naturalWidth / window.innerWidth;
      const r = [${x}, ${y}, ${w}, ${h}].map((v) => Math.round(v * scale));
      const pixels = (img) => {
        const c = document.createElement('canvas');
        c.width = img.naturalWidth; c.height = img.naturalHeight;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(r[0], r[1], r[2], r[3]).data;
      };
      const pa = pixels(a), pb = pixels(b);
      let sum = 0;
      for (let i = 0; i < pa.length; i += 4)
        sum += (Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2])) / 3;
      return sum / (pa.length / 4);
    })()`);
  }
}

