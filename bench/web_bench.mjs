// Measurements of the browser page in headless Chromium, served from
// 127.0.0.1 (see web_bench.sh):
//   - sizes of what the page loads, raw and gzip -9;
//   - navigation start to the first picture on the canvas, against a static
//     page that draws one 320 x 200 picture on a canvas from a script;
//   - idle CPU with the sheet on screen (the box blinking) against the
//     static page, each measured in a fresh browser of its own (same flags,
//     same window size), taking turns: the tab's renderer processes and the
//     whole browser, with their context switches; beside them two floors,
//     a canvas like ours with a square put as often as the sheet blinks,
//     and the timer of that alone;
//   - the cost of one frame (palette lookup, pointer, the copy of the pixels
//     into the canvas's image, putImageData), against the putImageData of
//     the same picture alone (the floor: it leaves out the lookup and copy);
//   - input to picture: from the page's pointer event to the present that
//     shows it.
//   node bench/web_bench.mjs BUILD_WEB_DIR [LOADS] [IDLE_SECONDS] [IDLE_ROUNDS]
import {readFileSync, mkdtempSync, writeFileSync, rmSync, readdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

import {Browser} from '../tests/web/cdp.mjs';
import {serve} from '../tests/web/serve.mjs';

// The page's own folder in the build (scripts/build-web.sh).
const buildWeb = join(resolve(process.argv[2] ?? 'build-web'), 'page');
const loads = +(process.argv[3] ?? 10);
const idleSeconds = +(process.argv[4] ?? 10);
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
// Rounds of the idle measurement: our page, then the static page, each in a
// browser of its own.
const idleRounds = +(process.argv[5] ?? 3);
// From the last input (or the static page's load) to the measurement: what
// follows a load is over by then (the stored files' first writes; about
// 150 ms of the renderer's V8 worker threads, once, 10 to 15 s after ours
// loads).
const settleMs = 15000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;

// The processes of a browser: the root and its descendants, each with its
// kind (Chromium's --type, 'browser' for the root), its CPU seconds so far
// (the scheduler's nanoseconds over all its threads, not the 10 ms ticks of
// /proc/PID/stat) and its threads' context switches so far (how often it was
// woken or put off).
function browserProcesses(rootPid) {
  const all = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      all.push({pid: +entry, ppid: +fields[1]});
    } catch {
      // Gone meanwhile.
    }
  }
  const inTree = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) {
      if (!inTree.has(p.pid) && inTree.has(p.ppid)) {
        inTree.add(p.pid);
        grew = true;
      }
    }
  }
  const found = [];
  for (const pid of inTree) {
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const kind = (command.match(/--type=([a-z-]+)/) ?? [null, 'browser'])[1];
      let cpu = 0, switches = 0;
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        cpu += +readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0] / 1e9;
        const status = readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8');
        for (const m of status.matchAll(/ctxt_switches:\s+(\d+)/g)) switches += +m[1];
      }
      found.push({pid, kind, cpu, switches});
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

// CPU and wake-ups over a stretch of time, from two readings of
// browserProcesses: the renderer processes (the one tab's, and a spare
// one the browser may keep, which does nothing) and the whole browser.
function overTime(before, after, seconds) {
  const change = (field, kinds) => {
    // Processes that ended in between count for what they had used by the
    // first reading only; one begun since counts from nothing.
    let total = 0;
    for (const p of after.filter((q) => !kinds || kinds.includes(q.kind))) {
      const was = before.find((q) => q.pid === p.pid);
      total += p[field] - (was ? was[field] : 0);
    }
    return total / seconds;
  };
  return {
    renderer: change('cpu', ['renderer']) * 100,
    browser: change('cpu') * 100,
    rendererWakes: change('switches', ['renderer']),
    browserWakes: change('switches'),
    renderers: after.filter((p) => p.kind === 'renderer').length,
  };
}

async function taskSeconds(page) {
  const {metrics} = await page.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// CPU use while the page does nothing the user asked for.
async function idleCpu(browser, page, seconds) {
  const wall0 = performance.now();
  const processes0 = browserProcesses(browser.child.pid);
  const task0 = await taskSeconds(page);
  const counts = `window.Module && Module.zorbit ? [Module.zorbit.polls, Module.zorbit.sleeps,
                                                   Module.zorbit.presents] : [0, 0, 0]`;
  const [polls0, sleeps0, presents0] = await page.evaluate(counts);
  await sleep(seconds * 1000);
  const wall = (performance.now() - wall0) / 1000;
  const processes = browserProcesses(browser.child.pid);
  const [polls, sleeps, presents] = await page.evaluate(counts);
  return {
    ...overTime(processes0, processes, wall),
    tab: (await taskSeconds(page) - task0) / wall * 100,
    pollsPerSecond: (polls - polls0) / wall,
    sleepsPerSecond: (sleeps - sleeps0) / wall,
    presentsPerSecond: (presents - presents0) / wall,
  };
}

// A page idle in a browser of its own, started afresh (the same flags and
// window size for every page): loaded, brought to rest by ready(page), left
// to settle, then measured.
async function idleInOwnBrowser(url, seconds, ready) {
  const browser = await Browser.launch(chromium);
  try {
    const page = browser.page;
    await page.send('Page.enable');
    await page.send('Performance.enable');
    await page.send('Page.navigate', {url});
    const more = await ready(page);
    await sleep(settleMs);
    return {...await idleCpu(browser, page, seconds), ...more};
  } finally {
    await browser.close();
  }
}

// Our page on the sheet: the greeting boxes closed, the pointer on a cell;
// with its canvas's size.
function idleOnSheet(url, seconds) {
  return idleInOwnBrowser(url, seconds, async (page) => {
    await page.waitFor('window.Module && Module.zorbit && Module.zorbit.idle()', 'idle', 20000);
    for (let i = 0; i < 2; ++i) {
      await page.send('Input.dispatchKeyEvent',
                      {type: 'keyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13,
                       text: '\r'});
      await page.send('Input.dispatchKeyEvent',
                      {type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13});
      await sleep(300);
    }
    await page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: 300, y: 200});
    return {canvas: await page.evaluate('[Module.zorbit.canvas.width, Module.zorbit.canvas.height]')};
  });
}

// A page of the bench's own (the static page, the floors).
function idleStatic(url, seconds) {
  return idleInOwnBrowser(url, seconds, async (page) => {
    await page.waitFor('window.drawnAt !== undefined', 'the static page', 20000);
    // As long from the load as our page's measurement starts from its load.
    await sleep(600);
    return {};
  });
}

// What a picture changed as often as the sheet's blink costs the browser
// at the least: a canvas of our page's size in device pixels (w x h in the
// address), drawn as ours is (a desynchronized context, one canvas pixel a
// device pixel), whose 64 x 64 square at the sheet's box is put again every
// 0.4 s by a timer; and the timer alone, nothing drawn.
const floorPage = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas id="c"></canvas><script>
const q = new URLSearchParams(location.search), ratio = devicePixelRatio || 1;
const canvas = document.getElementById('c');
canvas.width = +q.get('w');
canvas.height = +q.get('h');
canvas.style.width = canvas.width / ratio + 'px';
canvas.style.height = canvas.height / ratio + 'px';
const c = canvas.getContext('2d', {alpha: false, desynchronized: true});
const image = c.createImageData(canvas.width, canvas.height);
for (let i = 0; i < image.data.length; i += 4) {
  image.data[i] = i % 251; image.data[i + 1] = i % 241; image.data[i + 2] = i % 239;
  image.data[i + 3] = 255;
}
c.putImageData(image, 0, 0);
window.drawnAt = performance.now();
let turns = 0;
setTimeout(function blink() {
  if (q.get('draw') === '1') {
    for (let y = 300; y < 364; ++y) {
      for (let x = 300; x < 364; ++x) image.data[(y * canvas.width + x) * 4] ^= 255;
    }
    c.putImageData(image, 0, 0, 300, 300, 64, 64);
  }
  window.turns = ++turns;
  setTimeout(blink, 400);
}, 400);
</script></body></html>`;

const baselinePage = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas id="c" width="320" height="200" style="width:640px;height:480px;image-rendering:pixelated">
</canvas><script>
const c = document.getElementById('c').getContext('2d');
const image = c.createImageData(320, 200);
for (let i = 0; i < image.data.length; i += 4) {
  image.data[i] = i % 251; image.data[i + 1] = i % 241; image.data[i + 2] = i % 239;
  image.data[i + 3] = 255;
}
c.putImageData(image, 0, 0);
window.drawnAt = performance.now();
// The same picture put again and again: what a frame costs without the
// program's own work.
window.putMany = (n) => {
  const t0 = performance.now();
  for (let k = 0; k < n; ++k) {
    image.data[k % image.data.length] ^= 1;
    c.putImageData(image, 0, 0);
  }
  return (performance.now() - t0) / n;
};
</script></body></html>`;

async function main() {
  console.log('sizes (raw, gzip -9):');
  for (const f of ['zorbit.wasm', 'zorbit.js', 'index.html', 'page.js']) {
    const bytes = readFileSync(join(buildWeb, f));
    console.log(`  ${f.padEnd(12)} ${kb(bytes.length).padStart(10)} ${
                    kb(gzipSync(bytes, {level: 9}).length).padStart(10)}`);
  }

  const baseDir = mkdtempSync(join(tmpdir(), 'zorbit-web-bench-'));
  writeFileSync(join(baseDir, 'index.html'), baselinePage);
  writeFileSync(join(baseDir, 'floor.html'), floorPage);
  const server = await serve(buildWeb);
  const baseServer = await serve(baseDir);
  // Idle, before any other browser runs: our page on the sheet and the
  // static page, each in a browser of its own started for it, taking turns.
  const ours = [], still = [], drawn = [], timed = [];
  for (let round = 0; round < idleRounds; ++round) {
    ours.push(await idleOnSheet(server.url, idleSeconds));
    still.push(await idleStatic(baseServer.url, idleSeconds));
    const [w, h] = ours[round].canvas;
    drawn.push(await idleStatic(`${baseServer.url}floor.html?w=${w}&h=${h}&draw=1`, idleSeconds));
    timed.push(await idleStatic(`${baseServer.url}floor.html?w=${w}&h=${h}&draw=0`, idleSeconds));
  }
  const pct = (x) => `${x.toFixed(3)} %`;
  const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(2)} x` : 'n/a');
  console.log(`idle over ${idleSeconds} s, each page in a fresh browser of its own ` +
              `(${idleRounds} rounds, ours then the static page), % of one core:`);
  for (let round = 0; round < idleRounds; ++round) {
    const a = ours[round], b = still[round];
    console.log(`  round ${round + 1}: the sheet   renderer ${pct(a.renderer)}, whole browser ` +
                `${pct(a.browser)}, tab's main thread ${pct(a.tab)}; renderer ` +
                `${a.rendererWakes.toFixed(1)} context switches/s, whole browser ` +
                `${a.browserWakes.toFixed(1)}/s; ${a.sleepsPerSecond.toFixed(2)} sleeps/s, ` +
                `${a.presentsPerSecond.toFixed(2)} presents/s, ` +
                `${a.pollsPerSecond.toFixed(1)} input polls/s (${a.renderers} renderer processes)`);
    console.log(`  round ${round + 1}: static page renderer ${pct(b.renderer)}, whole browser ` +
                `${pct(b.browser)}, tab's main thread ${pct(b.tab)}; renderer ` +
                `${b.rendererWakes.toFixed(1)} context switches/s, whole browser ` +
                `${b.browserWakes.toFixed(1)}/s (${b.renderers} renderer processes)`);
    console.log(`  round ${round + 1}: ratio       renderer ${ratio(a.renderer, b.renderer)}, ` +
                `whole browser ${ratio(a.browser, b.browser)}`);
    for (const [what, f] of [['floor, drawn', drawn[round]], ['floor, timer', timed[round]]]) {
      console.log(`  round ${round + 1}: ${what} renderer ${pct(f.renderer)}, whole browser ` +
                  `${pct(f.browser)}, tab's main thread ${pct(f.tab)}; renderer ` +
                  `${f.rendererWakes.toFixed(1)} context switches/s, whole browser ` +
                  `${f.browserWakes.toFixed(1)}/s`);
    }
  }
  console.log(`  (the floors: a ${ours[0].canvas.join(' x ')} canvas drawn as ours, a 64 x 64 ` +
              'square of it put every 0.4 s by a timer; and that timer alone)');
  const med = (list, f) => median(list.map(f));
  console.log(`  median: the sheet renderer ${pct(med(ours, (x) => x.renderer))} ` +
              `(budget 0.1 %), whole browser ${pct(med(ours, (x) => x.browser))}; static page ` +
              `renderer ${pct(med(still, (x) => x.renderer))}, whole browser ` +
              `${pct(med(still, (x) => x.browser))}; whole browser ` +
              `${ratio(med(ours, (x) => x.browser), med(still, (x) => x.browser))} the static ` +
              'page\'s (budget 2 x)');

  const browser = await Browser.launch(chromium);
  const page = browser.page;
  try {
    await page.send('Page.enable');
    await page.send('Performance.enable');

    // Loads: the first makes the stored files, the rest read them back.
    const first = [], baseline = [];
    for (let i = 0; i < loads; ++i) {
      await page.send('Page.navigate', {url: server.url});
      await page.waitFor('window.Module && Module.zorbit && Module.zorbit.presents > 0',
                         'the first picture', 20000);
      const r = await page.evaluate(`(() => {
        const p = Module.zorbit.firstPicture;
        let shades = new Set();
        for (let i = 0; i < p.length; i += 4) shades.add(p[i] << 16 | p[i + 1] << 8 | p[i + 2]);
        return {at: Module.zorbit.firstPresentAt, shades: shades.size};
      })()`);
      if (r.shades < 3) throw new Error('the first picture is nearly blank');
      first.push(r.at);
      await page.send('Page.navigate', {url: baseServer.url});
      await page.waitFor('window.drawnAt !== undefined', 'the static page', 20000);
      baseline.push(await page.evaluate('window.drawnAt'));
    }
    // The first load also makes the stored files: it is reported apart.
    const later = first.length > 1 ? first.slice(1) : first;
    console.log(`navigation start to the first picture, median of ${later.length} loads after ` +
                `the first (which made the stored files: ${first[0].toFixed(1)} ms):`);
    console.log(`  the page       ${median(later).toFixed(1)} ms (budget 500 ms; ` +
                `min ${Math.min(...later).toFixed(1)}, max ${Math.max(...later).toFixed(1)})`);
    console.log(`  static page    ${median(baseline).toFixed(1)} ms`);

    // A frame: the pointer moved over the sheet, one present per move.
    await page.send('Page.navigate', {url: server.url});
    await page.waitFor('window.Module && Module.zorbit && Module.zorbit.idle()', 'idle', 20000);
    const before = await page.evaluate('[Module.zorbit.presents, Module.zorbit.presentMs]');
    for (let i = 0; i < 300; ++i) {
      await page.send('Input.dispatchMouseEvent',
                      {type: 'mouseMoved', x: 100 + (i % 200) * 2, y: 100 + (i % 50) * 4});
    }
    await sleep(500);
    const after = await page.evaluate('[Module.zorbit.presents, Module.zorbit.presentMs]');
    const frames = after[0] - before[0];

    // Input to picture: pointer moves 40 ms apart, each to another cell, from
    // the page's event handler to the present that shows the move (the
    // browser's compositing to the screen comes after and is not counted).
    await page.evaluate('Module.zorbit.inputToPicture = []');
    for (let i = 0; i < 100; ++i) {
      await page.send('Input.dispatchMouseEvent',
                      {type: 'mouseMoved', x: 60 + (i % 20) * 28, y: 60 + (i % 7) * 50});
      await sleep(40);
    }
    const delays = await page.evaluate('Module.zorbit.inputToPicture');
    await page.send('Page.navigate', {url: baseServer.url});
    await page.waitFor('window.drawnAt !== undefined', 'the static page', 20000);
    const put = await page.evaluate('window.putMany(300)');
    console.log(`one frame, mean of ${frames} presents while the pointer moves:`);
    console.log(`  the page       ${((after[1] - before[1]) / frames).toFixed(3)} ms ` +
                '(colour lookup, pointer, copy into the canvas image, putImageData)');
    console.log(`  putImageData   ${put.toFixed(3)} ms (the same picture put alone)`);
    console.log(`input to picture, ${delays.length} pointer moves 40 ms apart:`);
    console.log(`  median ${median(delays).toFixed(2)} ms, max ${Math.max(...delays).toFixed(2)} ms ` +
                '(event handler to putImageData; compositing not counted)');
  } finally {
    await browser.close();
    await server.close();
    await baseServer.close();
    rmSync(baseDir, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.log(`web bench failed: ${e.message}`);
  process.exit(1);
});
