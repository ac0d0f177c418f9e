// A tap the game cannot take yet (on the title the page drew before the game came, or
// under the bar while a scene waits for its pack) is kept, and given to the game once it
// takes taps, if it still lands on the picture it was aimed at: a player who tapped Play
// at once need not tap again, and a tap aimed at a screen that has gone reaches nothing.
import { frameFit } from './fit.mjs';

// How far a finger may move, in CSS pixels, and still tap.
const kTapSlop = 16;

// A point of the page (CSS pixels) in frame units, and back, for a canvas whose box on
// the page is `rect` and whose backing store is `backing` ({width, height}).
export function toFrame(rect, backing, frame, [x, y]) {
  const fit = frameFit(backing.width, backing.height, frame);
  const px = (x - rect.left) * backing.width / Math.max(1, rect.width);
  const py = (y - rect.top) * backing.height / Math.max(1, rect.height);
  return [(px - fit.left) / fit.scale, (py - fit.top) / fit.scale];
}

export function toPage(rect, backing, frame, [fx, fy]) {
  const fit = frameFit(backing.width, backing.height, frame);
  return [rect.left + (fit.left + fx * fit.scale) * rect.width / Math.max(1, backing.width),
          rect.top + (fit.top + fy * fit.scale) * rect.height / Math.max(1, backing.height)];
}

// The topmost picture of a draw list (boxes [x, y, w, h] in frame units) that holds the
// point, "" for none: the engine's rule (FrameDrawList::pictureAt) on the page's title.
export function pictureIn(draw, [x, y]) {
  for (let i = draw.length - 1; i >= 0; i--) {
    const [bx, by, bw, bh] = draw[i].box;
    if (x >= bx && x <= bx + bw && y >= by && y <= by + bh) return draw[i].picture;
  }
  return '';
}

// `game`: waits() (a tap now would be lost: keep it), takesTap() (a tap now reaches it;
// neither during a fade, when a tap does nothing), drawn() (its first frame is shown),
// pictureAt([x, y]); `title`: the
// draw list the page drew; `place`: {toFrame(point), toPage(point)} on the canvas as it
// is now; `deliver(point)` gives the game a tap at that point of the page.
export function makeTapKeeper({ game, title, place, deliver }) {
  let down = null, kept = null;
  return {
    // A press the game cannot take: the start of a tap to keep.
    down(pointerId, point) {
      down = game.waits() ? { pointerId, point } : null;
      return !!down;
    },
    up(pointerId, point) {
      if (!down || down.pointerId !== pointerId) return;
      const from = down.point;
      down = null;
      if (Math.hypot(point[0] - from[0], point[1] - from[1]) > kTapSlop) return;
      const at = place.toFrame(from);
      // The last tap is the one the player meant.
      kept = { at, picture: game.drawn() ? game.pictureAt(at) : pictureIn(title || [], at) };
    },
    // Called each frame: the kept tap goes to the game once it takes taps.
    offer() {
      if (!kept || !game.takesTap()) return false;
      const { at, picture } = kept;
      kept = null;
      if (game.pictureAt(at) !== picture) return false;
      deliver(place.toPage(at));
      return true;
    },
    holding: () => !!kept,
  };
}
