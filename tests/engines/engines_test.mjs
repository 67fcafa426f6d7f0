// zorbit-convert's sheets as real game engines load them, in one headless
// Chromium: Phaser 3 and Phaser 4 (their Aseprite loader, createFromAseprite,
// on the hash and the array form) and PixiJS (its spritesheet loader, which
// finds the picture by the JSON's meta.image). A sprite file and a palette
// are made here from their documented layouts and exported with the
// converter; then every frame each engine draws on its canvas must equal
// the sprite file's frame, pixel for pixel, in the palette's colours as the
// PNG widens them, and every animation must have its tag's frames in the
// order the tag plays them, with the tag's durations (Phaser keeps them per
// frame; PixiJS keeps none).
//
//   node engines_test.mjs ZORBIT_CONVERT
// Exit status 0 passed, 1 failed, 77 skipped (no Chromium, or it cannot run).
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {Browser, findChromium} from '../web/cdp.mjs';
import {serve} from '../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const convert = resolve(process.argv[2]);

function skip(why) {
  if (process.env.ZORBIT_REQUIRE_BROWSER) throw new Error(why);
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}


// The sheet: frames of W x H pseudo-random indices 1..255, and a palette
// whose 256 colours all differ.
const W = 7, H = 5, FRAMES = 8;
let seed = 2027;
const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) >> 8;
const frames = [];
for (let f = 0; f < FRAMES; ++f) {
  frames.push(Array.from({length: W * H}, () => 1 + (random() % 255)));
}
const palette6 = Array.from({length: 256}, (_, i) => [i % 64, (i * 7 + 3) % 64, (i >> 2) ^ (i & 63)]);

// A memory-image file: FD, segment, offset 0, length, the data.
function memoryImage(data) {
  const header = [0xfd, 0, 0, 0, 0, data.length & 255, data.length >> 8];
  return Buffer.from([...header, ...data]);
}
function spriteFile() {
  const blockWords = Math.floor((W * H) / 2) + 3;
  const data = [];
  for (const f of frames) {
    const slot = [(W * 8) & 255, (W * 8) >> 8, H & 255, H >> 8, ...f];
    while (slot.length < 2 * blockWords) slot.push(0);
    data.push(...slot);
  }
  return memoryImage(data);
}
const widen = (v) => Math.floor((v * 255 + 31) / 63);
// Frame f as RGBA hexadecimal, the colours the PNG carries.
function expectedHex(f) {
  return frames[f].map((i) => [...palette6[i].map(widen), 255]
    .map((v) => v.toString(16).padStart(2, '0')).join('')).join('');
}

// The tags, as given to the converter and as each must play.
const durations = [100, 100, 300, 125, 40, 1000, 60, 70];
const tags = [
  {option: 'walk:0-2:150', name: 'walk', cells: [0, 1, 2], ms: [150, 150, 150], yoyo: false},
  {option: 'bounce:3-5:pingpong', name: 'bounce', cells: [3, 4, 5], ms: [125, 40, 1000], yoyo: true},
  {option: 'back:7-6', name: 'back', cells: [7, 6], ms: [70, 60], yoyo: false},
];

const work = mkdtempSync(join(tmpdir(), 'zorbit-engines-'));
let browser = null, server = null;
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };
try {
  mkdirSync(join(work, 'out/img'), {recursive: true});
  writeFileSync(join(work, 'HERO.SPR'), spriteFile());
  // The palette's components are words.
  writeFileSync(join(work, 'COLOURS.PAL'), memoryImage(palette6.flat().flatMap((v) => [v, 0])));
  // The picture one folder below the JSON, which meta.image must say.
  for (const form of ['json-hash', 'json-array']) {
    execFileSync(convert, [
      'export', join(work, 'HERO.SPR'), '--palette', join(work, 'COLOURS.PAL'),
      '-o', join(work, 'out/img/hero.png'), '--data', join(work, `out/${form}.json`),
      '--format', form, '--name-format', '{frame}', '--border', '1', '--spacing', '2', '--delay', durations.map((d) => d / 1000).join(','),
      ...tags.flatMap((t) => ['--tag', t.option])]);
  }
  for (const [link, target] of [['phaser3.js', 'phaser/dist/phaser.min.js'],
    ['phaser4.js', 'phaser4/dist/phaser.min.js'], ['pixi.js', 'pixi.js/dist/pixi.min.js']]) {
    symlinkSync(join(here, 'node_modules', target), join(work, link));
  }
  for (const page of ['phaser3', 'phaser4', 'pixi']) {
    const engine = page === 'pixi' ? 'pixi.js' : `${page}.js`;
    writeFileSync(join(work, `${page}.html`),
      `<!doctype html><meta charset="utf-8"><body><script src="${engine}"></script>` +
      `<script src="${page === 'pixi' ? 'pixi' : 'phaser'}_page.js"></script></body>`);
  }
  symlinkSync(join(here, 'phaser_page.js'), join(work, 'phaser_page.js'));
  symlinkSync(join(here, 'pixi_page.js'), join(work, 'pixi_page.js'));

  const chromium = findChromium();
  if (!chromium) skip('chromium is not installed');
  server = await serve(work);
  browser = await Browser.launch(chromium).catch((e) => skip(`chromium cannot start: ${e.message}`));
  const seen = [];
  for (const page of ['phaser3', 'phaser4', 'pixi']) {
    for (const form of page === 'pixi' ? ['json-hash'] : ['json-hash', 'json-array']) {
      const what = `${page}, ${form}`;
      await browser.page.send('Page.navigate', {url: `${server.url}${page}.html?data=out/${form}.json&w=${W}&h=${H}`});
      await browser.page.waitFor('window.result !== undefined', `${what}: the engine loaded the sheet`, 20000);
      const r = await browser.page.evaluate('window.result');
      if (r.fault) {
        failures.push(`${what}: ${r.fault}`);
        continue;
      }
      // Every frame the engine drew.
      for (let f = 0; f < FRAMES; ++f) {
        check(r.frames[String(f)] === expectedHex(f), `${what}: frame ${f} drawn as ${r.frames[String(f)]}`);
      }
      check(Object.keys(r.frames).length === FRAMES, `${what}: ${Object.keys(r.frames).length} frames`);
      // Every animation.
      check(r.animations.length === tags.length, `${what}: ${r.animations.length} animations`);
      for (const t of tags) {
        const a = r.animations.find((x) => x.name === t.name);
        if (!a) {
          failures.push(`${what}: no animation ${t.name}`);
          continue;
        }
        // PixiJS's lists hold a ping-pong tag there and back.
        const cells = page === 'pixi' && t.yoyo ? [...t.cells, ...t.cells.slice(1, -1).reverse()] : t.cells;
        check(a.frames.join(',') === cells.join(','), `${what}: ${t.name} plays ${a.frames}`);
        if (page !== 'pixi') {
          check(a.durations.join(',') === t.ms.join(','), `${what}: ${t.name} lasts ${a.durations}`);
          check(a.yoyo === t.yoyo, `${what}: ${t.name} yoyo ${a.yoyo}`);
        }
      }
      seen.push(`${what} (${r.version}): ${Object.keys(r.frames).length} frames, ${r.animations.length} animations`);
    }
  }
  for (const s of seen) console.log(s);
} finally {
  await browser?.close();
  await server?.close();
  rmSync(work, {recursive: true, force: true});
}
if (failures.length) {
  for (const f of failures) console.log(`FAILED: ${f}`);
  process.exit(1);
}
console.log('PASSED');
