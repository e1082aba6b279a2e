#!/bin/sh
# Checks one source against .clang-format for the full build's format check
# (cmake/checkformat.cmake): keeps what clang-format said in <stamp>.unformatted
# when the file does not match, removes it when it does, and touches <stamp>
# either way, so each file is checked again only when it (or .clang-format)
# changed. It never fails: the check names every file that does not match at
# once, where a failing step would stop at the first.
# formatfile.sh <clang-format> <source> <stamp>
format=$1 source=$2 stamp=$3
mkdir -p "$(dirname "$stamp")"
if "$format" --dry-run -Werror "$source" >"$stamp.part" 2>&1; then
    rm -f "$stamp.part" "$stamp.unformatted"
else
    mv -f "$stamp.part" "$stamp.unformatted"
fi
touch "$stamp"
