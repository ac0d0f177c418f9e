#!/usr/bin/env bash
# The browser tests: installs the pinned Playwright from the npm registry (never a
# browser: Debian's /usr/bin/chromium is used) and runs every test file headless against
# the built site (scripts/web.sh --build-only first). Extra arguments go to Playwright.
set -euo pipefail
cd "$(dirname "$0")"
[ -f ../../build-web/site/index.html ] || { echo "tests/web/run.sh: build the site first (scripts/web.sh --build-only)" >&2; exit 2; }
# Installed again only when the lock file changed.
if [ ! -d node_modules/@playwright/test ] || ! cmp -s package-lock.json node_modules/.veltrane-lock.json; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.veltrane-lock.json
fi
exec npx playwright test "$@"
