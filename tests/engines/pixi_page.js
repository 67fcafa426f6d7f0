// Loads the sheet's JSON with PixiJS's asset loader, which fetches the
// picture that meta.image names, draws every frame alone with Pixi's canvas
// renderer and reads the canvas back; the result is window.result:
// {version, frames: {name: RGBA hex}, animations: [{name, frames}]} or
// {fault}.
/* global PIXI */
const query = new URLSearchParams(location.search);
const width = Number(query.get('w')), height = Number(query.get('h'));
const hex = (data) => Array.from(data, (v) => v.toString(16).padStart(2, '0')).join('');

async function run() {
  const renderer = await PIXI.autoDetectRenderer({
    preference: 'canvas', width, height, backgroundAlpha: 0, antialias: false,
  });
  const sheet = await PIXI.Assets.load(query.get('data'));
  const nameOf = new Map(Object.entries(sheet.textures).map(([name, t]) => [t, name]));
  const animations = Object.entries(sheet.animations).map(([name, textures]) => ({
    name, frames: textures.map((t) => Number(nameOf.get(t))),
  }));
  const frames = {};
  const copy = document.createElement('canvas');
  copy.width = width;
  copy.height = height;
  const context = copy.getContext('2d');
  for (const [name, texture] of Object.entries(sheet.textures)) {
    texture.source.scaleMode = 'nearest';
    renderer.render({container: new PIXI.Sprite(texture), clear: true});
    context.clearRect(0, 0, width, height);
    context.drawImage(renderer.canvas, 0, 0);
    frames[name] = hex(context.getImageData(0, 0, width, height).data);
  }
  window.result = {version: PIXI.VERSION, frames, animations};
}

run().catch((e) => { window.result = {fault: String(e)}; });
