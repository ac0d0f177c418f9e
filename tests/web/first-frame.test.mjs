// The title the page draws before the game comes is read from the native runner's output:
// the engine's draw list of the first frame (`draws`), taken as it stands, and the scene
// tree (`dump`), whose nodes the page could not draw as the game does are refused rather
// than drawn wrongly.
import { test, expect } from '@playwright/test';
import { firstFrameOf } from '../../web/first-frame.mjs';

const node = (type, fields = {}, children = []) => ({
  name: fields.name || type, type, x: 0, y: 0, sx: 1, sy: 1, rot: 0, opacity: 255, visible: true, box: [0, 0, 0, 0],
  ...fields, children,
});
const sprite = (name, box, fields = {}) => node('sprite', { name, picture: name + '.png', box, ...fields });
const picture = (name, box, fields = {}) => ({ kind: 'picture', picture: name, source: [0, 0, box[2], box[3]], box, opacity: 1, wide: false, ...fields });
const output = (tree, draw = [picture('Bg.png', [0, 0, 1024, 768])]) => ['{"t":0,"kind":"log","text":"start"}',
  JSON.stringify({ t: 0, kind: 'dump', scenes: [{ scene: 'MainScreen', tree }] }),
  JSON.stringify({ t: 0, kind: 'draws', denseFrom: 1.25, fingerprint: '0123456789abcdef', frame: [1024, 768], draw })].join('\n');
const scene = (...children) => node('scene', {}, [node('layer', {}, children)]);

test.beforeEach(({}, info) => test.skip(info.project.name !== 'desktop', 'no page needed'));

test('the first frame: the engine\'s draw list in its order, faded pictures at their opacity, with the view and fingerprint', () => {
  const draw = [
    picture('wide/Bg.png', [-384, 0, 1792, 768], { wide: true }),
    picture('Half.png', [10, 698, 50, 30], { opacity: 0.2 }),
    picture('Inner.png', [5, 743, 10, 20]),
  ];
  const frame = firstFrameOf(output(scene(
    sprite('Bg', [0, 0, 1024, 768]),
    sprite('Hidden', [0, 0, 10, 10], { visible: false, rot: 30 }),
    sprite('Half', [10, 20, 60, 50], { opacity: 51 }),
    node('particles', { particles: 0 }),
    node('label', { text: '' }),
    node('node', {}, [sprite('Inner', [5, 5, 15, 25])])), draw));
  expect(frame).toEqual({ scene: 'MainScreen', view: { frame: [1024, 768], denseFrom: 1.25 }, fingerprint: '0123456789abcdef',
    draw: draw.map(({ kind, ...rest }) => rest) });
});

test('the first frame refuses what the page would draw otherwise than the game', () => {
  const refused = [
    [output(scene(sprite('Turned', [0, 0, 10, 10], { rot: 30 }))), /Turned is turned/],
    [output(scene(sprite('Mirrored', [0, 0, 10, 10], { sx: -1 }))), /Mirrored is turned or mirrored/],
    [output(scene(node('label', { name: 'Title', text: 'CRIME' }))), /Title shows a text/],
    [output(scene(node('particles', { name: 'Fog', particles: 3 }))), /Fog has live particles/],
    [output(node('scene', {}, [node('layer', { name: 'Moved', x: 4 }, [sprite('Bg', [0, 0, 10, 10])])])), /Moved moves or fades/],
    // A faded container: the page would draw its pictures at full opacity.
    [output(node('scene', {}, [node('layer', { name: 'Faded', opacity: 128 }, [sprite('Bg', [0, 0, 10, 10])])])), /Faded moves or fades/],
    [output(scene(node('node', { name: 'Dim', opacity: 254 }, [sprite('Bg', [0, 0, 10, 10])]))), /Dim moves or fades/],
    [output(scene(sprite('Parent', [0, 0, 10, 10], {}), node('button', { name: 'Go' }))), /Go is a button/],
    [output(scene(node('sprite', { name: 'Holder', picture: 'a.png', box: [0, 0, 1, 1] }, [sprite('Child', [0, 0, 1, 1])]))), /Holder holds other nodes/],
    // What the engine's list holds beyond pictures, whatever the tree says.
    [output(scene(), [picture('Bg.png', [0, 0, 1024, 768]), { kind: 'text', text: 'CRIME' }]), /draws a text/],
    [output(scene(), [{ kind: 'turned', picture: 'Bg.png' }]), /draws a turned/],
    [output(scene(), [{ kind: 'particles', particles: 4 }]), /draws a particles/],
    [output(scene(), [picture('Bg.png', [0, 0, 1024, 768]), { kind: 'fill', alpha: 128 }]), /draws a fill/],
    [output(scene(), []), /draws nothing/],
  ];
  for (const [text, why] of refused) expect(() => firstFrameOf(text), String(why)).toThrow(why);
  expect(() => firstFrameOf('{"t":0,"kind":"log","text":"no dump"}')).toThrow(/no dump/);
  expect(() => firstFrameOf(output(scene()).split('\n').slice(0, 2).join('\n'))).toThrow(/no draws/);
});
