// The page's status line: its own messages (a share, a new version, a failure), never
// the game's log. A message shows for a while; one that must stay is kept.
const kShownMs = 6000;

export function makeStatusLine(element, timers = window) {
  let timer = 0;
  const show = text => {
    element.textContent = text;
    element.classList.add('shown');
    timers.clearTimeout(timer);
    timer = timers.setTimeout(() => element.classList.remove('shown'), kShownMs);
  };
  const keep = text => {
    show(text);
    timers.clearTimeout(timer);
  };
  return { show, keep, text: () => element.textContent };
}
