// The page's canvas and the game's frame on it. The canvas covers the whole page, its
// backing store in device pixels so that the game stays sharp; the game fits its frame
// into it (the engine's WindowFit) and paints the sides.

// A backing store past this many pixels (a page zoomed far in) is more than a browser
// draws: it would stay black. Past it, the page is scaled up instead.
const kMaxBacking = [4096, 3072];

// The canvas's size on the page (CSS pixels) and its backing store's (device pixels).
export function backingSize(pageWidth, pageHeight, deviceRatio) {
  const width = Math.max(1, pageWidth), height = Math.max(1, pageHeight);
  const ratio = Math.min(deviceRatio || 1, kMaxBacking[0] / width, kMaxBacking[1] / height);
  return { cssWidth: width, cssHeight: height,
           width: Math.max(1, Math.round(width * ratio)), height: Math.max(1, Math.round(height * ratio)) };
}

export function fitCanvas(canvas) {
  const size = backingSize(window.innerWidth, window.innerHeight, window.devicePixelRatio);
  canvas.style.width = size.cssWidth + 'px';
  canvas.style.height = size.cssHeight + 'px';
  canvas.style.left = '0px';
  canvas.style.top = '0px';
  if (canvas.width !== size.width || canvas.height !== size.height) {
    canvas.width = size.width;
    canvas.height = size.height;
  }
}

// The frame of `frame` units in a canvas of width x height pixels: as large as it fits,
// centred, its corner on whole pixels so that its edges stay sharp.
export function frameFit(width, height, frame) {
  const scale = Math.min(width / frame[0], height / frame[1]);
  return { scale, left: Math.floor((width - frame[0] * scale) / 2), top: Math.floor((height - frame[1] * scale) / 2) };
}
