#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# any is missing. Runs apt-get as root, or through sudo when that is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-odbc libqt6svg6
  unixodbc unixodbc-dev libsqliteodbc libsqlite3-dev sqlite3
  libzip-dev libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  iso-codes fonts-noto-cjk adwaita-icon-theme
  libreoffice-writer poppler-utils cups-client
  xvfb xauth attr
  openbox libx11-dev libxtst-dev libxcb1-dev
  qt6-translations-l10n
  qt6-gtk-platformtheme
)

# One query for all: a query per package took 3.5 s on a busy machine.
declare -A installed=()
while read -r state name; do
  if [ "$state" = ii ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then as_root=(sudo); else
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2; exit 1; fi
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
