#!/bin/sh
# The compiler launcher of every object: runs the compile line it is given
# (ccache first when the machine has it) and keeps what the compiler said in
# <object>.warnings beside the object, removed when it said nothing. Warnings
# stay warnings, so a newer compiler's new ones never stop the run command;
# the test command fails on any object's kept warnings, also those of objects
# that an earlier build compiled and it does not compile again. ccache replays
# a cached compile's output, so a hit keeps its warnings too.
object=
previous=
for arg in "$@"; do
    [ "$previous" = -o ] && object=$arg
    previous=$arg
done
[ -n "$object" ] || exec "$@"
said="$object.warnings"
"$@" 2>"$said.part"
status=$?
cat "$said.part" >&2
if [ -s "$said.part" ]; then
    mv -f "$said.part" "$said"
else
    rm -f "$said.part" "$said"
fi
exit $status
