#!/usr/bin/env bash
# Two short fault runs of the many-hosts rig, where it can start: a client
# process killed (kill -9) twice during the load, and a resource manager
# killed and started again; the checker judges each (nothing acknowledged
# lost, no orphan, no duplicate, no call hung). Where the rig cannot start
# (no root) it says it is skipped, and so is this test.
#   faults_test.sh BUILD_FOLDER
set -uo pipefail
script=$(dirname "$0")/../../scripts/many-hosts.sh
export VLO_HOSTS_BUILD=$1 VLO_HOSTS_DIR=/tmp/vlo-faults-test-$$ VLO_HOSTS_RESULTS=$1/many-hosts-faults
export VLO_HOSTS_FAULT_SECONDS=8 VLO_HOSTS_FAULT_LOAD="4 2" VLO_HOSTS_DEADLINE=60
trap '[ -e "$VLO_HOSTS_DIR/secrets" ] && "$script" down >/dev/null' EXIT
"$script" faults kill-client restart-manager
