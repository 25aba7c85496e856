#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The web page's tests: builds the page (scripts/web.sh --build), installs the test tools
# from tests/web/package-lock.json, checks the page's scripts with ESLint (the rules in
# web/eslint.config.mjs), then runs the harness against pelk-cli --batch, the
# module's tangent against pelk-cli's, the page's C++ built for the host under the
# sanitizers against the module, and the page in headless Chromium, from file://
# and served over http as an installable app that keeps working offline. pelk-cli comes from
# build/dev (PELK_CLI names another).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --build >/dev/null
if [ ! -d tests/web/node_modules ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
(cd web && ../tests/web/node_modules/.bin/eslint --max-warnings 0 pelk.js pelk-load.js sw.js batch.mjs)
node --test --test-concurrency=1 tests/web/harness_test.mjs tests/web/tangent_test.mjs \
    tests/web/native_test.mjs tests/web/page_test.mjs tests/web/app_test.mjs
