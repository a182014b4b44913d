#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that this machine lacks.
# Usage: tools/setup.sh [GROUP...]   (groups of the list; default: build tests)
#
# As root it runs apt-get; otherwise sudo apt-get, after saying so. Without root
# and without sudo it prints the apt-get line to run and exits 2. It writes
# nothing into the project's folder.
# Exit status: 0 all there, 1 apt-get failed, 2 nothing installed (no root, no
# sudo, no apt-get, or an unknown group).
set -euo pipefail
list="$(cd "$(dirname "$0")" && pwd)/packages.txt"
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build tests)

# The packages of the groups asked for, each as "PACKAGE [COMMAND]".
wanted=()
for group in "${groups[@]}"; do
  found=no
  current=
  while IFS= read -r line || [ -n "$line" ]; do
    read -r -a words <<<"${line%%#*}"
    [ ${#words[@]} -gt 0 ] || continue
    case ${words[0]} in
      \[*\]) current=${words[0]#[}; current=${current%]}; continue ;;
    esac
    if [ "$current" = "$group" ]; then
      found=yes
      wanted+=("${words[*]}")
    fi
  done <"$list"
  if [ $found = no ]; then
    echo "setup: no group \"$group\" in $list" >&2
    exit 2
  fi
done

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing=()
for entry in "${wanted[@]}"; do
  read -r package command <<<"$entry"
  if [ -n "${command:-}" ] && command -v "$command" >/dev/null 2>&1; then continue; fi
  command -v dpkg-query >/dev/null 2>&1 && installed "$package" && continue
  case " ${missing[*]:-} " in *" $package "*) ;; *) missing+=("$package") ;; esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get install -y ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: this machine has no apt-get; the project needs these Debian packages: ${missing[*]}" >&2
  exit 2
fi
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  echo "setup: installing ${#missing[@]} packages with sudo apt-get: ${missing[*]}" >&2
  as_root=(sudo)
else
  echo "setup: ${#missing[@]} packages are missing; as root, run:" >&2
  echo "  apt-get update && $install_line" >&2
  exit 2
fi

# Waits for another apt (an update running on a desktop) rather than failing on its lock.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
if ! "${apt[@]}" update || ! "${apt[@]}" install -y "${missing[@]}"; then
  echo "setup: apt-get failed; the line to run as root: apt-get update && $install_line" >&2
  exit 1
fi
