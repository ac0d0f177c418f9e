import { test, expect } from '@playwright/test';
import { openGame, dump } from './helpers.mjs';
test('smoke', async ({ page }) => {
  page.on('console', m => console.log('console:', m.text()));
  await openGame(page);
  const d = await dump(page);
  console.log(JSON.stringify(d.view), d.scenes[0].scene);
  await page.screenshot({ path: '/tmp/web-smoke-' + test.info().project.name + '.png' });
});
