// The background packs in the player's order, a few in flight at once: each response
// waits a while before its first byte, and with one request at a time the link would
// stand idle for every such wait. Two or three at once keep it busy and still bring
// the packs about in order.

// Runs `load(item)` for each item in order, at most `width` at once; `load` answers a
// promise that never fails (a pack that could not load is left for the scene that needs
// it). Before each start a lane waits for `turn()` (a promise, or nothing to wait for):
// while a scene waits for its packs, nothing new shares the link with them. Settles once
// all are in.
export function loadInOrder(items, load, width, turn = () => null) {
  let next = 0;
  const lane = async () => {
    while (next < items.length) {
      await turn();
      if (next >= items.length) break;
      await load(items[next++]);
    }
  };
  return Promise.all(Array.from({ length: Math.max(1, Math.min(width, items.length)) }, lane)).then(() => {});
}
