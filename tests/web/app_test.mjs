// The page as an installed web app: Chromium finds it installable (no
// installability errors, a manifest without errors); after one visit it
// loads and works with the server stopped, the program's screens equal to
// the headless replay's; and a new build replaces the kept files as a whole
// at a later load, never a mix of two builds.
//   node tests/web/app_test.mjs BUILD_WEB_DIR ZORBIT_REPLAY
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {Browser, findChromium} from './cdp.mjs';
import {decodePng} from './png.mjs';
import {serve} from './serve.mjs';
import {closeAll, fail, runMain} from './test_run.mjs';

const pageFolder = join(resolve(process.argv[2]), 'page');
const replay = resolve(process.argv[3]);
const serviceWorkerScript =
    fileURLToPath(new URL('../../scripts/web-service-worker.sh', import.meta.url));

// The page's program started and showing its first picture, with nothing
// left to do.
const started = `typeof Module === 'object' && Module.zorbit && Module.zorbit.surface !== 0 &&
                 Module.zorbit.presents > 0 && Module.zorbit.idle()`;

async function load(page, url) {
  await page.send('Page.navigate', {url});
  await page.waitFor(started, 'the program to start and show its first picture', 20000);
}

// The screen's indices against a shot of the headless replay.
async function sameAsShot(page, shot, what) {
  const got = await page.evaluate('Array.from(Module.zorbit.screenIndices())');
  const want = decodePng(readFileSync(shot)).pixels;
  let differ = 0;
  for (let i = 0; i < want.length; ++i) differ += got[i] !== want[i] ? 1 : 0;
  if (got.length !== want.length || differ) fail(`${what}: ${differ} pixels differ from the replay`);
}

async function pressEnter(page) {
  for (const type of ['keyDown', 'keyUp']) {
    await page.send('Input.dispatchKeyEvent', {type, key: 'Enter', code: 'Enter',
                                               windowsVirtualKeyCode: 13, text: '\r'});
  }
  await page.waitFor(started, 'the program to take Enter');
}

// The build's name the kept set carries, and the service worker's.
async function keptBuilds(page) {
  return page.evaluate(`caches.keys().then((k) => k.filter((n) => n.startsWith('zorbit-page-')))`);
}

async function controlled(page) {
  await page.waitFor(`navigator.serviceWorker.controller !== null`,
                     'the service worker to take the page', 20000);
}

async function main() {
  const chromium = findChromium();
  if (!chromium) fail('chromium is not installed');
  const work = mkdtempSync(join(tmpdir(), 'zorbit-app-'));
  let browser = null, server = null;
  try {
    // The headless replay's screens: the first greeting box, then the second.
    writeFileSync(join(work, 'script'), 'shot FIRST.PNG\nkey Enter\nshot SECOND.PNG\n');
    const headless = join(work, 'headless');
    execFileSync('mkdir', ['-p', headless]);
    execFileSync(replay, [join(work, 'script')], {cwd: headless});

    // The served folder is a copy, so that a second build can be made in it.
    const served = join(work, 'served');
    cpSync(pageFolder, served, {recursive: true});
    server = await serve(served);
    browser = await Browser.launch(chromium);
    const page = browser.page;
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await load(page, server.url);
    await controlled(page);

    const {installabilityErrors} = await page.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) {
      fail('Chromium finds the page not installable: ' +
           installabilityErrors.map((e) => e.errorId).join(', '));
    }
    const manifest = await page.send('Page.getAppManifest');
    if (manifest.errors.length) {
      fail(`the manifest has errors: ${manifest.errors.map((e) => e.message).join('; ')}`);
    }
    const first = await keptBuilds(page);
    if (first.length !== 1) fail(`the browser keeps ${first.length} sets of the page's files`);
    console.log(`ok: installable, with no installability errors; the files kept as ${first[0]}`);

    // The server stopped: the page loads from what the browser kept, and
    // the program works as the replay does.
    const {url, port} = server;
    await server.close();
    server = null;
    await load(page, url);
    await sameAsShot(page, join(headless, 'FIRST.PNG'), 'with the server stopped, the first box');
    await pressEnter(page);
    await sameAsShot(page, join(headless, 'SECOND.PNG'), 'with the server stopped, after Enter');
    console.log('ok: with the server stopped the page loads and works as the headless replay does');

    // A later build on the same address: its program differs, its worker
    // is made again. The next load still runs the kept build while the
    // browser takes the new one whole; the load after that runs the new.
    const later = '\n// a later build\n';
    writeFileSync(join(served, 'zorbit.js'), readFileSync(join(served, 'zorbit.js'), 'utf8') + later);
    execFileSync('bash', [serviceWorkerScript, served]);
    server = await serve(served, port);
    await load(page, url);
    await page.waitFor(`caches.keys().then((k) => k.filter((n) => n.startsWith('zorbit-page-')))
                          .then((k) => k.length === 1 && k[0] !== ${JSON.stringify(first[0])})`,
                       'the later build to replace the kept files', 20000);
    await load(page, url);
    const runs = await page.evaluate(`fetch('zorbit.js').then((r) => r.text())
                                        .then((t) => t.endsWith(${JSON.stringify(later)}))`);
    if (!runs) fail('the load after the later build was taken still gets the earlier program');
    const kept = await page.evaluate(`caches.keys()
        .then((k) => caches.open(k.find((n) => n.startsWith('zorbit-page-'))))
        .then((c) => c.match('zorbit.js')).then((r) => r.text())
        .then((t) => t.endsWith(${JSON.stringify(later)}))`);
    if (!kept) fail('the kept set holds the earlier program beside the later worker');
    console.log(`ok: a later build replaced the kept files whole (${(await keptBuilds(page))[0]})`);
    console.log('PASSED: installable, works offline after one visit, takes a new build whole');
  } finally {
    await closeAll(browser, server, work);
  }
}

runMain(main);
