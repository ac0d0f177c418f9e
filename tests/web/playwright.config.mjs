// Browser tests of the web build on Debian's Chromium (never a downloaded browser),
// headless, against the built site served on 127.0.0.1: a desktop window and a
// phone held sideways, with touch.
import { defineConfig, devices } from '@playwright/test';

const port = Number(process.env.VELTRANE_WEB_PORT || 8391);

export default defineConfig({
  testDir: '.',
  testMatch: '*.test.mjs',
  timeout: 120_000,
  workers: 2,
  reporter: [['list']],
  use: {
    baseURL: `http://127.0.0.1:${port}/`,
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      // Playwright lets pages play sound without a gesture; a real browser does not.
      ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
      // Audio as on a real browser: nothing plays before the first gesture.
      args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
             '--disable-sync', '--autoplay-policy=user-gesture-required'],
    },
  },
  projects: [
    { name: 'desktop', use: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1, hasTouch: false } },
    { name: 'phone', use: { ...devices['Pixel 7 landscape'], browserName: 'chromium' } },
  ],
  webServer: {
    command: 'node server.mjs',
    url: `http://127.0.0.1:${port}/index.html`,
    reuseExistingServer: false,
    env: { VELTRANE_WEB_PORT: String(port) },
  },
});
