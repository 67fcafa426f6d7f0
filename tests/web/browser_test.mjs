// The page in a real browser: Debian's Chromium, headless, driven through
// its DevTools protocol against a server on 127.0.0.1 that the test starts
// and stops.
//
// One session, given both to the page and to the headless replay tool: the
// info boxes, the pixel editor on cell 0, a line, back to the sheet, Save of
// the cell as TEST (between drawing and saving, leaving the page must ask).
// Then the page is loaded again with ?sheet=TEST. After
// each run the screen's 64,000 palette indices (the page's test hook) must
// equal the replay's shot, and the stored TEST sprite file, ZORBIT.INI and
// DEFAULT.PAL must equal the replay's files byte for byte; an F12
// screenshot's indices and palette must be those of the replay's shot. Then
// a sprite file is dropped onto the page and downloaded back from the file
// list, byte for byte; "Open files" copies a palette and refuses a text
// file; and the browser's own screenshot must show the canvas
// 4:3, its width a whole multiple of 320 device pixels, every device pixel
// exactly the colour of the screen pixel under it (nothing smoothed), also
// at twice the pixel density.
//
//   node browser_test.mjs BUILD_WEB_DIR ZORBIT_REPLAY
// Exit status 0 passed, 1 failed, 77 skipped (no Chromium, or it cannot run).
import {execFileSync} from 'node:child_process';
import {copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync,
        truncateSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join, resolve} from 'node:path';

import {Browser, Session} from './cdp.mjs';
import {decodePng} from './png.mjs';
import {serve} from './serve.mjs';

const [buildWeb, replay] = process.argv.slice(2).map((p) => resolve(p));

// Where the test packages were installed (ZORBIT_REQUIRE_BROWSER, see
// browser_test.sh) a missing or broken browser is a failure.
function skip(why) {
  if (process.env.ZORBIT_REQUIRE_BROWSER) fail(why);
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}

function fail(why) {
  throw new Error(why);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  return null;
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
const saving = `key Esc
click 40 42
key Enter
click 10 10
type TEST
key Enter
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
  async settle() {
    const polls = await this.page.evaluate('Module.zorbit.polls');
    await this.page.waitFor(`Module.zorbit.queue.length === 0 &&
                             Module.zorbit.polls >= ${polls + 3} && Module.zorbit.idle()`,
                            'the program to wait for input again');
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

// The browser's screenshot and the pictures the page may have shown while it
// was taken: the box on the sheet blinks, and on a busy machine a capture
// can take longer than one phase, so a shot during which the page presented
// once more may show either picture.
async function screenshotWithPictures(page) {
  const state = `(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {rect: {left: r.left, top: r.top, width: r.width, height: r.height},
            ratio: window.devicePixelRatio, presents: Module.zorbit.presents,
            picture: Array.from(Module.zorbit.image.data)};
  })()`;
  for (let attempt = 0; attempt < 20; ++attempt) {
    const before = await page.evaluate(state);
    const shot = decodePng(Buffer.from(
        (await page.send('Page.captureScreenshot', {format: 'png'})).data, 'base64'));
    const after = await page.evaluate(state);
    if (after.presents - before.presents <= 1 &&
        JSON.stringify(after.rect) === JSON.stringify(before.rect) &&
        after.ratio === before.ratio) {
      return {rect: before.rect, ratio: before.ratio, shot,
              pictures: after.presents === before.presents ? [before.picture]
                                                           : [before.picture, after.picture]};
    }
  }
  fail('the page kept drawing while its screenshot was taken');
}

// The browser's screenshot against the picture the page drew: the canvas is
// 4:3, a whole multiple of 320 device pixels wide, and each device pixel has
// exactly the colour of the screen pixel under its centre.
async function checkSharp(page, what) {
  const {rect, ratio, pictures, shot} = await screenshotWithPictures(page);
  const left = Math.round(rect.left * ratio), top = Math.round(rect.top * ratio);
  const width = Math.round(rect.width * ratio), height = Math.round(rect.height * ratio);
  if (width * 3 !== height * 4) fail(`${what}: the canvas is ${width} x ${height}, not 4:3`);
  if (width % 320 !== 0) fail(`${what}: the canvas is ${width} device pixels wide`);
  if (left + width > shot.width || top + height > shot.height) {
    fail(`${what}: the canvas (${left}, ${top}, ${width} x ${height}) is not all in the shot ` +
         `(${shot.width} x ${shot.height})`);
  }
  const wrongPixels = (picture) => {
    let wrong = 0, first = '';
    for (let y = 0; y < height; ++y) {
      const sy = Math.floor((y + 0.5) * 200 / height);
      for (let x = 0; x < width; ++x) {
        const sx = Math.floor((x + 0.5) * 320 / width);
        const s = (sy * 320 + sx) * 4, d = ((top + y) * shot.width + left + x) * shot.channels;
        if (shot.pixels[d] !== picture[s] || shot.pixels[d + 1] !== picture[s + 1] ||
            shot.pixels[d + 2] !== picture[s + 2]) {
          if (!wrong++) first = `device pixel (${x}, ${y})`;
        }
      }
    }
    return {wrong, first};
  };
  const {wrong, first} = pictures.map(wrongPixels).reduce((a, b) => (b.wrong < a.wrong ? b : a));
  if (wrong) fail(`${what}: ${wrong} device pixels are not their screen pixel's colour, first ${first}`);
  console.log(`ok: ${what}: the canvas is ${width} x ${height} device pixels (ratio ${ratio}), ` +
              'every one its screen pixel\'s colour');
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

// The page's own pointer: over the canvas the browser's cursor is hidden,
// and the arrow is drawn with its tip on the screen pixel the window would
// put it on for the same place in its picture (Viewport: the driver cell
// floor(x * 640 / width), floor(y * 200 / height) of the device pixel under
// the pointer). The places are the first and the last device pixel of
// screen pixels on crossings of the sheet's grey grid lines (every 21
// pixels), where a rounding slip moves the arrow, and an arrow one pixel off
// leaves its black tip off the grey or paints the line beside it. The main
// menu is open meanwhile, so that the sheet's box does not follow the
// pointer onto the lines.
async function checkPointer(page, driver, what) {
  await driver.key('Esc');
  await driver.settle();
  const cursor = await page.evaluate(`getComputedStyle(document.getElementById('screen')).cursor`);
  if (cursor !== 'none') fail(`${what}: the browser's cursor over the canvas is "${cursor}"`);
  const {rect, ratio, view} = await page.evaluate(`(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {rect: {left: r.left, top: r.top}, ratio: window.devicePixelRatio,
            view: Module.zorbit.view};
  })()`);
  const first = (s, size, cells) => Math.ceil(s * size / cells);
  const last = (s, size, cells) => Math.ceil((s + 1) * size / cells) - 1;
  const places = [
    [first(189, view.width, 320), first(105, view.height, 200)],
    [last(210, view.width, 320), last(126, view.height, 200)],
    [first(252, view.width, 320), last(147, view.height, 200)],
    [last(168, view.width, 320), first(84, view.height, 200)],
  ];
  for (const [dx, dy] of places) {
    const at = {x: rect.left + (dx + 0.5) / ratio, y: rect.top + (dy + 0.5) / ratio};
    await page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: at.x, y: at.y});
    await driver.settle();
    const expected = {x: Math.floor(Math.floor(dx * 640 / view.width) / 2),
                      y: Math.floor(dy * 200 / view.height)};
    let found = null;
    for (let attempt = 0; attempt < 20 && !(found && found.stray === 0); ++attempt) {
      if (found) await new Promise((r) => setTimeout(r, 50));
      found = await page.evaluate(arrowPixels);
    }
    const where = `${what}: the pointer at device pixel (${dx}, ${dy})`;
    if (!found.pointer.visible) fail(`${where}: no arrow drawn`);
    if (found.pointer.x !== expected.x || found.pointer.y !== expected.y) {
      fail(`${where}: the arrow's tip is on screen pixel (${found.pointer.x}, ${found.pointer.y}), ` +
           `the window's would be on (${expected.x}, ${expected.y})`);
    }
    if (found.stray !== 0) fail(`${where}: ${found.stray} pixels outside the arrow differ`);
    if (found.inside < 20) fail(`${where}: only ${found.inside} pixels of the arrow show`);
    if (found.tip !== 0) fail(`${where}: the tip's pixel is #${found.tip.toString(16)}, not black`);
  }
  await driver.key('Esc');
  await driver.settle();
  console.log(`ok: ${what}: no browser cursor; the arrow is drawn where the window would draw it, ` +
              `at ${places.length} places`);
}

// In the page: which pixels of the picture last shown differ from the colour
// their palette index has everywhere else (learnt away from the pointer):
// those inside the arrow's 8 x 11 box at the place the page drew it, and
// those elsewhere (none, when the arrow is drawn only there and the picture
// shows the screen as it is).
const arrowPixels = `(() => {
  const z = Module.zorbit, indices = z.screenIndices(), picture = z.image.data, p = z.pointer;
  const nearArrow = (x, y) => x >= p.x - 1 && x <= p.x + 8 && y >= p.y - 1 && y <= p.y + 11;
  const inArrow = (x, y) => x >= p.x && x < p.x + 8 && y >= p.y && y < p.y + 11;
  const colour = new Map();
  let stray = 0, inside = 0;
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      if (nearArrow(x, y)) continue;
      const i = y * 320 + x, rgb = picture[4 * i] << 16 | picture[4 * i + 1] << 8 | picture[4 * i + 2];
      if (!colour.has(indices[i])) colour.set(indices[i], rgb);
      else if (colour.get(indices[i]) !== rgb) ++stray;
    }
  }
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      if (!nearArrow(x, y)) continue;
      const i = y * 320 + x, rgb = picture[4 * i] << 16 | picture[4 * i + 1] << 8 | picture[4 * i + 2];
      if (!colour.has(indices[i]) || colour.get(indices[i]) === rgb) continue;
      if (inArrow(x, y)) ++inside;
      else ++stray;
    }
  }
  const t = 4 * (p.y * 320 + p.x);
  return {pointer: p, stray, inside, tip: picture[t] << 16 | picture[t + 1] << 8 | picture[t + 2]};
})()`;

// Full screen through the Fullscreen API: the page's button fills the screen
// with the picture's stage, the canvas keeps its 4:3 shape and whole-number
// width there, and Alt+Enter, which the program reads as in the window,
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
  await driver.settle();
  const full = await page.evaluate(state);
  if (!full.fills) fail(`in full screen the stage is ${full.stage.join(' x ')}, the page ${full.inner.join(' x ')}`);
  if (full.view.width * 3 !== full.view.height * 4 || full.view.width % 320 !== 0) {
    fail(`in full screen the canvas is ${full.view.width} x ${full.view.height} device pixels`);
  }
  const altEnter = async () => {
    const e = keyEvent('Enter');
    await page.send('Input.dispatchKeyEvent', {type: 'keyDown', modifiers: 1, ...e, text: undefined});
    await page.send('Input.dispatchKeyEvent', {type: 'keyUp', modifiers: 1, ...e, text: undefined});
  };
  await altEnter();
  await page.waitFor('document.fullscreenElement === null', 'Alt+Enter to leave full screen');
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

// Keys the editor uses reach it and are kept from the browser; the
// browser's own reload keys are left to it. A listener after the page's sees
// whether the page kept each one.
async function checkKeysKept(page) {
  await page.evaluate(`window.keysSeen = [];
    window.addEventListener('keydown', (e) => keysSeen.push([e.key, e.defaultPrevented]));`);
  const kept = ['Escape', 'F12', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Backspace',
                'Enter', 'Tab', 'a'];
  const left = ['F5', 'F11'];
  const events = {Escape: 'Esc', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up',
                  ArrowDown: 'Down'};
  for (const key of [...kept, ...left]) {
    const e = keyEvent(events[key] ?? key);
    await page.send('Input.dispatchKeyEvent', {type: e.text ? 'keyDown' : 'rawKeyDown', ...e});
    await page.send('Input.dispatchKeyEvent', {type: 'keyUp', ...e, text: undefined});
  }
  const seen = new Map(await page.evaluate('keysSeen'));
  for (const key of kept) {
    if (seen.get(key) !== true) fail(`the page left ${key} to the browser`);
  }
  for (const key of left) {
    if (seen.get(key) !== false) fail(`the page kept the browser's ${key} from it`);
  }
  console.log(`ok: ${kept.join(', ')} are kept from the browser; ${left.join(', ')} are not`);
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

  await driver.run(reopening + crashDrawing);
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

// A browser with the page's tab made ready: the exceptions the page throws
// collected, its dialogs answered (a delete's confirm yes, leaving "stay").
// profile: a profile of an earlier run, for a restart of the browser.
async function openBrowser(chromium, profile) {
  let browser;
  try {
    browser = await Browser.launch(chromium, {profile});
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
  if (!existsSync(join(buildWeb, 'zorbit.wasm'))) fail(`no page built in ${buildWeb}`);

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

    server = await serve(buildWeb);
    let page, errors, dialogs;
    ({browser, page, errors, dialogs} = await openBrowser(chromium));
    let driver = new PageDriver(page);
    await loadPage(page, server.url);
    await driver.run(drawing);
    await checkLeaving(page, dialogs);
    await driver.run(saving);
    compareScreen(await page.evaluate('Array.from(Module.zorbit.screenIndices())'),
                  shots.session, 'after the session');
    await compareFiles(page, headless, ['TEST.SPR', 'ZORBIT.INI', 'DEFAULT.PAL'],
                       'after the session');

    const asked = dialogs.length;
    await loadPage(page, `${server.url}?sheet=TEST`);
    if (dialogs.length !== asked) fail('leaving the page asked though everything was saved');
    await driver.run(restart);
    compareScreen(await page.evaluate('Array.from(Module.zorbit.screenIndices())'),
                  shots.restart, 'after reloading with ?sheet=TEST');
    await compareFiles(page, headless, ['TEST.SPR'], 'after reloading');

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

    await dropAndDownload(page, work);
    await checkSharp(page, 'the page\'s screenshot');
    await checkPointer(page, driver, 'at one device pixel per CSS pixel');
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: 1280, height: 800, deviceScaleFactor: 2, mobile: false});
    await page.waitFor('window.devicePixelRatio === 2 && Module.zorbit.view.width % 320 === 0',
                       'the page to lay out for twice the density');
    await driver.settle();
    await checkSharp(page, 'at twice the pixel density');
    await checkPointer(page, driver, 'at twice the pixel density');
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
    await browser.close();
    browser = null;

    await checkTwoTabs(chromium, server, replay, work);
    await checkFullStorage(chromium, server, replay, work);
    for (const ending of tabEndings) await checkLeftTemporaries(chromium, server, ending);
    console.log('PASSED: the page equals the headless replay; files stored, dropped and ' +
                'downloaded; the canvas 4:3 and sharp');
  } finally {
    if (browser) await browser.close();
    if (server) await server.close();
    rmSync(work, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.log(`FAILED: ${e.message}`);
  process.exit(1);
});
