#!/bin/sh
# usage: exports.sh NM LIBRARY PATTERN...
# Fails unless each name that LIBRARY exports matches a pattern, and each pattern matches a name.
set -eu
nm=$1 library=$2
shift 2

# Less what the linker and the sanitizers add.
names=$("$nm" --dynamic --defined-only --format=just-symbols "$library" | grep -v '^_')
status=0
for pattern; do
    echo "$names" | grep -Eqx "$pattern" || { echo "not exported: $pattern" && status=1; }
done
echo "$names" | grep -Evx "$(printf '%s\n' "$@")" | sed 's/^/exported by mistake: /' | grep . && status=1
"$nm" --dynamic --defined-only "$library" | grep ' _Z' && status=1
exit $status
