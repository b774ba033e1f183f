#!/usr/bin/env bash
# The many-hosts rig once, where it can start: up, a short load from the
# client hosts with its check, down. Where it cannot (no root) the rig says
# it is skipped, and so is this test.
#   rig_test.sh BUILD_FOLDER
set -uo pipefail
script=$(dirname "$0")/../../scripts/many-hosts.sh
export VLO_HOSTS_BUILD=$1 VLO_HOSTS_DIR=/tmp/vlo-rig-test-$$
up=$("$script" up 2>&1)
rc=$?
echo "$up"
[ $rc -eq 0 ] || exit $rc
case $up in *skipped:*) exit 0 ;; esac
trap '"$script" down' EXIT
"$script" run 5 4 1
