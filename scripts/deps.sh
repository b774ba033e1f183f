#!/usr/bin/env bash
# Installs the build dependencies on a Debian machine when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 flex libfl-dev bison)
# The stand-ins take their cryptography from libcrypto.
packages+=(libssl-dev)
# The consumer test builds one program through the installed pkg-config files.
packages+=(pkgconf)
# The Java bridges are built against the JDK and tested from Java; the GIF
# output is checked and measured against giflib.
packages+=(openjdk-17-jdk-headless libgif-dev)
# The relational connector's fetch is measured beside SOCI's SQLite backend
# (its packaged headers include Boost's).
packages+=(libsoci-dev libboost-dev)
# The relational connector is tested on real databases through the ODBC
# driver manager: SQLite's driver and a PostgreSQL server of the tests' own.
packages+=(unixodbc odbc-postgresql libsqliteodbc postgresql)
# The library server also runs inside PostgreSQL: its procedures are built
# against the server's headers, and the server that loads them must be the
# release those headers are of (the headers' package can be a minor release
# ahead of the default server's).
packages+=(postgresql-server-dev-15 postgresql-15)
# vlolsadmin makes such a server as the database's owner through libpq.
packages+=(libpq-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && SUDO=sudo
  $SUDO apt-get update -y
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

# A locale with a decimal comma, so the tests can show that number texts do
# not follow the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && SUDO=sudo
  dpkg -s locales >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y locales
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
