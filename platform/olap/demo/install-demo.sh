#!/usr/bin/env bash
# Installs the demo OLAP databases into an OLAP repository, for a server named after this computer:
#   install-demo.sh <OLAP repository root>
# Prints the server's name. A database document that is already installed is kept as it is, with
# the processing done on it; delete it first to start afresh. A document installed anew starts
# with its own processing states: those another document of its name left beside it are removed.
set -euo pipefail
root=${1:?usage: install-demo.sh <OLAP repository root>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
server=$(uname -n)
mkdir -p "$root/$server"
for document in "$here"/*.json; do
  target="$root/$server/$(basename "$document")"
  if [[ ! -e $target ]]; then
    rm -f "$target.states"
    cp "$document" "$target.new"
    mv "$target.new" "$target"
  fi
done
echo "$server"
