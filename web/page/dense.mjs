// Which packs this screen fetches. A screen where a unit of the frame covers more than
// `denseFrom` device pixels (the engine's threshold, in the site's view) draws the
// dense rasters, so only there are their packs fetched; it is judged as held
// sideways, so that turning the phone needs nothing new.
export function isDenseScreen(deviceRatio, width, height, view) {
  const longSide = Math.max(width, height), shortSide = Math.min(width, height);
  return (deviceRatio || 1) * Math.min(longSide / view.frame[0], shortSide / view.frame[1]) > view.denseFrom;
}

// Elsewhere a dense pack counts as in from the start.
export const wantedOn = dense => pack => dense || !pack.dense;
