// Chromium (DevTools protocol) and Firefox ESR (WebDriver BiDi) through puppeteer-core,
// each Debian's own build: nothing downloads a browser.
import puppeteer from 'puppeteer-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const chromiumArgs = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--autoplay-policy=user-gesture-required', '--no-sandbox'];

// Firefox takes touch only through its test preferences (a touch screen and a coarse
// pointer); its real autoplay rule (no sound before a gesture) is set as a release has it.
function firefoxPrefs(size) {
  const prefs = { 'media.autoplay.default': 1, 'media.autoplay.blocking_policy': 0 };
  if (size.touch) {
    Object.assign(prefs, { 'dom.maxtouchpoints.testing.value': 5, 'dom.w3c_touch_events.enabled': 1,
      'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 });
  }
  return prefs;
}

export function launcher(engine) {
  return async function launch(size) {
    const profile = mkdtempSync(join(tmpdir(), `veltrane-${engine}-`));
    const browser = engine === 'firefox'
      ? await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
                                 userDataDir: profile, extraPrefsFirefox: firefoxPrefs(size) })
      : await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
                                 args: chromiumArgs, ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'] });
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale,
                             hasTouch: engine === 'chromium' && size.touch, isMobile: engine === 'chromium' && size.touch });
    const version = (await browser.version()).replace(/^HeadlessChrome\//, 'chromium/');
    return {
      engine,
      version,
      touch: !!size.touch,
      async open(url) { await page.goto(url, { waitUntil: 'load' }); },
      async reload() { await page.reload({ waitUntil: 'load' }); },
      async eval(expression) {
        const text = await page.evaluate(`(async () => JSON.stringify(await (${expression})))()`);
        return text === undefined ? undefined : JSON.parse(text);
      },
      click: (x, y) => page.mouse.click(x, y),
      tap: (x, y) => page.touchscreen.tap(x, y),
      key: name => page.keyboard.press(name),
      screenshot: path => page.screenshot({ path }),
      async close() {
        await browser.close();
        rmSync(profile, { recursive: true, force: true });
      },
    };
  };
}
