// A small client of Chromium's DevTools protocol over the pipe that
// --remote-debugging-pipe opens (file descriptors 3 and 4: JSON messages,
// each ended by a NUL byte), with Node's own modules only.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join} from 'node:path';

// The Chromium to drive: $CHROMIUM, or chromium (chromium-browser) on the
// PATH; null where there is none.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  return null;
}

export class Browser {
  // Starts a headless Chromium with a fresh profile, or with the profile
  // folder of an earlier one. chromium: the program.
  static async launch(chromium, {width = 1280, height = 800, scale = 1, profile = null} = {}) {
    profile ??= mkdtempSync(join(tmpdir(), 'zorbit-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic',
      '--disable-default-apps', '--disable-extensions', '--mute-audio',
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      `--force-device-scale-factor=${scale}`, '--remote-debugging-pipe', 'about:blank',
    ];
    // Chromium's sandbox cannot start as root; an ordinary user keeps it.
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    // In a process group of its own, so that closing ends its helper
    // processes too (renderer, GPU, network, crash handler).
    const child = spawn(chromium, args,
                        {detached: true, stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    let stderr = '';
    child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
    const browser = new Browser(child, profile, () => stderr);
    const {targetInfos} = await browser.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    const {sessionId} = await browser.send('Target.attachToTarget',
                                           {targetId: page.targetId, flatten: true});
    browser.page = new Session(browser, sessionId);
    return browser;
  }

  constructor(child, profile, stderr) {
    this.child = child;
    this.profile = profile;
    this.stderr = stderr;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.on('exit', () => {
      for (const {reject} of this.pending.values()) {
        reject(new Error(`Chromium ended: ${this.stderr()}`));
      }
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) {
        waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      } else {
        waiting.resolve(message.result);
      }
      return;
    }
    for (const l of this.listeners) l(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Ends the browser; keepProfile leaves its profile folder for a restart
  // (the caller removes it then).
  async close({keepProfile = false} = {}) {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch {
      // Already gone.
    }
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
    await this.exited;
    // Helpers that outlive the browser would go on writing to the profile.
    const group = -this.child.pid;
    const groupAlive = () => {
      try {
        process.kill(group, 0);
        return true;
      } catch {
        return false;
      }
    };
    if (groupAlive()) {
      try {
        process.kill(group, 'SIGKILL');
      } catch {
        // Ended in between.
      }
      const until = Date.now() + 5000;
      while (groupAlive() && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
    }
    if (!keepProfile) rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 50});
  }
}

// One page of the browser.
export class Session {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  // Calls back for every event of this page with the given method.
  on(method, callback) {
    this.browser.listeners.push((m) => {
      if (m.sessionId === this.sessionId && m.method === method) callback(m.params);
    });
  }

  // The value of a JavaScript expression in the page (awaited if a promise).
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate',
                              {expression, returnByValue: true, awaitPromise: true});
    if (r.exceptionDetails) {
      throw new Error(`in the page: ${r.exceptionDetails.exception?.description ??
                                     r.exceptionDetails.text}`);
    }
    return r.result.value;
  }

  // Waits until the expression is true in the page, polling; fails after
  // timeoutMs with the message.
  async waitFor(expression, message, timeoutMs = 10000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      if (await this.evaluate(expression)) return;
      if (Date.now() > until) throw new Error(`timed out: ${message}`);
      await new Promise((r) => setTimeout(r, 10));
    }
  }
}
