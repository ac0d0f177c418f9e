// The title the page draws before the game comes is read from the native runner's dump:
// what it takes, in the game's order, and what it refuses rather than draw wrongly.
import { test, expect } from '@playwright/test';
import { firstFrameOf } from '../../web/first-frame.mjs';

const node = (type, fields = {}, children = []) => ({
  name: fields.name || type, type, x: 0, y: 0, sx: 1, sy: 1, rot: 0, opacity: 255, visible: true, box: [0, 0, 0, 0],
  ...fields, children,
});
const sprite = (name, box, fields = {}) => node('sprite', { name, picture: name + '.png', box, ...fields });
const output = tree => ['{"t":0,"kind":"log","text":"start"}',
  JSON.stringify({ t: 0, kind: 'dump', scenes: [{ scene: 'MainScreen', tree }] })].join('\n');
const scene = (...children) => node('scene', {}, [node('layer', {}, children)]);

test('the first frame: the pictures in the order drawn, faded ones at their opacity, hidden ones left out', ({}, info) => {
  test.skip(info.project.name !== 'desktop', 'no page needed');
  const frame = firstFrameOf(output(scene(
    sprite('Bg', [0, 0, 1024, 768]),
    sprite('Hidden', [0, 0, 10, 10], { visible: false }),
    sprite('Clear', [0, 0, 10, 10], { opacity: 0 }),
    sprite('Half', [10, 20, 60, 50], { opacity: 51 }),
    node('particles', { particles: 0 }),
    node('label', { text: '' }),
    node('node', {}, [sprite('Inner', [5, 5, 15, 25])]))));
  expect(frame).toEqual({ scene: 'MainScreen', draw: [
    ['Bg.png', 0, 0, 1024, 768, 1], ['Half.png', 10, 20, 50, 30, 0.2], ['Inner.png', 5, 5, 10, 20, 1]] });
});

test('the first frame refuses what the page would draw otherwise than the game', ({}, info) => {
  test.skip(info.project.name !== 'desktop', 'no page needed');
  const refused = [
    [scene(sprite('Turned', [0, 0, 10, 10], { rot: 30 })), /Turned is turned/],
    [scene(sprite('Mirrored', [0, 0, 10, 10], { sx: -1 })), /Mirrored is turned or mirrored/],
    [scene(node('label', { name: 'Title', text: 'CRIME' })), /Title shows a text/],
    [scene(node('particles', { name: 'Fog', particles: 3 })), /Fog has live particles/],
    [node('scene', {}, [node('layer', { name: 'Moved', x: 4 }, [sprite('Bg', [0, 0, 10, 10])])]), /Moved moves or fades/],
    [scene(sprite('Parent', [0, 0, 10, 10], {}), node('button', { name: 'Go' })), /Go is a button/],
    [scene(node('sprite', { name: 'Holder', picture: 'a.png', box: [0, 0, 1, 1] }, [sprite('Child', [0, 0, 1, 1])])), /Holder holds other nodes/],
    [scene(), /draws nothing/],
  ];
  for (const [tree, why] of refused) expect(() => firstFrameOf(output(tree)), String(why)).toThrow(why);
  expect(() => firstFrameOf('{"t":0,"kind":"log","text":"no dump"}')).toThrow(/no dump/);
});
