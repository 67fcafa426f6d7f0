// The page at rest wakes only when something is due: every timer and
// animation-frame callback the page's scripts run is counted (a hook put in
// before any of them), and
//   - on the sheet, whose box blinks every 0.4 s, no more run than its
//     blinks in that time (plus one for a window that straddles a blink),
//     and the blinks are still shown;
//   - on the main menu, where nothing is timed, none runs at all.
// Counts, never CPU time: a loaded machine can only make callbacks late.
//   node tests/web/idle_test.mjs BUILD_WEB_DIR ZORBIT_REPLAY
import {mkdtempSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {Browser, findChromium} from './cdp.mjs';
import {serve} from './serve.mjs';
import {closeAll, fail, runMain} from './test_run.mjs';

const pageFolder = join(resolve(process.argv[2]), 'page');
const blinkMs = 400;

// Counts the callbacks of setTimeout, setInterval and requestAnimationFrame
// as they run, with the delay each timer was asked for.
const wakeCounter = `(() => {
  const woken = window.zorbitWakes = {count: 0, delays: []};
  const counted = (callback, what) => function(...args) {
    ++woken.count;
    woken.delays.push(what);
    if (woken.delays.length > 100) woken.delays.shift();
    return typeof callback === 'function' ? callback.apply(this, args) : undefined;
  };
  const timeout = window.setTimeout, interval = window.setInterval;
  const frame = window.requestAnimationFrame;
  window.setTimeout = (f, ms, ...a) => timeout(counted(f, 'timeout ' + (ms | 0)), ms, ...a);
  window.setInterval = (f, ms, ...a) => interval(counted(f, 'interval ' + (ms | 0)), ms, ...a);
  window.requestAnimationFrame = (f) => frame(counted(f, 'animation frame'));
})()`;

const atRest = `typeof Module === 'object' && Module.zorbit && Module.zorbit.surface !== 0 &&
                Module.zorbit.presents > 0 && Module.zorbit.idle()`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function press(page, key, code, keyCode, text) {
  for (const type of ['keyDown', 'keyUp']) {
    await page.send('Input.dispatchKeyEvent',
                    {type, key, code, windowsVirtualKeyCode: keyCode, ...(text ? {text} : {})});
  }
  await page.waitFor(atRest, `the program to take ${key}`);
}

// The callbacks run and the pictures shown over about ms of the page's
// clock, with how long that was.
async function countOver(page, ms) {
  const now = `[zorbitWakes.count, Module.zorbit.presents, performance.now()]`;
  const [woken0, shown0, t0] = await page.evaluate(now);
  await sleep(ms);
  const [woken1, shown1, t1] = await page.evaluate(now);
  const delays = await page.evaluate(`zorbitWakes.delays.slice(-${Math.max(1, woken1 - woken0)})`);
  return {woken: woken1 - woken0, shown: shown1 - shown0, ms: t1 - t0, delays};
}

async function main() {
  const chromium = findChromium();
  if (!chromium) fail('chromium is not installed');
  const work = mkdtempSync(join(tmpdir(), 'zorbit-idle-'));
  let browser = null, server = null;
  try {
    server = await serve(pageFolder);
    browser = await Browser.launch(chromium);
    const page = browser.page;
    await page.send('Page.enable');
    await page.send('Page.addScriptToEvaluateOnNewDocument', {source: wakeCounter});
    await page.send('Page.navigate', {url: server.url});
    await page.waitFor(atRest, 'the program to start and show its first picture', 20000);
    // The two greeting boxes closed: the sheet, the pointer on a cell.
    await press(page, 'Enter', 'Enter', 13, '\r');
    await press(page, 'Enter', 'Enter', 13, '\r');
    await page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: 300, y: 200});
    await page.waitFor(atRest, 'the program to take the pointer move');
    // What the start left running (the storage's first writes) ends first.
    await sleep(1000);

    const sheet = await countOver(page, 3000);
    const allowed = Math.floor(sheet.ms / blinkMs) + 1;
    console.log(`sheet: ${sheet.woken} callbacks and ${sheet.shown} pictures in ` +
                `${sheet.ms.toFixed(0)} ms (at most ${allowed} allowed)`);
    if (sheet.shown < 2) fail(`the sheet showed ${sheet.shown} pictures in 3 s: the box does not blink`);
    if (sheet.woken > allowed) {
      fail(`the idle sheet woke ${sheet.woken} times in ${sheet.ms.toFixed(0)} ms, more than its ` +
           `${allowed} blinks: ${sheet.delays.join(', ')}`);
    }

    await press(page, 'Escape', 'Escape', 27);
    await sleep(500);
    const menu = await countOver(page, 2000);
    console.log(`main menu: ${menu.woken} callbacks and ${menu.shown} pictures in ` +
                `${menu.ms.toFixed(0)} ms`);
    if (menu.woken > 0) {
      fail(`the idle main menu, with nothing timed, woke ${menu.woken} times in ` +
           `${menu.ms.toFixed(0)} ms: ${menu.delays.join(', ')}`);
    }
    console.log('PASSED: the idle page wakes for the sheet\'s blinks only, and not at all on the menu');
  } finally {
    await closeAll(browser, server, work);
  }
}

runMain(main);
