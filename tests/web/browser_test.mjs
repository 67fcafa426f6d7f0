// The page in a real browser: Debian's Chromium, headless, driven through
// its DevTools protocol against a server on 127.0.0.1 that the test starts
// and stops.
//
// One session, given both to the page and to the headless replay tool: the
// info boxes, the pixel editor on cell 0, a line, back to the sheet, Save of
// the cell as TEST (between drawing and saving, leaving the page must ask;
// the save finishes in a tab in the background). Then the page is loaded
// again with ?sheet=TEST. After each run the screen's 64,000 palette indices
// (the page's test hook) must equal the replay's shot, and the stored TEST
// sprite file, ZORBIT.INI and DEFAULT.PAL must equal the replay's files byte
// for byte. A table of input rows (chorded buttons, a tap, a long press, a
// two-finger tap, a finger that moves) must give the replay's screens; an
// F12 screenshot must be the replay's shot byte for byte. Then a sprite file
// is dropped onto the page and downloaded back from the file list, byte for
// byte; "Open files" copies a palette and refuses a text file; the canvas is
// the largest 4:3 on whole device pixels and on the screen pixel for pixel,
// sharp as the window scales (picture_checks.mjs), also at an emulated
// double density; full screen locks the pointer; the page keeps exactly the
// keys the program reads; after Quit's " leave " leaving asks nothing. Last,
// a browser of its own at each device scale factor 1, 1.25, 1.5, 1.75 and 2
// reads the pointer on every picture pixel's edges and shows the picture
// sharp.
//
//   node browser_test.mjs BUILD_WEB_DIR ZORBIT_REPLAY
// Exit status 0 passed, 1 failed, 77 skipped (no Chromium, or it cannot run).
import {execFileSync} from 'node:child_process';
import {copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync,
        statSync, truncateSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {Browser, findChromium, Session} from './cdp.mjs';
import {decodePng} from './png.mjs';
import {checkLayout, checkPointer, checkPointerEdges, checkSharp} from './picture_checks.mjs';
import {serve} from './serve.mjs';
import {closeAll, fail, runMain} from './test_run.mjs';

const [buildWeb, replay] = process.argv.slice(2).map((p) => resolve(p));

// Where the test packages were installed (ZORBIT_REQUIRE_BROWSER, see
// browser_test.sh) a missing or broken browser is a failure.
function skip(why) {
  if (process.env.ZORBIT_REQUIRE_BROWSER) fail(why);
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}

// The session in the replay tool's words; the page gets the same commands.
// Between the drawing and the save the page checks that leaving asks.
const drawing = `key Enter
key Enter
click 10 10
click 40 25
key Enter
click 220 76
move 22 22
press
move 139 94
release
click 210 10
`;
// The save up to the name; its Enter writes the file and plays the save
// animation (the page does that in a tab in the background).
const savingNamed = `key Esc
click 40 42
key Enter
click 10 10
type TEST
`;
const saving = `${savingNamed}key Enter
wait 6
`;
const restart = `key Enter
key Enter
move 300 180
wait 0.5
`;

// Drawn and left unsaved before the tab's renderer is crashed: a stroke in
// the pixel editor on cell 14, back to the sheet.
const crashDrawing = `click 300 10
click 40 25
key Enter
move 22 22
press
move 100 60
release
click 210 10
`;
// After the crash, the page loaded again: the greeting boxes, then the
// question about the kept work; Enter opens it.
const reopening = `key Enter
key Enter
`;
const opening = `key Enter
move 300 180
wait 0.5
`;

// The DevTools key events for a key name of the replay scripts.
function keyEvent(name) {
  const named = {
    Enter: ['Enter', 13, '\r'], Esc: ['Escape', 27], Backspace: ['Backspace', 8],
    Tab: ['Tab', 9], Space: [' ', 32, ' ', 'Space'], Up: ['ArrowUp', 38],
    Down: ['ArrowDown', 40], Left: ['ArrowLeft', 37], Right: ['ArrowRight', 39],
    Home: ['Home', 36], End: ['End', 35], PageUp: ['PageUp', 33], PageDown: ['PageDown', 34],
    Insert: ['Insert', 45], Delete: ['Delete', 46],
  };
  for (let n = 1; n <= 12; ++n) named[`F${n}`] = [`F${n}`, 111 + n];
  if (named[name]) {
    const [key, vk, text, code] = named[name];
    return {key, code: code ?? key, windowsVirtualKeyCode: vk, text};
  }
  if (name.length !== 1) fail(`no key ${name}`);
  const upper = name.toUpperCase();
  const letter = /[A-Z]/.test(upper), digit = /[0-9]/.test(name);
  return {
    key: name,
    code: letter ? `Key${upper}` : digit ? `Digit${name}` : '',
    windowsVirtualKeyCode: letter || digit ? upper.charCodeAt(0) : 0,
    text: name,
  };
}

class PageDriver {
  constructor(page) {
    this.page = page;
    this.buttons = 0;
    this.at = {x: 0, y: 0};
  }

  // Waits until the program has taken every event, polled its input three
  // more times and sleeps again, waiting for input: as the replay tool lets
  // the program run after each command.
  // A program asleep with nothing due sleeps until an event, so the wait
  // nudges it awake as an empty event would. A changed picture waits for
  // its refresh slot asleep too: the program has settled once a slot has
  // passed without another poll.
  async settle() {
    const polls = await this.page.evaluate('Module.zorbit.polls');
    await this.page.waitFor(`Module.zorbit.queue.length === 0 &&
                             (Module.zorbit.polls >= ${polls + 3} || Module.zorbit.nudge()) &&
                             Module.zorbit.idle()`,
                            'the program to wait for input again');
    for (;;) {
      const at = await this.page.evaluate('Module.zorbit.polls');
      await new Promise((done) => setTimeout(done, 20));
      if (await this.page.evaluate(`Module.zorbit.idle() && Module.zorbit.polls === ${at}`)) return;
      await this.page.waitFor('Module.zorbit.queue.length === 0 && Module.zorbit.idle()',
                              'the program to wait for input again');
    }
  }

  // The CSS point at the centre of screen pixel (x, y).
  async pointFor(x, y) {
    return this.page.evaluate(`(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.left + (${x} + 0.5) * r.width / 320, y: r.top + (${y} + 0.5) * r.height / 200};
    })()`);
  }

  async mouse(type, button) {
    const params = {type, x: this.at.x, y: this.at.y, buttons: this.buttons};
    if (button) Object.assign(params, {button, clickCount: 1});
    await this.page.send('Input.dispatchMouseEvent', params);
  }

  async move(x, y) {
    this.at = await this.pointFor(x, y);
    await this.mouse('mouseMoved');
  }

  async press(button) {
    this.buttons |= button === 'right' ? 2 : 1;
    await this.mouse('mousePressed', button);
  }

  async release(button) {
    this.buttons &= ~(button === 'right' ? 2 : 1);
    await this.mouse('mouseReleased', button);
  }

  async key(name) {
    const e = keyEvent(name);
    await this.page.send('Input.dispatchKeyEvent', {type: e.text ? 'keyDown' : 'rawKeyDown', ...e});
    await this.page.send('Input.dispatchKeyEvent', {type: 'keyUp', ...e, text: undefined});
  }

  async run(script) {
    for (const line of script.split('\n')) {
      const [command, ...rest] = line.trim().split(/\s+/);
      const button = rest[rest.length - 1] === 'right' ? 'right' : 'left';
      switch (command) {
        case undefined:
        case '':
          continue;
        case 'move':
          await this.move(+rest[0], +rest[1]);
          break;
        case 'press':
          await this.press(button);
          break;
        case 'release':
          await this.release(button);
          break;
        case 'click':
          await this.move(+rest[0], +rest[1]);
          await this.settle();
          await this.press(button);
          await this.settle();
          await this.release(button);
          break;
        case 'key':
          await this.key(rest[0]);
          break;
        case 'type':
          for (const c of line.trim().slice(5)) {
            await this.key(c === ' ' ? 'Space' : c);
            await this.settle();
          }
          break;
        case 'wait':
          await new Promise((r) => setTimeout(r, +rest[0] * 1000));
          break;
        default:
          fail(`unknown command ${line}`);
      }
      await this.settle();
    }
  }
}

// The name the stored directory gives a file, found as the program finds it.
async function storedName(page, name) {
  const names = await page.evaluate('Module.zorbitFiles.names()');
  return names.find((n) => n.toUpperCase() === name.toUpperCase());
}

async function storedBytes(page, name) {
  const real = await storedName(page, name);
  if (!real) return null;
  return Buffer.from(await page.evaluate(`Array.from(Module.zorbitFiles.read(${
                                                   JSON.stringify(real)}))`));
}

async function loadPage(page, url) {
  await page.send('Page.navigate', {url});
  await page.waitFor(`typeof Module === 'object' && Module.zorbit && Module.zorbit.surface !== 0 &&
                      Module.zorbit.presents > 0 && Module.zorbit.idle()`,
                     'the program to start and show its first picture', 20000);
}

// The page runs on the real clock, the replay on its own: the box on the
// sheet may be in either of its two blink phases. The replay shot both
// (shotFiles); the page's screen must equal one of them.
function compareScreen(indices, shotFiles, what) {
  let best = null;
  for (const file of shotFiles) {
    const shot = decodePng(readFileSync(file));
    if (shot.width !== 320 || shot.height !== 200 || shot.colourType !== 3) {
      fail(`${what}: the replay's shot is not a 320 x 200 palette picture`);
    }
    const differing = [];
    for (let i = 0; i < 64000; ++i) {
      if (indices[i] !== shot.pixels[i]) differing.push(`(${i % 320}, ${Math.floor(i / 320)})`);
    }
    if (!best || differing.length < best.length) best = differing;
  }
  if (best.length) {
    fail(`${what}: ${best.length} screen pixels differ from the headless replay, ` +
         `first ${best.slice(0, 8).join(' ')}`);
  }
  console.log(`ok: ${what}: the screen's indices equal the headless replay`);
}

async function compareFiles(page, headlessDir, names, what) {
  for (const name of names) {
    const real = readdirSync(headlessDir).find((n) => n.toUpperCase() === name);
    if (!real) fail(`${what}: the replay made no ${name}`);
    const expected = readFileSync(join(headlessDir, real));
    const got = await storedBytes(page, name);
    if (!got) fail(`${what}: the page stored no ${name}`);
    if (!got.equals(expected)) {
      fail(`${what}: the page's ${name} (${got.length} bytes) differs from the replay's ` +
           `(${expected.length} bytes)`);
    }
  }
  console.log(`ok: ${what}: ${names.join(', ')} equal the replay's byte for byte`);
}

// With a line drawn and not saved the title has its "*", and leaving the
// page asks the browser's question; staying keeps the program running.
async function checkLeaving(page, dialogs) {
  const title = await page.evaluate('document.title');
  if (!title.startsWith('*')) fail(`the title is "${title}", without the * of unsaved changes`);
  const asked = dialogs.length;
  const leaving = page.send('Page.navigate', {url: 'about:blank'}).catch(() => {});
  const until = Date.now() + 10000;
  while (dialogs.length === asked && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
  if (dialogs[asked] !== 'beforeunload') fail('leaving the page with unsaved changes did not ask');
  await leaving;
  if (!(await page.evaluate(`location.pathname === '/' && Module.zorbit.surface !== 0`))) {
    fail('the page did not stay when the question was answered "stay"');
  }
  console.log(`ok: "${title}": leaving asks the browser's question, and the page stays`);
}

// Full screen through the Fullscreen API: the page's button fills the screen
// with the picture's stage and locks the pointer to the canvas, the canvas is
// the largest 4:3 there, and Alt+Enter, which the program reads as in the window,
// leaves full screen and enters it again.
async function checkFullScreen(page, driver) {
  const state = `(() => {
    const stage = document.getElementById('stage');
    return {view: Module.zorbit.view, fills: stage.clientWidth === innerWidth &&
                                             stage.clientHeight === innerHeight,
            stage: [stage.clientWidth, stage.clientHeight], inner: [innerWidth, innerHeight]};
  })()`;
  const button = await page.evaluate(`(() => {
    const r = document.getElementById('fullscreen').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  })()`);
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.send('Input.dispatchMouseEvent',
                    {type, x: button.x, y: button.y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0,
                     clickCount: 1});
  }
  await page.waitFor(`document.fullscreenElement && document.fullscreenElement.id === 'stage'`,
                     'the button to fill the screen');
  // There the pointer is the program's alone.
  await page.waitFor(`document.pointerLockElement === document.getElementById('screen') &&
                      Module.zorbit.locked`, 'the pointer to be locked in full screen');
  await driver.settle();
  const full = await page.evaluate(state);
  if (!full.fills) fail(`in full screen the stage is ${full.stage.join(' x ')}, the page ${full.inner.join(' x ')}`);
  await checkLayout(page, 'in full screen');
  const altEnter = async () => {
    const e = keyEvent('Enter');
    await page.send('Input.dispatchKeyEvent', {type: 'keyDown', modifiers: 1, ...e, text: undefined});
    await page.send('Input.dispatchKeyEvent', {type: 'keyUp', modifiers: 1, ...e, text: undefined});
  };
  await altEnter();
  await page.waitFor('document.fullscreenElement === null', 'Alt+Enter to leave full screen');
  await page.waitFor('document.pointerLockElement === null && !Module.zorbit.locked',
                     'the pointer to be free again outside full screen');
  await altEnter();
  await page.waitFor(`document.fullscreenElement && document.fullscreenElement.id === 'stage'`,
                     'Alt+Enter to fill the screen again');
  await altEnter();
  await page.waitFor('document.fullscreenElement === null', 'Alt+Enter to leave full screen again');
  await driver.settle();
  console.log(`ok: the full-screen button and Alt+Enter fill the screen and leave it; in full ` +
              `screen the canvas is ${full.view.width} x ${full.view.height}`);
}

// A stored file's delete button asks, and once confirmed the file leaves the
// directory and the list.
async function deleteFile(page, dialogs, name) {
  const asked = dialogs.length;
  await page.evaluate(`Array.from(document.querySelectorAll('#files li'))
      .find((li) => li.querySelector('a').textContent === ${JSON.stringify(name)})
      .querySelector('button').click()`);
  if (dialogs[asked] !== 'confirm') fail(`deleting ${name} did not ask first`);
  await page.waitFor(`Module.zorbitFiles.syncsInFlight() === 0`, 'the deletion to be stored');
  if (await storedName(page, name)) fail(`${name} is still stored after its delete button`);
  const listed = await page.evaluate(`Array.from(document.querySelectorAll('#files a'))
                                          .map((a) => a.textContent)`);
  if (listed.includes(name)) fail(`the file list still shows ${name}`);
  console.log(`ok: ${name}'s delete button asks, then removes it from the directory and the list`);
}

// The keys the program reads reach it and are kept from the browser; every
// other key is left to the browser (the address bar, find, print, history,
// back ...). A listener after the page's sees whether the page kept each
// one, and then keeps it from the browser itself, so that the browser does
// not act on it in the test.
async function checkKeysKept(page) {
  await page.evaluate(`window.keysSeen = [];
    window.addEventListener('keydown', (e) => {
      keysSeen.push([(e.ctrlKey ? 'Ctrl+' : '') + (e.altKey ? 'Alt+' : '') + e.key,
                     e.defaultPrevented]);
      e.preventDefault();
    });`);
  // [name as seen, the replay's key name, DevTools modifiers (1 Alt, 2 Ctrl)]
  const kept = [['Escape', 'Esc'], ['F12'], ['ArrowLeft', 'Left'], ['ArrowRight', 'Right'],
                ['ArrowUp', 'Up'], ['ArrowDown', 'Down'], ['Backspace'], ['Enter'], ['a'],
                ['7'], ['-'], ['Ctrl+a', 'a', 2], ['Ctrl+b', 'b', 2], ['Ctrl+m', 'm', 2]];
  const left = [['F5'], ['F11'], ['F6'], ['F1'], ['Tab'], ['Home'], ['PageDown', 'PageDown'],
                ['Ctrl+l', 'l', 2], ['Alt+d', 'd', 1], ['Ctrl+f', 'f', 2], ['Ctrl+p', 'p', 2],
                ['Ctrl+s', 's', 2], ['Ctrl+d', 'd', 2], ['Ctrl+h', 'h', 2], ['Ctrl+j', 'j', 2],
                ['Ctrl+o', 'o', 2], ['Ctrl+u', 'u', 2], ['Ctrl+c', 'c', 2],
                ['Alt+ArrowLeft', 'Left', 1]];
  for (const [seen, name, modifiers = 0] of [...kept, ...left]) {
    const e = keyEvent(name ?? seen);
    const text = modifiers ? undefined : e.text;
    await page.send('Input.dispatchKeyEvent',
                    {type: text ? 'keyDown' : 'rawKeyDown', modifiers, ...e, text});
    await page.send('Input.dispatchKeyEvent', {type: 'keyUp', modifiers, ...e, text: undefined});
  }
  const seen = new Map(await page.evaluate('keysSeen'));
  for (const [key] of kept) {
    if (seen.get(key) !== true) fail(`the page left ${key} to the browser (${seen.get(key)})`);
  }
  for (const [key] of left) {
    if (seen.get(key) !== false) fail(`the page kept the browser's ${key} from it (${seen.get(key)})`);
  }
  console.log(`ok: ${kept.map((k) => k[0]).join(', ')} are kept from the browser; ` +
              `${left.map((k) => k[0]).join(', ')} are not`);
}

async function dropAndDownload(page, work) {
  const source = join(work, 'headless');
  const name = readdirSync(source).find((n) => n.toUpperCase() === 'TEST.SPR');
  const dropped = join(work, 'Hero.spr');
  copyFileSync(join(source, name), dropped);
  const centre = await page.evaluate(`(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  })()`);
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await page.send('Input.dispatchDragEvent', {
      type, x: centre.x, y: centre.y,
      data: {items: [], files: [dropped], dragOperationsMask: 1},
    });
  }
  await page.waitFor(`Module.zorbitFiles.names().includes('Hero.spr') &&
                      Module.zorbitFiles.syncsInFlight() === 0`,
                     'the dropped file to be stored');
  const listed = await page.evaluate(`Array.from(document.querySelectorAll('#files a'))
                                          .map((a) => a.textContent)`);
  if (!listed.includes('HERO.SPR')) fail(`the file list shows ${listed.join(', ')}, no HERO.SPR`);

  const downloads = join(work, 'downloads');
  mkdirSync(downloads);
  await page.browser.send('Browser.setDownloadBehavior',
                          {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
  let done = null;
  const finished = new Promise((r) => { done = r; });
  page.browser.listeners.push((m) => {
    if (m.method === 'Browser.downloadProgress' && m.params.state === 'completed') done();
  });
  await page.evaluate(`Array.from(document.querySelectorAll('#files a'))
                           .find((a) => a.textContent === 'HERO.SPR').click()`);
  await Promise.race([finished, new Promise((_, no) => setTimeout(
                                    () => no(new Error('timed out: the download')), 10000))]);
  const got = readFileSync(join(downloads, 'HERO.SPR'));
  if (!got.equals(readFileSync(dropped))) fail('the downloaded HERO.SPR differs from the dropped file');
  console.log(`ok: a dropped sprite file (${got.length} bytes) downloads back byte for byte`);

  // "Open files" takes the program's kinds of files only, and none too large
  // to hold (a sparse file: nothing of it is written to the disk).
  const palette = join(work, 'Extra.pal'), notes = join(work, 'notes.txt');
  const huge = join(work, 'HUGE.PCX');
  writeFileSync(huge, '');
  truncateSync(huge, 256 * 1024 * 1024 + 1);
  copyFileSync(join(source, readdirSync(source).find((n) => n.toUpperCase() === 'DEFAULT.PAL')),
               palette);
  writeFileSync(notes, 'not a palette');
  const {root} = await page.send('DOM.getDocument');
  const {nodeId} = await page.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#open'});
  await page.send('DOM.setFileInputFiles', {nodeId, files: [palette, notes, huge]});
  await page.waitFor(`Module.zorbitFiles.names().includes('Extra.pal') &&
                      Module.zorbitFiles.syncsInFlight() === 0`, 'the chosen file to be stored');
  if (!(await storedBytes(page, 'EXTRA.PAL')).equals(readFileSync(palette))) {
    fail('the chosen EXTRA.PAL differs from the file');
  }
  if (await storedName(page, 'notes.txt')) fail('"Open files" copied notes.txt too');
  const said = await page.evaluate(`document.getElementById('log').textContent`);
  if (!said.includes('notes.txt')) fail(`the page did not say that notes.txt was not copied: ${said}`);
  if (await storedName(page, 'HUGE.PCX')) fail('"Open files" copied a file over 256 MB');
  if (!said.includes('Not copied (larger than 256 MB): HUGE.PCX')) {
    fail(`the page did not say that HUGE.PCX was not copied: ${said}`);
  }
  console.log('ok: "Open files" copies a palette and refuses a text file and one over 256 MB, saying so');

  // Files that each fit but not together: those after the first that
  // would go beyond 256 MB in all are refused.
  const other = join(work, 'Other.pal'), big = join(work, 'BIG.PCX');
  copyFileSync(palette, other);
  writeFileSync(big, '');
  truncateSync(big, 256 * 1024 * 1024 - statSync(other).size + 1);
  await page.send('DOM.setFileInputFiles', {nodeId, files: [other, big]});
  await page.waitFor(`Module.zorbitFiles.names().includes('Other.pal') &&
                      Module.zorbitFiles.syncsInFlight() === 0`, 'the second chosen palette to be stored');
  if (await storedName(page, 'BIG.PCX')) fail('"Open files" copied more than 256 MB at once');
  const saidThen = await page.evaluate(`document.getElementById('log').textContent`);
  if (!saidThen.includes('Not copied (more than 256 MB in all): BIG.PCX')) {
    fail(`the page did not say that BIG.PCX was not copied: ${saidThen}`);
  }
  console.log('ok: "Open files" copies no more than 256 MB at once, saying which files it left');
}

// The hidden recovery copies in the page's stored directory.
async function storedCopies(page) {
  return page.evaluate(`Module.FS.readdir(Module.FS.cwd())
                          .filter((n) => /^\\.zorbit-recover-[0-9]+\\.SPR$/.test(n))`);
}

// A drawing left unsaved, a second for its copy, then the renderer crashed
// (the DevTools protocol's Page.crash): the page loaded again offers the
// work after the greeting boxes and "open" shows it, as the headless
// machine does with the same copy.
async function checkCrash(page, driver, server, work, replayTool) {
  // The headless machine: the same drawing leaves its copy (the replay
  // ends without a clean end), and a start beside that copy.
  const drawn = join(work, 'crash-drawn'), opened = join(work, 'crash-opened');
  mkdirSync(drawn);
  mkdirSync(opened);
  writeFileSync(join(work, 'crash-drawing'), reopening + crashDrawing + 'wait 1.1\n');
  execFileSync(replayTool, [join(work, 'crash-drawing')], {cwd: drawn});
  const copyName = readdirSync(drawn).find((n) => n.startsWith('.zorbit-recover-'));
  if (!copyName) fail('the headless run kept no recovery copy');
  const copy = readFileSync(join(drawn, copyName));
  const ended = execFileSync('bash', ['-c', 'echo $$']).toString().trim();
  writeFileSync(join(opened, `.zorbit-recover-${ended}.SPR`), copy);
  const bothPhases = (name) => `shot ${name}1.PNG\nwait 0.4\nshot ${name}2.PNG\n`;
  writeFileSync(join(work, 'crash-opening'),
                reopening + bothPhases('ASKED') + opening + bothPhases('OPENED'));
  execFileSync(replayTool, [join(work, 'crash-opening')], {cwd: opened});
  const shots = (name) => [1, 2].map((n) => join(opened, `${name}${n}.PNG`));

  // A fresh start of the page, at its greeting boxes as the replay is.
  await loadPage(page, server.url);
  await driver.run(reopening + crashDrawing);
  // The second after the drawing that the copy may take, as the replay's
  // wait gives it; then the copy stored.
  await new Promise((done) => setTimeout(done, 1100));
  await page.waitFor(`Module.FS.readdir(Module.FS.cwd())
                        .some((n) => n.startsWith('.zorbit-recover-')) &&
                      Module.zorbitFiles.syncsInFlight() === 0`,
                     'the recovery copy to be stored', 10000);
  await page.send('Inspector.enable');
  const crashed = new Promise((done) => page.on('Inspector.targetCrashed', done));
  page.send('Page.crash').catch(() => {});
  await crashed;
  await loadPage(page, server.url);
  if ((await storedCopies(page)).length) fail('after the crash the copy was not renamed');
  const kept = await storedBytes(page, 'RECOVER.SPR');
  if (!kept || !kept.equals(copy)) fail('the page\'s RECOVER.SPR differs from the headless copy');
  await driver.run(reopening);
  compareScreen(await page.evaluate('Array.from(Module.zorbit.screenIndices())'),
                shots('ASKED'), 'after the crash, the question');
  await driver.run(opening);
  compareScreen(await page.evaluate('Array.from(Module.zorbit.screenIndices())'),
                shots('OPENED'), 'after the crash, the work opened');
  const title = await page.evaluate('document.title');
  if (!title.includes('RECOVER.SPR')) fail(`the title is "${title}", not the opened RECOVER.SPR`);
  console.log('ok: a crashed tab\'s drawing is offered after the greeting boxes and opened');
}

// The stored directory is the browser's for all the page's tabs; these read
// it there, not in a tab's copy.
async function storeNames(page) {
  return page.evaluate('Module.zorbitFiles.storedNames()');
}

async function storeBytes(page, name) {
  const real = (await storeNames(page)).find((n) => n.toUpperCase() === name);
  if (!real) return null;
  const bytes = await page.evaluate(`Module.zorbitFiles.storedBytes(${JSON.stringify(real)})`);
  return bytes ? Buffer.from(bytes) : null;
}

async function waitStored(page, what) {
  await page.waitFor('Module.zorbitFiles.syncsInFlight() === 0', what);
}

// A second tab of the same browser, made ready as openBrowser makes the
// first; leave: leaving the page while it asks is answered "leave".
async function openTab(browser, {leave = false} = {}) {
  const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
  const page = new Session(browser, sessionId);
  page.browser = browser;
  page.targetId = targetId;
  page.errors = [];
  page.on('Runtime.exceptionThrown', (e) => page.errors.push(e.exceptionDetails.exception?.description ??
                                                             e.exceptionDetails.text));
  page.on('Page.javascriptDialogOpening', (d) => {
    page.send('Page.handleJavaScriptDialog',
              {accept: d.type === 'confirm' || (leave && d.type === 'beforeunload')});
  });
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  return page;
}

// A save in the replay tool's words: Save, the outline to the cell clicked,
// the name. bigSave's outline is the last cell: every cell of the sheet.
const saveAs = (name, cell = 'click 10 10') => `key Esc
click 40 42
key Enter
${cell}
type ${name}
key Enter
`;
const bigSave = (name) => saveAs(name, 'click 319 199');
const pastInfoBoxes = 'key Enter\nkey Enter\n';
const openChooser = 'key Esc\nclick 40 26\nclick 40 18\n';
const bothPhases = (name) => `shot ${name}1.PNG\nwait 0.4\nshot ${name}2.PNG\n`;

// A file of a headless run's directory, found in any case (the program
// writes AAA.spr for AAA).
function headlessFile(dir, name) {
  const real = readdirSync(dir).find((n) => n.toUpperCase() === name);
  if (!real) fail(`the replay made no ${name}`);
  return readFileSync(join(dir, real));
}

// Runs a replay script in dir; the shots it names move to work.
function replayIn(replay, dir, work, name, script, shots = []) {
  writeFileSync(join(work, name), script);
  execFileSync(replay, [join(work, name)], {cwd: dir});
  return shots.map((shot) => {
    copyFileSync(join(dir, shot), join(work, shot));
    rmSync(join(dir, shot));
    return join(work, shot);
  });
}

// Runs a replay script in a directory on a small file system of its own
// (in a user and mount namespace), nearly full: the program's start-up
// files and the shots fit, a sheet of every cell does not. The shots it
// names move to work.
function replayOnFullDisk(replay, work, name, script, shots) {
  writeFileSync(join(work, name), script);
  const dir = join(work, `${name}-disk`);
  mkdirSync(dir);
  const steps = `set -e
mount -t tmpfs -o size=96k tmpfs "$1"
head -c $((56 * 1024)) /dev/zero >"$1/.filler"
cd "$1"
"$2" "$3"
for shot in $4; do cp "$shot" "$5/"; done`;
  try {
    execFileSync('unshare', ['-Urm', 'sh', '-c', steps, 'sh', dir, replay, join(work, name),
                             shots.join(' '), work]);
  } catch (e) {
    fail(`the replay on a full file system did not run (unshare -Urm, mount): ${e.message}`);
  }
  return shots.map((shot) => join(work, shot));
}

// The browser's storage full: with the origin's quota lowered a save of
// every cell fails with the desktop's box (the same screen as the replay on
// a full file system), the program runs on with the drawing unsaved and
// nothing of the save stored, and once the quota is back the same save
// stores the sheet.
async function checkFullStorage(chromium, server, replay, work) {
  const drawLine = drawing.split('\n').slice(2).join('\n');
  const session = pastInfoBoxes + drawLine + bigSave('BIG');
  const boxShots = replayOnFullDisk(replay, work, 'full', session + bothPhases('FULL'),
                                    ['FULL1.PNG', 'FULL2.PNG']);
  const roomy = join(work, 'roomy');
  mkdirSync(roomy);
  replayIn(replay, roomy, work, 'roomy-session', session + 'wait 6\n');
  const {browser, page, errors} = await openBrowser(chromium);
  const origin = server.url.replace(/\/$/, '');
  try {
    // Set before the origin's storage is first opened, where it holds.
    await page.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 40000});
    await loadPage(page, server.url);
    const driver = new PageDriver(page);
    await driver.run(session);
    compareScreen(await page.evaluate('Array.from(Module.zorbit.screenIndices())'), boxShots,
                  'a save with the browser\'s storage full');
    await driver.run('key Enter\nwait 6\n');
    const title = await page.evaluate('document.title');
    if (!title.startsWith('*')) fail(`after the failed save the title is "${title}", without its *`);
    await page.waitFor('Module.zorbitStore.running === 0', 'the failed save to end');
    const left = (await storeNames(page)).filter((n) => n.toUpperCase() === 'BIG.SPR' ||
                                                       n.startsWith('.zorbit-save-'));
    if (left.length) fail(`the failed save left ${left.join(', ')} in the store`);
    console.log(`ok: with the storage full the save fails with the "disk full" box, and ` +
                `"${title}" runs on`);

    await page.send('Storage.overrideQuotaForOrigin', {origin});
    await driver.run(bigSave('BIG') + 'wait 6\n');
    await waitStored(page, 'the second save to be stored');
    const stored = await storeBytes(page, 'BIG.SPR');
    const want = headlessFile(roomy, 'BIG.SPR');
    if (!stored || !stored.equals(want)) {
      fail(`once the storage has room the save stored ${stored ? stored.length : 'no'} bytes, ` +
           `not the replay's ${want.length}`);
    }
    const after = await page.evaluate('document.title');
    if (after.startsWith('*')) fail(`after the second save the title is "${after}"`);
    if (errors.length) fail(`the page threw: ${errors.join('; ')}`);
    console.log(`ok: once the storage has room again the same save stores BIG.SPR (${
                want.length} bytes), equal to the replay's`);
  } finally {
    await browser.close();
  }
}

// A tab closed or reloaded in the middle of a save leaves its temporary
// file stored; it stays while that tab runs, and goes once it has ended: at
// the next save of another tab, or at the start of the reloaded one. Tab B
// is held after its temporary is stored and before the rename reaches the
// store, as a tab that ends there would be.
const tabEndings = [
  {how: 'closed', end: async (browser, b) => browser.send('Target.closeTarget', {targetId: b.targetId})},
  {how: 'reloaded', end: async (browser, b, server) => loadPage(b, server.url)},
];

async function checkLeftTemporaries(chromium, server, {how, end}) {
  const {browser, page: a} = await openBrowser(chromium);
  try {
    const b = await openTab(browser, {leave: true});
    await loadPage(b, server.url);
    await b.evaluate(`(() => {
      const store = Module.zorbitStore, commit = store.commit;
      store.commit = (names) => names.some((n) => n.startsWith('.zorbit-save-')) &&
                                        names.some((n) => !n.startsWith('.'))
                                    ? new Promise(() => {}) : commit(names);
    })()`);
    const idB = await b.evaluate('Module.zorbitFiles.tabId()');
    const driverB = new PageDriver(b);
    // A tab in the background gets no animation frames and slow timers.
    await b.send('Page.bringToFront');
    // The save's last key: the program does not come back to wait for
    // input, it waits for the rename to be stored.
    await driverB.run(pastInfoBoxes + saveAs('CCC').replace(/key Enter\n$/, ''));
    await driverB.key('Enter');
    const leftByB = `.zorbit-save-${idB}-`;
    await b.waitFor(`Module.zorbitFiles.storedNames().then((names) =>
                       names.some((n) => n.startsWith(${JSON.stringify(leftByB)})))`,
                    'tab B\'s save to store its temporary');
    // A starts and saves while B runs: B's temporary stays.
    const storedNow = async () => storeNames(a);
    await a.send('Page.bringToFront');
    await loadPage(a, server.url);
    const driverA = new PageDriver(a);
    await driverA.run(pastInfoBoxes + saveAs('DDD') + 'wait 6\n');
    await waitStored(a, 'tab A\'s save to be stored');
    let names = await storedNow();
    if (!names.some((n) => n.toUpperCase() === 'DDD.SPR')) fail(`tab A stored no DDD.SPR: ${names.join(', ')}`);
    if (!names.some((n) => n.startsWith(leftByB))) {
      fail(`tab A removed the temporary of tab B, which runs: ${names.join(', ')}`);
    }
    // B ended mid-save: what it left goes by A's next save at the latest.
    await end(browser, b, server);
    await a.send('Page.bringToFront');
    await driverA.run(saveAs('EEE') + 'wait 6\n');
    await waitStored(a, 'tab A\'s second save to be stored');
    names = await storedNow();
    const left = names.filter((n) => n.startsWith('.zorbit-save-'));
    if (left.length) fail(`after tab B was ${how} mid-save the store keeps ${left.join(', ')}`);
    if (!names.some((n) => n.toUpperCase() === 'EEE.SPR')) fail(`tab A stored no EEE.SPR: ${names.join(', ')}`);
    console.log(`ok: the temporary of a tab mid-save stays while the tab runs and is gone ` +
                `once the tab is ${how}`);
  } finally {
    await browser.close();
  }
}

// Two tabs of one browser on one stored directory: A saves AAA while B
// runs, B saves BBB, and both stay stored (each tab writes only what it
// changed). B's chooser, opened after A's save, lists AAA, and B saving
// AAA asks the overwrite question; its answer replaces A's file. The
// headless replay of the same saves in one directory gives the screens.
async function checkTwoTabs(chromium, server, replay, work) {
  const headless = join(work, 'tabs');
  mkdirSync(headless);
  replayIn(replay, headless, work, 'tab-a', pastInfoBoxes + saveAs('AAA') + 'wait 6\n');
  const savedByA = headlessFile(headless, 'AAA.SPR');
  // B draws a line before it saves over A's AAA.SPR.
  const drawLine = drawing.split('\n').slice(2).join('\n');
  const shotsB = replayIn(replay, headless, work, 'tab-b',
                          pastInfoBoxes + saveAs('BBB') + 'wait 6\n' + openChooser +
                              bothPhases('CHOOSER') + 'key Esc\n' + drawLine + saveAs('AAA') +
                              bothPhases('QUESTION') + 'click 54 68\nwait 6\n',
                          ['CHOOSER1.PNG', 'CHOOSER2.PNG', 'QUESTION1.PNG', 'QUESTION2.PNG']);
  const {browser, page: a} = await openBrowser(chromium);
  try {
    const b = await openTab(browser);
    await loadPage(a, server.url);
    await loadPage(b, server.url);
    const ids = [await a.evaluate('Module.zorbitFiles.tabId()'),
                 await b.evaluate('Module.zorbitFiles.tabId()')];
    if (ids[0] === ids[1]) fail(`both tabs have the process id ${ids[0]}`);
    // Tab B hears nothing of what A stores (neither A's message nor its own
    // coming to the front): what it lists and asks about comes from its
    // own look at the store before it reads.
    await b.evaluate(`Module.zorbitStore.channel.onmessage = null;
                      window.addEventListener('visibilitychange', (e) => e.stopPropagation(), true)`);
    const driverA = new PageDriver(a), driverB = new PageDriver(b);
    await a.send('Page.bringToFront');
    await driverA.run(pastInfoBoxes + saveAs('AAA') + 'wait 6\n');
    await waitStored(a, 'tab A\'s save to be stored');
    await b.send('Page.bringToFront');
    await driverB.run(pastInfoBoxes + saveAs('BBB') + 'wait 6\n');
    await waitStored(b, 'tab B\'s save to be stored');
    const stored = await storeNames(a);
    for (const [name, want] of [['AAA.SPR', savedByA],
                                ['BBB.SPR', headlessFile(headless, 'BBB.SPR')]]) {
      const got = await storeBytes(a, name);
      if (!got) fail(`after saves in two tabs the store holds ${stored.join(', ')}, no ${name}`);
      if (!got.equals(want)) fail(`the stored ${name} differs from the replay's`);
    }
    console.log(`ok: AAA.SPR saved in one tab and BBB.SPR in another both stay stored (${
                stored.join(', ')})`);
    await driverB.run(openChooser);
    compareScreen(await b.evaluate('Array.from(Module.zorbit.screenIndices())'),
                  shotsB.slice(0, 2), 'tab B\'s chooser after tab A saved AAA.SPR');
    await driverB.run('key Esc\n' + drawLine + saveAs('AAA'));
    compareScreen(await b.evaluate('Array.from(Module.zorbit.screenIndices())'),
                  shotsB.slice(2), 'tab B saving AAA, which tab A saved');
    await driverB.run('click 54 68\nwait 6\n');
    await waitStored(b, 'tab B\'s AAA.SPR to be stored');
    const replaced = await storeBytes(a, 'AAA.SPR');
    if (replaced.equals(savedByA) || !replaced.equals(headlessFile(headless, 'AAA.SPR'))) {
      fail('tab B\'s answer to the overwrite question did not store its AAA.SPR');
    }
    // Tab A takes in what B stored: the new file, and the new version of
    // the one it saved itself.
    await a.send('Page.bringToFront');
    await a.waitFor(`(() => {
      const names = Module.zorbitFiles.names();
      const aaa = names.find((n) => n.toUpperCase() === 'AAA.SPR');
      return names.some((n) => n.toUpperCase() === 'BBB.SPR') && aaa &&
             Module.zorbitFiles.read(aaa).join() === ${JSON.stringify(Array.from(replaced).join())};
    })()`, 'tab A to hold BBB.SPR and tab B\'s AAA.SPR');
    for (const page of [a, b]) {
      if (page.errors?.length) fail(`a tab threw: ${page.errors.join('; ')}`);
    }
    console.log('ok: tab B\'s chooser lists AAA.SPR, and saving AAA there asks ' +
                '" Overwrite existing file ?   " and replaces it');
  } finally {
    await browser.close();
  }
}

// The folder the page is served from holds the page's own files, and all
// that index.html names: none of the build's (its CMakeCache.txt,
// compile_commands.json, object files, folders).
function checkPageFolder(pageDir) {
  const names = readdirSync(pageDir, {withFileTypes: true});
  const folders = names.filter((n) => !n.isFile()).map((n) => n.name);
  if (folders.length) fail(`the page's folder holds folders: ${folders.join(', ')}`);
  const files = names.map((n) => n.name);
  const stray = files.filter((n) => /^CMake|\.cmake$|compile_commands|\.o$|\.log$|Makefile/.test(n));
  if (stray.length) fail(`the page's folder holds the build's ${stray.join(', ')}`);
  const html = readFileSync(join(pageDir, 'index.html'), 'utf8');
  const named = [...html.matchAll(/(?:src|href)="([^"#?:]+)"/g)].map((m) => m[1]);
  const missing = named.filter((n) => !files.includes(n));
  if (missing.length) fail(`index.html names ${missing.join(', ')}, not in the page's folder`);
  for (const needed of ['zorbit.js', 'zorbit.wasm']) {
    if (!files.includes(needed)) fail(`the page's folder has no ${needed}`);
  }
  console.log(`ok: the page's folder holds ${files.length} files (${files.join(', ')}), ` +
              'all the page names and nothing of the build');
}

// The page asked the browser to keep its storage and says what it answered,
// and that the browser's storage is the only copy until a download.
async function checkStorageNote(page) {
  await page.waitFor(`document.getElementById('storage').dataset.kept !== undefined`,
                     'the page to say whether the browser keeps its storage');
  const {kept, persisted, text} = await page.evaluate(`(async () => ({
    kept: document.getElementById('storage').dataset.kept,
    persisted: await navigator.storage.persisted(),
    text: document.getElementById('storage').textContent}))()`);
  if (kept !== (persisted ? 'yes' : 'no')) {
    fail(`the page says the storage is ${kept === 'yes' ? '' : 'not '}kept, the browser says ` +
         `${persisted}`);
  }
  const says = persisted ? 'The browser keeps the files' : 'The browser may clear the files';
  if (!text.includes(says) || !text.includes('download')) fail(`the storage note reads "${text}"`);
  console.log(`ok: the page says "${text}"`);
}

// The save's Enter, and at once another tab in front: in the background the
// page's animation frames stop and its timers are throttled, yet the save
// and its animation must finish and the title lose its "*" in about the
// time they take in front (4 s), not one frame a second (over 4 minutes).
async function saveInTheBackground(page, driver) {
  await driver.key('Enter');
  const {targetId} = await page.browser.send('Target.createTarget', {url: 'about:blank'});
  await page.waitFor(`document.visibilityState === 'hidden'`, 'the page to be in the background');
  const started = Date.now();
  await page.waitFor(`!document.title.startsWith('*') && Module.zorbitFiles.syncsInFlight() === 0`,
                     'the save in the background to finish and clear the title\'s *', 30000);
  const seconds = (Date.now() - started) / 1000;
  const title = await page.evaluate('document.title');
  await page.browser.send('Target.closeTarget', {targetId});
  await page.waitFor(`document.visibilityState === 'visible'`, 'the page to be in front again');
  await driver.run('wait 0.5\n');
  console.log(`ok: a save in a background tab finished in ${seconds.toFixed(1)} s; the title is "${title}"`);
}

// The same input in the page and in the headless replay, row by row from
// the sheet just started, each row's screen compared with the replay's
// shots (either blink phase) and its menu closed again with Esc: the buttons
// read from every pointer event (a second button's press and the first
// one's release come as moves), and touch: a tap is a left click, a long
// press and a two-finger tap the right button, a finger that moves drags
// with the left one.
async function checkInputRows(page, driver, server, work, headless) {
  const touch = (type, points) => page.send('Input.dispatchTouchEvent',
                                            {type, touchPoints: points.map((p, id) => ({...p, id}))});
  const rows = [
    {name: 'left down, right down, left up, right up', replay: 'move 40 25\npress\npress right\nrelease\nrelease right\n',
     page: async () => driver.run('move 40 25\npress\npress right\nrelease\nrelease right\n')},
    {name: 'a tap', replay: 'click 40 25\n', page: async () => {
      const at = await driver.pointFor(40, 25);
      await touch('touchStart', [at]);
      await driver.settle();
      await touch('touchEnd', []);
    }},
    {name: 'a long press', replay: 'click 61 46 right\n', page: async () => {
      const at = await driver.pointFor(61, 46);
      await touch('touchStart', [at]);
      await page.waitFor(`Module.zorbit.touch.first && Module.zorbit.touch.first.state === 'long'`,
                         'the finger to be held long enough');
      await driver.settle();
      await touch('touchEnd', []);
    }},
    {name: 'a two-finger tap', replay: 'click 82 25 right\n', page: async () => {
      const at = await driver.pointFor(82, 25), second = await driver.pointFor(120, 60);
      await touch('touchStart', [at]);
      await touch('touchStart', [at, second]);
      await driver.settle();
      await touch('touchEnd', []);
    }},
    {name: 'a finger that moves', replay: 'move 40 67\npress\nmove 100 90\nrelease\n', page: async () => {
      const at = await driver.pointFor(40, 67), to = await driver.pointFor(100, 90);
      await touch('touchStart', [at]);
      await driver.settle();
      await touch('touchMove', [to]);
      await driver.settle();
      await touch('touchEnd', []);
    }},
  ];
  const dir = join(work, 'rows');
  mkdirSync(dir);
  for (const name of readdirSync(headless)) copyFileSync(join(headless, name), join(dir, name));
  const shot = (i, n) => `ROW${i}_${n}.PNG`;
  const script = rows.map((row, i) => `${row.replay}shot ${shot(i, 1)}\nwait 0.4\nshot ${shot(i, 2)}\nkey Esc\n`);
  writeFileSync(join(work, 'rows.txt'), `key Enter\nkey Enter\n${script.join('')}`);
  execFileSync(replay, [join(work, 'rows.txt')], {cwd: dir});

  await loadPage(page, server.url);
  await driver.run('key Enter\nkey Enter\n');
  for (const [i, row] of rows.entries()) {
    await row.page();
    await driver.settle();
    compareScreen(await page.evaluate('Array.from(Module.zorbit.screenIndices())'),
                  [join(dir, shot(i, 1)), join(dir, shot(i, 2))], row.name);
    await driver.run('key Esc\n');
  }
}

// Quit's " leave " with unsaved changes ends the program; leaving the page
// then asks nothing, though the title still has its "*".
async function checkQuitLeaves(page, driver, dialogs, server) {
  await loadPage(page, server.url);
  await driver.run(drawing);
  // The main menu's Quit, then " leave ", whose release ends the program.
  await driver.run('key Esc\nclick 40 74\nmove 30 26\npress\n');
  await driver.release('left');
  await page.waitFor('Module.zorbit.ended', 'the program to end');
  const asked = dialogs.length;
  await page.send('Page.navigate', {url: 'about:blank'});
  await page.waitFor(`location.href === 'about:blank'`, 'the page to be left');
  if (dialogs.length !== asked) fail('leaving the page after Quit\'s " leave " asked the browser\'s question');
  console.log('ok: after Quit\'s " leave " the program has ended and leaving the page asks nothing');
}

// At one device scale factor, in a browser of its own: the picture's place
// and sharpness, the pointer's place on every picture pixel's edges, and the
// arrow drawn where the window would draw it.
async function checkAtScale(page, server, scale) {
  const driver = new PageDriver(page);
  await loadPage(page, server.url);
  const ratio = await page.evaluate('window.devicePixelRatio');
  if (ratio !== scale) fail(`the browser started at scale ${scale} has a ratio of ${ratio}`);
  await driver.run('key Enter\nkey Enter\n');
  const what = `at ${scale} device pixels per CSS pixel`;
  await checkPointerEdges(page, what);
  await checkSharp(page, driver, what);
  await checkPointer(page, driver, what);
}

// A browser with the page's tab made ready: the exceptions the page throws
// collected, its dialogs answered (a delete's confirm yes, leaving "stay").
// profile: a profile of an earlier run, for a restart of the browser;
// scale: the device pixels per CSS pixel the browser is told its screen has.
async function openBrowser(chromium, profile, scale = 1) {
  let browser;
  try {
    browser = await Browser.launch(chromium, {profile, scale});
  } catch (e) {
    skip(`chromium could not be started: ${e.message}`);
  }
  const page = browser.page;
  page.browser = browser;
  const errors = [], dialogs = [];
  page.on('Runtime.exceptionThrown', (e) => errors.push(e.exceptionDetails.exception?.description ??
                                                        e.exceptionDetails.text));
  page.on('Page.javascriptDialogOpening', (d) => {
    dialogs.push(d.type);
    page.send('Page.handleJavaScriptDialog', {accept: d.type === 'confirm'});
  });
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  return {browser, page, errors, dialogs};
}

async function main() {
  const chromium = findChromium();
  if (!chromium) skip('no chromium on the PATH (scripts/install-deps.sh installs it)');
  const pageDir = join(buildWeb, 'page');
  if (!existsSync(join(pageDir, 'zorbit.wasm'))) fail(`no page built in ${pageDir}`);

  const work = mkdtempSync(join(tmpdir(), 'zorbit-web-test-'));
  let server = null, browser = null;
  try {
    // The headless runs of the same input.
    const headless = join(work, 'headless');
    mkdirSync(headless);
    // Each ends with a shot in both phases of the blinking box, which
    // changes every 0.4 s; the shots leave the directory to the sheet files.
    const bothPhases = (name) => `shot ${name}1.PNG\nwait 0.4\nshot ${name}2.PNG\n`;
    writeFileSync(join(work, 'session'), drawing + saving + bothPhases('SESSION'));
    writeFileSync(join(work, 'restart'), restart + bothPhases('RESTART'));
    execFileSync(replay, [join(work, 'session')], {cwd: headless});
    execFileSync(replay, [join(work, 'restart'), 'TEST'], {cwd: headless});
    const shots = {session: [], restart: []};
    for (const [k, files] of Object.entries(shots)) {
      for (const n of [1, 2]) {
        const name = `${k.toUpperCase()}${n}.PNG`;
        copyFileSync(join(headless, name), join(work, name));
        rmSync(join(headless, name));
        files.push(join(work, name));
      }
    }

    checkPageFolder(pageDir);
    server = await serve(pageDir);
    let page, errors, dialogs;
    ({browser, page, errors, dialogs} = await openBrowser(chromium));
    let driver = new PageDriver(page);
    await loadPage(page, server.url);
    await driver.run(drawing);
    await checkLeaving(page, dialogs);
    await driver.run(savingNamed);
    await saveInTheBackground(page, driver);
    compareScreen(await page.evaluate('Array.from(Module.zorbit.screenIndices())'),
                  shots.session, 'after the session');
    await compareFiles(page, headless, ['TEST.SPR', 'ZORBIT.INI', 'DEFAULT.PAL'],
                       'after the session');

    await checkStorageNote(page);
    const asked = dialogs.length;
    await loadPage(page, `${server.url}?sheet=TEST`);
    if (dialogs.length !== asked) fail('leaving the page asked though everything was saved');
    await driver.run(restart);
    compareScreen(await page.evaluate('Array.from(Module.zorbit.screenIndices())'),
                  shots.restart, 'after reloading with ?sheet=TEST');
    await compareFiles(page, headless, ['TEST.SPR'], 'after reloading');
    await checkInputRows(page, driver, server, work, headless);
    await loadPage(page, `${server.url}?sheet=TEST`);
    await driver.run(restart);

    // F12 stores the screen as an indexed PNG beside the sheets.
    await driver.key('F12');
    await driver.settle();
    const shot = await storedBytes(page, 'ZSHOT000.PNG');
    if (!shot) fail('F12 stored no ZSHOT000.PNG');
    const decoded = decodePng(shot);
    compareScreen(decoded.pixels, shots.restart, 'the F12 screenshot');
    if (!decoded.palette.equals(decodePng(readFileSync(shots.restart[0])).palette)) {
      fail('the F12 screenshot\'s palette differs from the replay shot\'s');
    }
    // One encoder everywhere: the file is the replay's shot of the same
    // screen (either blink phase) byte for byte.
    if (!shots.restart.some((f) => readFileSync(f).equals(shot))) {
      fail(`the F12 screenshot (${shot.length} bytes) is not the replay's shot byte for byte ` +
           `(${shots.restart.map((f) => readFileSync(f).length).join(' or ')} bytes)`);
    }
    console.log(`ok: the F12 screenshot is the replay's shot byte for byte (${shot.length} bytes)`);

    await dropAndDownload(page, work);
    await checkSharp(page, driver, 'the page\'s screenshot');
    await checkPointer(page, driver, 'at one device pixel per CSS pixel');
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: 1280, height: 800, deviceScaleFactor: 2, mobile: false});
    await page.waitFor('window.devicePixelRatio === 2 && Module.zorbit.area.ratio === 2',
                       'the page to lay out for twice the density');
    await driver.settle();
    await checkSharp(page, driver, 'at twice the pixel density (emulated)');
    await checkPointer(page, driver, 'at twice the pixel density (emulated)');
    await deleteFile(page, dialogs, 'ZSHOT000.PNG');
    if (errors.length) fail(`the page threw: ${errors.join('; ')}`);

    // The stored directory outlives the browser: closed, started again on
    // the same profile, the page finds the files as they were.
    const profile = browser.profile;
    await browser.close({keepProfile: true});
    browser = null;
    ({browser, page, errors, dialogs} = await openBrowser(chromium, profile));
    driver = new PageDriver(page);
    await loadPage(page, server.url);
    await compareFiles(page, headless, ['TEST.SPR', 'ZORBIT.INI', 'DEFAULT.PAL'],
                       'after a restart of the browser');
    if (!(await storedName(page, 'HERO.SPR'))) fail('the dropped HERO.SPR is gone after a restart');
    if (await storedName(page, 'ZSHOT000.PNG')) fail('the deleted ZSHOT000.PNG is back after a restart');
    await checkFullScreen(page, driver);
    await checkKeysKept(page);
    if (errors.length) fail(`the page threw: ${errors.join('; ')}`);
    await checkCrash(page, driver, server, work, replay);
    await checkQuitLeaves(page, driver, dialogs, server);
    if (errors.length) fail(`the page threw: ${errors.join('; ')}`);
    await browser.close();
    browser = null;

    await checkTwoTabs(chromium, server, replay, work);
    await checkFullStorage(chromium, server, replay, work);
    for (const ending of tabEndings) await checkLeftTemporaries(chromium, server, ending);
    for (const scale of [1, 1.25, 1.5, 1.75, 2]) {
      ({browser, page, errors} = await openBrowser(chromium, null, scale));
      await checkAtScale(page, server, scale);
      if (errors.length) fail(`at ${scale} device pixels per CSS pixel the page threw: ${errors.join('; ')}`);
      await browser.close();
      browser = null;
    }
    console.log('PASSED: the page equals the headless replay; files stored, dropped and ' +
                'downloaded; the canvas 4:3 and sharp');
  } finally {
    await closeAll(browser, server, work);
  }
}

runMain(main);
