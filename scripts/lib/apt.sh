# shellcheck shell=bash
# Installs the Debian packages a script needs, and only those that are
# missing, so that every command of the tree works on a fresh Debian 12
# machine and runs no apt-get at all on one that has everything. Sourced by
# scripts/install-deps, scripts/package, scripts/windows and
# tools/windows-toolchain/screenshots.
#
#   install_missing PKG...   installs the packages dpkg does not list as
#                            installed (apt-get update first, once); does
#                            nothing when there are none. Only root may
#                            install: anyone else is told what is missing and
#                            the script stops (exit 1).
#   missing_packages PKG...  prints those of PKG... that are not installed,
#                            one a line
#   apt_update               apt-get update, once per run of the script
#   apt_need_root WHAT       stops the script unless it runs as root, saying
#                            that WHAT needs root
#
# apt-get never asks: DEBIAN_FRONTEND=noninteractive.

# "install ok installed" is the one status of a usable package; a removed
# one keeps its configuration files and a status of its own.
missing_packages() {
  local p
  for p in "$@"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || printf '%s\n' "$p"
  done
}

apt_need_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  echo "${0##*/}: $1, and only root can install packages (run it as root)" >&2
  exit 1
}

apt_updated=
apt_update() {
  [ -z "$apt_updated" ] || return 0
  apt_need_root "apt-get update is needed"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  apt_updated=1
}

install_missing() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -gt 0 ] || return 0
  apt_need_root "missing: ${missing[*]}"
  echo "${0##*/}: installing ${missing[*]}" >&2
  apt_update
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
