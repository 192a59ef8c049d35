#!/bin/sh
# Installs the Debian packages the build, the program and the tests need.
# Runs apt-get only when something is missing; needs root or sudo then.
set -e
PACKAGES="cmake ninja-build ccache g++ qt6-base-dev libqt6sql6-ibase qt6-serialport-dev qt6-charts-dev
 firebird3.0-server-core firebird3.0-utils firebird3.0-server libfbclient2 firebird-dev
 libcups2-dev libcurl4-openssl-dev nettle-dev libzip-dev libbenchmark-dev libgl-dev
 socat xvfb xauth python3 poppler-utils liblua5.4-dev clang-format qt6-httpserver-dev qt6-websockets-dev
 chromium tidy wrk nginx libsane-dev"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then SUDO=""; elif command -v sudo >/dev/null; then SUDO="sudo"; else
  echo "Missing packages:$missing" >&2; echo "Run as root or install sudo." >&2; exit 1; fi
# The Firebird server must not start at install time and gets a known SYSDBA password;
# the tests start their own private server.
$SUDO sh -c 'cat <<SEL | debconf-set-selections
firebird3.0-server shared/firebird/enabled boolean false
firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey
firebird3.0-server shared/firebird/sysdba_password/new_password password masterkey
SEL'
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
