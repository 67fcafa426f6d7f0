// The page's picture and pointer against the window's rules, at whatever
// device scale factor the browser runs with: the canvas is the largest 4:3
// rectangle of the stage on whole device pixels, one canvas pixel on each
// device pixel, sharp as the window scales (a mixed pixel only where a
// border between two picture pixels crosses it); the pointer's place is read
// exactly on every picture pixel's edges, and the arrow is drawn where the
// window would draw it.
import {decodePng} from './png.mjs';
import {fail} from './test_run.mjs';

// What the page says of its layout, in device pixels.
export const layoutState = `(() => {
  const z = Module.zorbit, c = document.getElementById('screen');
  const r = c.getBoundingClientRect();
  return {ratio: window.devicePixelRatio, origin: z.stageOrigin, area: z.area, view: z.view,
          rect: {left: r.left, top: r.top, width: r.width, height: r.height},
          canvas: {width: c.width, height: c.height}, presents: z.presents};
})()`;

// The first and the last device pixel, in a span of size device pixels,
// of picture pixel s of cells.
export const firstPixel = (s, size, cells) => Math.ceil(s * size / cells);
export const lastPixel = (s, size, cells) => Math.ceil((s + 1) * size / cells) - 1;

// The canvas's place and size: the largest rectangle of exactly 4:3 (its
// width a multiple of 4) centred in the stage, starting on a whole device
// pixel, as large in the page's layout as its pixels.
export async function checkLayout(page, what) {
  const s = await page.evaluate(layoutState);
  const k = Math.min(Math.floor(s.area.width / 4), Math.floor(s.area.height / 3));
  const expected = {left: Math.floor((s.area.width - 4 * k) / 2),
                    top: Math.floor((s.area.height - 3 * k) / 2), width: 4 * k, height: 3 * k};
  for (const key of ['left', 'top', 'width', 'height']) {
    if (s.view[key] !== expected[key]) {
      fail(`${what}: in a stage of ${s.area.width} x ${s.area.height} device pixels the picture ` +
           `is ${JSON.stringify(s.view)}, the largest 4:3 is ${JSON.stringify(expected)}`);
    }
  }
  if (s.canvas.width !== s.view.width || s.canvas.height !== s.view.height) {
    fail(`${what}: the canvas has ${s.canvas.width} x ${s.canvas.height} pixels for a picture of ` +
         `${s.view.width} x ${s.view.height} device pixels`);
  }
  const device = {left: s.rect.left * s.ratio - s.origin[0], top: s.rect.top * s.ratio - s.origin[1],
                  width: s.rect.width * s.ratio, height: s.rect.height * s.ratio};
  for (const key of ['left', 'top', 'width', 'height']) {
    if (Math.abs(device[key] - s.view[key]) > 0.02) {
      fail(`${what}: the canvas's ${key} is ${device[key]} device pixels, not ${s.view[key]}`);
    }
  }
  return s;
}

// The picture the canvas holds, read back through a PNG of it.
async function canvasPixels(page) {
  const url = await page.evaluate(`document.getElementById('screen').toDataURL('image/png')`);
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// The browser's screenshot of the canvas equals the canvas's own pixels (one
// canvas pixel on each device pixel), and those are the window's sharp
// scaling: inside each picture pixel every device pixel that no border
// crosses has one colour, and a crossed one lies between its neighbours'
// colours. The main menu is open meanwhile, so that the sheet's blinking box
// keeps still (a capture during which the page drew is taken again).
export async function checkSharp(page, driver, what) {
  await driver.key('Esc');
  await driver.settle();
  let s, shot, canvas;
  for (let attempt = 0; ; ++attempt) {
    if (attempt === 20) fail(`${what}: the page kept drawing while its screenshot was taken`);
    s = await checkLayout(page, what);
    canvas = await canvasPixels(page);
    shot = decodePng(Buffer.from(
        (await page.send('Page.captureScreenshot', {format: 'png'})).data, 'base64'));
    const after = await page.evaluate(layoutState);
    if (after.presents === s.presents) break;
  }
  const {width, height} = s.view;
  const left = s.origin[0] + s.view.left, top = s.origin[1] + s.view.top;
  if (left + width > shot.width || top + height > shot.height) {
    fail(`${what}: the canvas (${left}, ${top}, ${width} x ${height}) is not all in the shot ` +
         `(${shot.width} x ${shot.height})`);
  }
  const at = (picture, x, y) => {
    const i = (y * picture.width + x) * picture.channels;
    return [picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]];
  };
  let moved = 0, firstMoved = '';
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const a = at(canvas, x, y), b = at(shot, left + x, top + y);
      if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) {
        if (!moved++) firstMoved = `(${x}, ${y})`;
      }
    }
  }
  if (moved) {
    fail(`${what}: ${moved} device pixels on the screen differ from the canvas's pixels, first ` +
         firstMoved);
  }
  // Each picture pixel's colour, from the device pixel at its centre: at two
  // device pixels a picture pixel or more, that one no border crosses.
  const centre = (sx, sy) => at(canvas, Math.floor((sx + 0.5) * width / 320),
                                Math.floor((sy + 0.5) * height / 200));
  // The picture pixels a device pixel's span covers: first and last.
  const covered = (o, size, cells) => [Math.floor(o * cells / size),
                                       Math.ceil((o + 1) * cells / size) - 1];
  let wrong = 0, firstWrong = '', mixed = 0;
  for (let y = 0; y < height; ++y) {
    const [y0, y1] = covered(y, height, 200);
    for (let x = 0; x < width; ++x) {
      const [x0, x1] = covered(x, width, 320);
      const got = at(canvas, x, y);
      let ok;
      if (x0 === x1 && y0 === y1) {
        const c = centre(x0, y0);
        ok = got[0] === c[0] && got[1] === c[1] && got[2] === c[2];
      } else {
        ++mixed;
        const corners = [centre(x0, y0), centre(x1, y0), centre(x0, y1), centre(x1, y1)];
        ok = [0, 1, 2].every((k) => got[k] >= Math.min(...corners.map((c) => c[k])) &&
                                    got[k] <= Math.max(...corners.map((c) => c[k])));
      }
      if (!ok && !wrong++) firstWrong = `device pixel (${x}, ${y})`;
    }
  }
  if (wrong) fail(`${what}: ${wrong} device pixels are not their picture pixel's colour, first ${firstWrong}`);
  await driver.key('Esc');
  await driver.settle();
  console.log(`ok: ${what}: the canvas is ${width} x ${height} at (${s.view.left}, ${s.view.top}) ` +
              `in ${s.area.width} x ${s.area.height} device pixels (ratio ${s.ratio}), on the ` +
              `screen pixel for pixel; ${mixed} mixed pixels, all where a border crosses`);
}

// A mouse sits on a whole device pixel and the browser gives its place in
// CSS pixels, that pixel divided by the ratio. On the first and the last
// device pixel of every picture column and row the page must read back
// exactly that device pixel, so that the window's mapping (Viewport: cell
// floor(x * 640 / width)) gives that column's or row's cell.
export async function checkPointerEdges(page, what) {
  const s = await page.evaluate(layoutState);
  const {view, origin, ratio} = s;
  const points = [];
  for (let c = 0; c < 320; ++c) {
    for (const d of [firstPixel(c, view.width, 320), lastPixel(c, view.width, 320)]) {
      points.push({x: view.left + d, y: view.top + Math.floor(view.height / 2), column: c});
    }
  }
  for (let r = 0; r < 200; ++r) {
    for (const d of [firstPixel(r, view.height, 200), lastPixel(r, view.height, 200)]) {
      points.push({x: view.left + Math.floor(view.width / 2), y: view.top + d, row: r});
    }
  }
  // Moves sent faster than frames come together in one event: each one's
  // place is read.
  await page.evaluate(`window.placesRead = [];
    document.addEventListener('pointermove', (e) => {
      for (const m of e.getCoalescedEvents()) placesRead.push(Module.zorbit.pointAt(m));
    });`);
  // Sent without waiting for each answer: the browser takes them in order.
  await Promise.all(points.map((p) => page.send(
      'Input.dispatchMouseEvent',
      {type: 'mouseMoved', x: (origin[0] + p.x) / ratio, y: (origin[1] + p.y) / ratio})));
  await page.waitFor(`placesRead.length >= ${points.length}`, 'the page to see every move');
  const read = await page.evaluate('placesRead');
  if (read.length !== points.length) fail(`${what}: ${read.length} moves seen of ${points.length}`);
  const wrong = [];
  points.forEach((p, i) => {
    const [x, y] = read[i];
    const cell = p.column !== undefined ? Math.floor(Math.floor((x - view.left) * 640 / view.width) / 2)
                                        : Math.floor((y - view.top) * 200 / view.height);
    const want = p.column ?? p.row;
    if (x !== p.x || y !== p.y || cell !== want) {
      wrong.push(`device pixel (${p.x}, ${p.y}) read as (${x}, ${y})`);
    }
  });
  if (wrong.length) {
    fail(`${what}: ${wrong.length} of ${points.length} places on picture pixels' edges read ` +
         `wrong, first ${wrong.slice(0, 4).join('; ')}`);
  }
  console.log(`ok: ${what}: the pointer is read on its own device pixel at all ${points.length} ` +
              'first and last device pixels of the picture\'s columns and rows');
}

// In the page: which picture pixels of the picture last shown (each read at
// its centre device pixel) differ from the colour their palette index has
// everywhere else (learnt away from the pointer): those inside the arrow's
// 8 x 11 box at the place the page drew it, and those elsewhere (none, when
// the arrow is drawn only there and the picture shows the screen as it is).
const arrowPixels = `(() => {
  const z = Module.zorbit, indices = z.screenIndices(), image = z.image, p = z.pointer;
  const rgbOf = (x, y) => {
    const i = 4 * (Math.floor((y + 0.5) * image.height / 200) * image.width +
                   Math.floor((x + 0.5) * image.width / 320));
    return image.data[i] << 16 | image.data[i + 1] << 8 | image.data[i + 2];
  };
  const nearArrow = (x, y) => x >= p.x - 1 && x <= p.x + 8 && y >= p.y - 1 && y <= p.y + 11;
  const inArrow = (x, y) => x >= p.x && x < p.x + 8 && y >= p.y && y < p.y + 11;
  const colour = new Map();
  let stray = 0, inside = 0;
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      if (nearArrow(x, y)) continue;
      const i = y * 320 + x, rgb = rgbOf(x, y);
      if (!colour.has(indices[i])) colour.set(indices[i], rgb);
      else if (colour.get(indices[i]) !== rgb) ++stray;
    }
  }
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      if (!nearArrow(x, y)) continue;
      const i = y * 320 + x, rgb = rgbOf(x, y);
      if (!colour.has(indices[i]) || colour.get(indices[i]) === rgb) continue;
      if (inArrow(x, y)) ++inside;
      else ++stray;
    }
  }
  return {pointer: p, stray, inside, tip: rgbOf(p.x, p.y)};
})()`;

// The page's own pointer: over the canvas the browser's cursor is hidden,
// and the arrow is drawn with its tip on the screen pixel the window would
// put it on for the same place in its picture. The places are the first and
// the last device pixel of screen pixels on crossings of the sheet's grey
// grid lines (every 21 pixels), where a rounding slip moves the arrow, and an
// arrow one pixel off leaves its black tip off the grey or paints the line
// beside it. The main menu is open meanwhile, so that the sheet's box does
// not follow the pointer onto the lines.
export async function checkPointer(page, driver, what) {
  await driver.key('Esc');
  await driver.settle();
  const cursor = await page.evaluate(`getComputedStyle(document.getElementById('screen')).cursor`);
  if (cursor !== 'none') fail(`${what}: the browser's cursor over the canvas is "${cursor}"`);
  const {view, origin, ratio} = await page.evaluate(layoutState);
  const places = [
    [firstPixel(189, view.width, 320), firstPixel(105, view.height, 200)],
    [lastPixel(210, view.width, 320), lastPixel(126, view.height, 200)],
    [firstPixel(252, view.width, 320), lastPixel(147, view.height, 200)],
    [lastPixel(168, view.width, 320), firstPixel(84, view.height, 200)],
  ];
  for (const [dx, dy] of places) {
    const at = {x: (origin[0] + view.left + dx + 0.5) / ratio,
                y: (origin[1] + view.top + dy + 0.5) / ratio};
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
