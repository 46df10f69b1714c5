#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-dejavu-core
  libstb-dev
  libvorbis-dev libogg-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libasound2-dev
  # A desktop's sound set-up: the sound server and ALSA's plugins that route to it; the mixer's
  # tests run against a private server.
  pulseaudio pulseaudio-utils libasound2-plugins
  libgtk-3-dev
  xvfb xfonts-base libx11-dev libxtst-dev
  clang libclang-rt-dev clang-format git
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
