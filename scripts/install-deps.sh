#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the demo run need. Only packages that
# are not installed yet are fetched; with everything in place it touches no network. Each name
# must be a real package (not a virtual one another package provides), or dpkg never reports it
# installed and every run would update and install again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite libgl-dev qt6-translations-l10n
  libcurl4-openssl-dev libssl-dev libpcsclite-dev
  pcscd vsmartcard-vpcd util-linux
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu-core poppler-utils
  # zone data: tests of wall-clock times set TZ to a zone with summer time
  tzdata
  # regional settings: the tests run once more under Arabic (Egypt) ones
  locales
  # FTP and mail servers the upload and mailing tests start (run with /usr/bin/python3)
  python3 python3-pyftpdlib python3-aiosmtpd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Arabic (Egypt) regional setting the second test run uses (scripts/test.sh).
if ! locale -a 2>/dev/null | grep -qixE 'ar_EG\.utf-?8'; then
  localedef -i ar_EG -c -f UTF-8 ar_EG.UTF-8
fi
