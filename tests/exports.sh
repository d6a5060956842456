#!/bin/sh
# usage: exports.sh NM LIBRARY PATTERN...
# Fails unless each name that LIBRARY exports matches a pattern, and each pattern matches a name.
set -eu
nm=$1 library=$2
shift 2

# Global entries only: a local one in the dynamic table is no export. Less what the linker and the sanitizers add.
defined() { "$nm" --dynamic --defined-only --extern-only "$@" "$library"; }
names=$(defined --format=just-symbols | grep -v '^_')
status=0
for pattern; do
    echo "$names" | grep -Eqx "$pattern" || { echo "not exported: $pattern" && status=1; }
done
echo "$names" | grep -Evx "$(printf '%s\n' "$@")" | sed 's/^/exported by mistake: /' | grep . && status=1
defined | grep ' _Z' && status=1
exit $status
