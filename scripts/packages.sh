# Debian packages the build and the tests need; sourced by scripts/test and scripts/demo.
ENGINE_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-dev lld libgtest-dev libbenchmark-dev
  libegl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  libenet-dev libinih-dev python3 strace
  libsdl2-dev xvfb
)

install_missing_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}
