#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tests that run pelk-cli as another user pass when the build lies in a folder that only
# its owner may enter (a clone in /root, or in a mktemp -d folder, run by root).
#   private_folder_test.sh CLI_TEST PELK_CLI
# Exits 77 (skipped) unless run as root: only root's tests change user.
set -euo pipefail

cli_test=$1 pelk_cli=$2
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: only a run as root changes user"
    exit 77
fi
private=$(mktemp -d "${TMPDIR:-/tmp}/pelk-private.XXXXXX")
trap 'rm -rf "$private"' EXIT
chmod 0700 "$private"
mkdir -m 0700 "$private/clone"
cp "$pelk_cli" "$private/clone/pelk-cli"
PELK_CLI=$private/clone/pelk-cli "$cli_test" --gtest_filter='SvgFile.*' --gtest_brief=1
