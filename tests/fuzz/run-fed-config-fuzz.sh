#!/usr/bin/env bash
# Fuzzes the federated datastore's configuration readers (vlods.ini,
# vloluenv.properties, vlofedenv.ini, the configuration string), the connect
# string and the logon options, over the SQL/CLI stand-in, for a while
# (default 60 seconds) under AddressSanitizer and UndefinedBehaviorSanitizer
# with libFuzzer. Not part of the test run: start it by hand.
#   tests/fuzz/run-fed-config-fuzz.sh [seconds]
source "$(dirname "$0")/fuzz-common.sh"

# The core library, the relational connector and the SQL/CLI stand-in come
# as built; the federated connector's own sources are compiled into the
# fuzzer with the sanitizers.
fuzz_libraries vlolu8171d vlotabra8171d vlokyt8171d vlomsgfed8171d vlomsgls8171d vlomsg8171d tabracli vlosqlcli vloparmblock
# The connector's administration and access control use the main
# connector's definitions, as the library does.
fuzz_compile fed_config_fuzz \
  $(printf -- ' -I%s' "$repo"/fed/*/) -I"$repo/tabra" -I"$repo/platform/tabracli" -I"$repo/sqlcli" \
  -I"$repo/parmblock" -I"$repo/kyt" $(printf -- ' -I%s' "$repo"/kyt/*/ "$repo"/kyt/defs/textindex/) -I"$repo/vlodbci" \
  "$here/fed_config_fuzz.cpp" "$repo"/fed/*/*.cpp \
  "$build/sqlcli/libvlosqlcli.a" "$build/parmblock/libvloparmblock.a" -lvlotabra8171d -lvlokyt8171d \
  -lvloludbci8171d -lvlolu8171d -ltabracli

corpus="$build/fuzz/fed-config-corpus"
mkdir -p "$corpus"
printf '\x00FEDSERVER=FEDDB;FEDSCHEMA=FEDADMIN;FEDREMOTE=TRUE;FEDPORT=5;FEDOSTYPE=LNX\n' > "$corpus/servers"
printf '\x01LUCFGDIR=C:\\\\x\\\\y;LUCOMMON_URL=file:///none\n' > "$corpus/properties"
printf '\x02FEDDB=(dTtw)\nfeddb\n' > "$corpus/env"
printf '\x03DSNAME=FEDDB;FEDSERVERSFILE=(/s);FEDENVURL=(http://h/e);DBAUTH=CLIENT' > "$corpus/config"
printf '\x04HOSTNAME=( far.example );LANG=ENU;SCHEMA=FEDADMIN;REPTYPE=TABRACON;DESAPPID=a;LOADSM=true' > "$corpus/connect"
printf '\x05fresh9pw;C;H;far.example' > "$corpus/logon"
"$build/fuzz/fed_config_fuzz" -max_total_time="$seconds" -max_len=4096 "$corpus"
