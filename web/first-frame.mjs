// The first scene's first frame as a list of pictures for the page to draw before the
// game has arrived: read from the native runner's `dump` of a fresh start. The page draws
// it only for a player with no saved settings, the state the dump was made in.
//
// Only what the page can draw exactly as the game would is taken: unturned pictures in
// their boxes, under containers that move nothing. Anything else in the frame (a text,
// a live particle, a turned picture, a picture inside a picture) fails the site's build
// with one message, rather than the page drawing a frame the game would not.
//
// Each entry: [picture, left, bottom, width, height, opacity], in view units (y up), in
// the order the game draws them.
export function firstFrameOf(runnerOutput) {
  const line = runnerOutput.split('\n').find(l => l.includes('"kind":"dump"'));
  if (!line) throw new Error('the runner printed no dump of the first scene');
  const scenes = JSON.parse(line).scenes;
  if (!Array.isArray(scenes) || scenes.length !== 1) throw new Error('the first frame must hold one scene');
  const scene = scenes[0];
  const draw = [];
  const refuse = (node, why) => {
    throw new Error(`${scene.scene}: ${node.name || node.type} ${why}; the page cannot draw the first frame on its own`);
  };
  const still = node => node.x === 0 && node.y === 0 && node.sx === 1 && node.sy === 1 && node.rot === 0 && node.opacity === 255;
  const walk = node => {
    if (!node.visible) return;
    switch (node.type) {
    case 'scene':
    case 'layer':
    case 'node':
      if (!still(node)) refuse(node, 'moves or fades what it holds');
      for (const child of node.children || []) walk(child);
      return;
    case 'sprite': {
      if (node.rot !== 0 || node.sx <= 0 || node.sy <= 0) refuse(node, 'is turned or mirrored');
      if ((node.children || []).some(c => c.visible)) refuse(node, 'holds other nodes');
      if (node.opacity === 0) return;
      const [x0, y0, x1, y1] = node.box;
      draw.push([node.picture, x0, y0, x1 - x0, y1 - y0, node.opacity / 255]);
      return;
    }
    case 'particles':
      if (node.particles > 0) refuse(node, 'has live particles');
      return;
    case 'label':
      if (node.text) refuse(node, 'shows a text');
      return;
    default:
      refuse(node, `is a ${node.type}`);
    }
  };
  walk(scene.tree);
  if (!draw.length) throw new Error(`${scene.scene}: the first frame draws nothing`);
  return { scene: scene.scene, draw };
}
