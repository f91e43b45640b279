# shellcheck shell=bash
# Configures and builds Verdant's default preset. Sourced by ./run and ./test
# after scripts/prerequisites.sh; VERDANT_REPO must name the repository root.

readonly VERDANT_BUILD_DIR="$VERDANT_REPO/build/default"
# ./run's own build: the program alone, optimised, without the tests and
# what they need (GoogleTest, tmux).
readonly VERDANT_RUN_BUILD_DIR="$VERDANT_REPO/build/run"
# shellcheck disable=SC2034 # used by ./run
readonly VERDANT_RUN_BINARY="$VERDANT_RUN_BUILD_DIR/src/app/verdant"

# A fresh build folder gets Ninja when it is there; an existing one keeps the
# generator it was made with (cmake ignores the variable then).
if command -v ninja >/dev/null 2>&1; then
  export CMAKE_GENERATOR=Ninja
fi

# Runs a command with its output held back, and shows the output only if the
# command fails.
verdant_quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  ((status == 0)) || cat "$log" >&2
  rm -f "$log"
  return "$status"
}

verdant_configure_default() {
  (cd "$VERDANT_REPO" && cmake --preset default)
}

verdant_configure_run() {
  cmake -S "$VERDANT_REPO" -B "$VERDANT_RUN_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVERDANT_TESTS=OFF
}

verdant_build_run() {
  cmake --build "$VERDANT_RUN_BUILD_DIR" --parallel "$(nproc)" --target verdant
}

# verdant_build_default [TARGET...]: everything, or just the targets named.
verdant_build_default() {
  local targets=()
  if (($#)); then targets=(--target "$@"); fi
  (cd "$VERDANT_REPO" && cmake --build --preset default -j "$(nproc)" "${targets[@]}")
}
