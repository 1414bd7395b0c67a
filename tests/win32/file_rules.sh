#!/bin/bash
# Runs the file rules test under Wine in a folder of its own, with the host's
# folder and file links the test walks through (Wine cannot make junctions;
# host links stand in for them).
# Usage: file_rules.sh TEST_EXE WORK_FOLDER
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_exe=$1 folder=$2/file-rules
rm -rf "$folder" && mkdir -p "$folder/elsewhere" "$folder/links" && cd "$folder/links"
printf 'private' > ../elsewhere/secret.txt
ln -s "$folder/elsewhere" jdir
ln -s "$folder/elsewhere/secret.txt" flink
exec "$here/wine-run.sh" "$test_exe"
