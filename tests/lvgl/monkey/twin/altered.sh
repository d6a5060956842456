#!/bin/sh
# A host for script.js that logs its first op's end wrongly, as a fault of the module would: the twin fuzzer
# must report it even where LVGL goes wrong in a later op.
"$KELV_BUILD_DIR/bin/kelv-host" "$@" || exit
sed -i '0,/^= |/s/^= |/= (gone) |/' "$3"
