# Sourced by the benchmarks' run.sh: builds one benchmark program.
#   bench_build <target> <components> [build folder] [further targets...]
# Without a folder the benchmark gets a build of its own, build-bench-<target> at the checkout's
# root, configured with the benchmarks on and only the components named (;-separated). A folder
# given is only built, not configured: it must already hold the target. Further targets (programs the
# benchmark runs) are built beside it. Prints the program's path.
bench_build() {
  local target=$1 components=$2 build=${3:-}
  shift $(($# < 3 ? $# : 3))
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if [[ -z $build ]]; then
    build=$root/build-bench-$target
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVYX_BENCH=ON \
      -DQVYX_COMPONENTS="$components" >/dev/null || return
  fi
  # the caller runs this in a command substitution, where a failure does not end the script by itself
  cmake --build "$build" --target "$target" "$@" -j4 >/dev/null || return
  echo "$build/bin/$target"
}

# Makes the benchmark's work folder, removed when the script ends, and keeps the programs' settings
# and temporary files inside it; they run on the offscreen platform. Sets `work`.
#   bench_work_folder <name>
bench_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data TEMP=$work/temp TMPDIR=$work/temp
  mkdir -p "$work/temp"
  export QT_QPA_PLATFORM=offscreen
}
