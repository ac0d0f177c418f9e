import puppeteer from 'puppeteer-core';
const [engine, mode] = process.argv.slice(2);
const browser = engine === 'firefox' ? await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
  extraPrefsFirefox: { 'media.autoplay.default': 1, 'media.autoplay.blocking_policy': 0 } })
  : await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--disable-gpu', '--no-sandbox', '--autoplay-policy=user-gesture-required'], ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'] });
const page = (await browser.pages())[0];
await page.goto('data:text/html,<body style="height:500px">x</body>');
if (engine === 'chromium' && process.argv[4]) { const c = await page.createCDPSession(); await c.send('Emulation.setCPUThrottlingRate', { rate: 4 }); }
await page.evaluate((mode) => {
  window.log = [];
  const t = (m) => log.push([m, Math.round(performance.now())]);
  const make = () => { const a = performance.now(); window.ctx = new AudioContext(); t('made ' + ctx.state + ' in ' + (performance.now() - a).toFixed(1)); ctx.onstatechange = () => t('state ' + ctx.state); };
  if (mode !== 'late') { make(); if (mode === 'suspend') ctx.suspend().then(() => t('suspended')); }
  for (const type of ['mousedown', 'click']) addEventListener(type, e => {
    t(type);
    if (!window.ctx) make();
    ctx.resume().then(() => t('resumed ' + ctx.state));
  }, true);
}, mode);
await new Promise(r => setTimeout(r, 2000));
await page.mouse.click(100, 100);
await new Promise(r => setTimeout(r, 3000));
console.log(engine, mode, JSON.stringify(await page.evaluate(() => log)));
await browser.close();
