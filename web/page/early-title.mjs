// The title before the game: the page draws the game's first frame itself from the draw
// list the engine printed when the site was built (the runner's `draws`: each picture's
// box in frame units, y down, its opacity and whether it is a wide painting), only
// scaled to the canvas. Until the game runs, a bar says it is coming and a touch does
// nothing.
import { frameFit } from './fit.mjs';

// The fingerprint of the game's last first frame (the game leaves it), and the item
// the game's store keeps its settings in (library_store.js).
export const FIRST_FRAME_ITEM = 'veltrane-first-frame';
const kSettingsItem = 'veltrane-settings';
// Pictures up to this many device pixels are decoded at the size drawn; the title is
// drawn in this many bands of rows, a frame each.
const kPresizedPixels = 1 << 20;
const kTitleBands = 3;

// Drawn for a player whose game last drew the same first frame, and on a first start
// (nothing stored: the state the site's list was made in). Storage that cannot be read
// says nothing: the game draws the title. `storage()`: localStorage (even asking for
// it may throw).
export function drawsEarlyTitle(first, storage) {
  if (!first) return false;
  try {
    const kept = storage().getItem(FIRST_FRAME_ITEM);
    if (kept !== null) return kept === first.fingerprint;
    return storage().getItem(kSettingsItem) === null;
  } catch (e) {
    return false;
  }
}

export function keepFirstFrame(storage, fingerprint) {
  try { storage().setItem(FIRST_FRAME_ITEM, fingerprint); } catch (e) { /* the title is then the game's */ }
}

// Each picture of the list where it lands on a canvas of width x height pixels:
// clipped to the frame, but for a wide painting where there is room beside the frame.
export function titlePlan(first, width, height) {
  const fit = frameFit(width, height, first.frame);
  const clip = [fit.left, fit.top, first.frame[0] * fit.scale, first.frame[1] * fit.scale];
  const items = first.draw.map(d => {
    const [x, y, w, h] = d.box;
    const at = [fit.left + fit.scale * x, fit.top + fit.scale * y, fit.scale * w, fit.scale * h];
    // The small ones at the size they are drawn, so that drawing them is a copy; a large
    // one (the backdrop) at its own: the browser would scale it in one long task.
    const presized = at[2] * at[3] <= kPresizedPixels;
    return { picture: d.picture, key: d.picture + ' ' + w + ' ' + h, box: d.box, at, presized,
             clip: !d.wide || fit.left < 1 ? clip : null, opacity: d.opacity };
  });
  return { fit, items };
}

// The rows of each band: [top, bottom).
export function bandRows(height, bands = kTitleBands) {
  const rows = [];
  for (let band = 0; band < bands; band++) rows.push([Math.floor(height * band / bands), Math.floor(height * (band + 1) / bands)]);
  return rows;
}

// Each picture decoded in a task of its own.
async function decode(plan, blob, files) {
  const bitmaps = new Map();
  for (const item of plan.items) {
    if (bitmaps.has(item.key)) continue;
    const [, , offset, length, type] = files.get(item.picture);
    const bytes = blob.slice(offset, offset + length, type || '');
    bitmaps.set(item.key, await (item.presized
      ? createImageBitmap(bytes, { resizeWidth: Math.max(1, Math.round(item.at[2])), resizeHeight: Math.max(1, Math.round(item.at[3])), resizeQuality: 'low' })
      : createImageBitmap(bytes)));
  }
  return bitmaps;
}

function paintBand(ctx, plan, bitmaps, [y0, y1], width) {
  ctx.save();
  ctx.beginPath();
  ctx.rect(0, y0, width, y1 - y0);
  ctx.clip();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.fillStyle = '#000';
  ctx.fillRect(0, y0, width, y1 - y0);
  for (const item of plan.items) {
    ctx.save();
    if (item.clip) {
      ctx.beginPath();
      ctx.rect(...item.clip);
      ctx.clip();
    }
    ctx.globalAlpha = item.opacity;
    const [x, y] = item.at;
    if (item.presized) {
      ctx.drawImage(bitmaps.get(item.key), x, y);
    } else {
      ctx.setTransform(plan.fit.scale, 0, 0, plan.fit.scale, x, y);
      ctx.drawImage(bitmaps.get(item.key), 0, 0, item.box[2], item.box[3]);
    }
    ctx.restore();
  }
  ctx.restore();
}

// Draws the title a band of rows a frame, under the loading cover until the last: each
// frame that changes the canvas costs a copy of it besides its drawing, and the whole
// drawing in one frame would be a long task. True once it is all drawn; false when
// `overtaken()` (the game drew, or the canvas was re-fitted) first.
export async function drawEarlyTitle(canvas, first, blob, files, overtaken) {
  const [width, height] = [canvas.width, canvas.height];
  const plan = titlePlan(first, width, height);
  const bitmaps = await decode(plan, blob, files);
  const ctx = canvas.getContext('2d', { alpha: false });
  const stale = () => overtaken() || canvas.width !== width || canvas.height !== height;
  for (const rows of bandRows(height)) {
    await new Promise(r => requestAnimationFrame(r));
    if (stale()) return false;
    paintBand(ctx, plan, bitmaps, rows, width);
  }
  await new Promise(r => requestAnimationFrame(r));
  if (overtaken()) return false;
  for (const b of bitmaps.values()) b.close();
  return true;
}
