# shellcheck shell=bash
# Checks that this machine can build (and, for ./test, test) Verdant.
# On Debian as root the missing packages are installed; anywhere else the
# install command is printed and the check fails. Sourced by ./run and ./test.

readonly VERDANT_MIN_CMAKE=3.25

# One line per package: the Debian package, what shows it is there
# (command:NAME, file:PATH or compiler), and who needs it: build (both
# scripts), test (./test only) or optional (used when present).
readonly VERDANT_PACKAGES=(
  "cmake         command:cmake                     build"
  "g++           compiler                          build"
  "libgtest-dev  file:/usr/include/gtest/gtest.h   test"
  "libgmock-dev  file:/usr/include/gmock/gmock.h   test"
  "ninja-build   command:ninja                     optional"
  "tmux          command:tmux                      test"
  "python3       command:python3                   test"
)

verdant_note() { printf '%s\n' "$*" >&2; }

verdant_package_present() {
  local probe=$1
  case $probe in
    command:*) command -v "${probe#command:}" >/dev/null 2>&1 ;;
    file:*) [[ -e ${probe#file:} ]] ;;
    compiler) command -v g++ >/dev/null 2>&1 || command -v clang++ >/dev/null 2>&1 ;;
    *) return 1 ;;
  esac
}

# Prints the packages that are missing for the purpose (run or test); with
# "required" only those the purpose cannot do without.
verdant_missing_packages() {
  local purpose=$1 which=$2 line package probe need
  for line in "${VERDANT_PACKAGES[@]}"; do
    read -r package probe need <<<"$line"
    [[ $need == test && $purpose != test ]] && continue
    [[ $need == optional && $which == required ]] && continue
    verdant_package_present "$probe" || printf '%s\n' "$package"
  done
}

verdant_can_install() {
  [[ $EUID -eq 0 && -r /etc/debian_version ]] && command -v apt-get >/dev/null 2>&1
}

verdant_install_packages() {
  verdant_note "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null && apt-get install -y -q "$@" >/dev/null
}

verdant_cmake_is_recent() {
  local version
  version=$(cmake --version | sed -n '1s/[^0-9]*\([0-9][0-9.]*\).*/\1/p')
  if [[ $(printf '%s\n' "$VERDANT_MIN_CMAKE" "$version" | sort -V | head -n1) != "$VERDANT_MIN_CMAKE" ]]; then
    verdant_note "Verdant needs cmake $VERDANT_MIN_CMAKE or newer; this machine has $version."
    return 1
  fi
}

# verdant_check_prerequisites run|test
verdant_check_prerequisites() {
  local purpose=$1 missing required
  mapfile -t missing < <(verdant_missing_packages "$purpose" all)
  if ((${#missing[@]})) && verdant_can_install; then
    verdant_install_packages "${missing[@]}" || verdant_note "The install did not finish."
    mapfile -t missing < <(verdant_missing_packages "$purpose" all)
  fi
  mapfile -t required < <(verdant_missing_packages "$purpose" required)
  if ((${#required[@]})); then
    verdant_note "Verdant needs packages this machine does not have. Install them with:"
    verdant_note "  sudo apt-get install -y ${missing[*]}"
    return 1
  fi
  if ((${#missing[@]})); then
    verdant_note "Optional, for faster builds: sudo apt-get install -y ${missing[*]}"
  fi
  verdant_cmake_is_recent
}
