// Loads the sheet with Phaser's atlas loader and its Aseprite animations,
// draws every frame alone on the game's 2D canvas and reads the canvas back;
// the result is window.result: {version, frames: {name: RGBA hex},
// animations: [{name, frames, durations, yoyo}]} or {fault}.
/* global Phaser */
const query = new URLSearchParams(location.search);
const width = Number(query.get('w')), height = Number(query.get('h'));
const hex = (data) => Array.from(data, (v) => v.toString(16).padStart(2, '0')).join('');
const nextRender = (game) => new Promise((done) => game.events.once('postrender', done));

async function run(scene) {
  const game = scene.game;
  const animations = scene.anims.createFromAseprite('hero').map((a) => ({
    name: a.key,
    frames: a.frames.map((f) => Number(f.textureFrame)),
    durations: a.frames.map((f) => f.duration),
    yoyo: a.yoyo,
  }));
  const names = scene.textures.get('hero').getFrameNames();
  const image = scene.add.image(0, 0, 'hero', names[0]).setOrigin(0, 0);
  const frames = {};
  for (const name of names) {
    image.setFrame(name);
    await nextRender(game);
    frames[name] = hex(game.canvas.getContext('2d').getImageData(0, 0, width, height).data);
  }
  window.result = {version: Phaser.VERSION, frames, animations};
}

try {
  new Phaser.Game({
    type: Phaser.CANVAS,
    // Phaser 3's camera centres itself on half pixels when a side is odd, and
    // then draws everything a pixel off; the frame is read from the corner.
    width: width + (width % 2),
    height: height + (height % 2),
    transparent: true,
    pixelArt: true,
    banner: false,
    audio: {noAudio: true},
    scene: {
      preload() {
        // The Aseprite loader keeps the JSON for createFromAseprite as well.
        this.load.aseprite('hero', 'out/img/hero.png', query.get('data'));
        this.load.once('loaderror', (file) => { window.result = {fault: `cannot load ${file.src}`}; });
      },
      create() {
        run(this).catch((e) => { window.result = {fault: String(e)}; });
      },
    },
  });
} catch (e) {
  window.result = {fault: String(e)};
}
