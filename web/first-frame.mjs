// The first scene's first frame, which the page draws before the game has arrived, read
// from the native runner's output on a fresh start: its `dump` (the scene tree) and its
// `draws` (the frame's draw list, in frame units, as the engine draws it). The page draws
// the list, only scaled to its canvas.
//
// Only a frame the page can draw exactly as the game does is taken: unturned pictures in
// their boxes, under containers that move and fade nothing. Anything else (a text, a
// live particle, a turned picture, a picture holding others, a faded container) fails
// the site's build with one message, rather than the page drawing a frame the game
// would not.
//
// Returns {scene, view: {frame, denseFrom}, fingerprint, draw}: each entry of draw
// {picture, source, box, opacity, wide} in the game's order.
export function firstFrameOf(runnerOutput) {
  const dump = runnerLine(runnerOutput, 'dump');
  const scenes = dump.scenes;
  if (!Array.isArray(scenes) || scenes.length !== 1) throw new Error('the first frame must hold one scene');
  const scene = scenes[0];
  refuseUndrawable(scene);
  const draws = runnerLine(runnerOutput, 'draws');
  const draw = [];
  for (const entry of draws.draw) {
    if (entry.kind !== 'picture') throw new Error(`${scene.scene}: the frame draws a ${entry.kind}; the page cannot draw the first frame on its own`);
    const { picture, source, box, opacity, wide } = entry;
    draw.push({ picture, source, box, opacity, wide });
  }
  if (!draw.length) throw new Error(`${scene.scene}: the first frame draws nothing`);
  return { scene: scene.scene, view: { frame: draws.frame, denseFrom: draws.denseFrom }, fingerprint: draws.fingerprint, draw };
}

function runnerLine(output, kind) {
  const line = output.split('\n').find(l => l.includes(`"kind":"${kind}"`));
  if (!line) throw new Error(`the runner printed no ${kind} of the first scene`);
  return JSON.parse(line);
}

// The tree's nodes the page could not draw as the game does, named.
function refuseUndrawable(scene) {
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
    case 'sprite':
      if (node.rot !== 0 || node.sx <= 0 || node.sy <= 0) refuse(node, 'is turned or mirrored');
      if ((node.children || []).some(c => c.visible)) refuse(node, 'holds other nodes');
      return;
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
}
