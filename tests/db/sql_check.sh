#!/bin/sh
# Builds a database from the schema scripts the way the upgrader does
# (base, built-in steps 57-62, MAINSQL blocks 63-90, then the demo data)
# and checks a few properties of the result. Needs isql-fb (embedded engine).
# Usage: tests/db/sql_check.sh [work-dir]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
sql="$here/../../src/db/sql"
work=${1:-$(mktemp -d /tmp/velmora-sql.XXXXXX)}
mkdir -p "$work"
export FIREBIRD_LOCK="$work/lock"
mkdir -p "$FIREBIRD_LOCK"
db="$work/check.fdb"
rm -f "$db"

fail() { echo "FAIL: $*" >&2; exit 1; }

run() {  # run one script file against the database, stop on the first error
    out=$( (echo "SET AUTODDL ON;"; cat "$1") | isql-fb -q -user SYSDBA -bail "$db" 2>&1) \
        || fail "$2: $out"
    case "$out" in *"Statement failed"*|*"SQLSTATE"*) fail "$2: $out" ;; esac
}

query() { echo "$1" | isql-fb -q -user SYSDBA "$db" 2>&1; }

# the block of version n, as ScriptBlock finds it (the marker includes CR LF)
block() {
    python3 - "$sql/mainsql.sql" "$1" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-8")
start = text.find("-- version_begin: " + sys.argv[2] + "\r\n")
if start < 0:
    sys.exit(0)
body = text[start + len("-- version_begin: " + sys.argv[2] + "\r\n"):]
end = body.find("-- version_end")
sys.stdout.write(body if end < 0 else body[:end])
PY
}

echo "CREATE DATABASE '$db' user 'SYSDBA' default character set UTF8;" | isql-fb -q
gfix -user SYSDBA -write async "$db"

# the upgrade script must keep CR LF line ends: the block lookup depends on them
if python3 -c "import sys; t=open(sys.argv[1],'rb').read(); sys.exit(0 if t.count(b'\n')==t.count(b'\r\n') else 1)" "$sql/mainsql.sql"; then :; else
    fail "mainsql.sql has lines not ended by CR LF"
fi
# no block may be found by a shorter version number's marker (6 must not hit 63)
[ -z "$(block 6)" ] || fail "block lookup for version 6 found text"

run "$sql/base.sql" base
for v in 57 58 59 60 61 62; do run "$sql/builtin/$v.sql" "step $v"; done
for v in $(seq 63 90); do
    block "$v" > "$work/block$v.sql"
    if [ "$v" = 78 ]; then
        [ -z "$(tr -d ' \r\n' < "$work/block78.sql")" ] || fail "block 78 is not empty"
    else
        [ -s "$work/block$v.sql" ] || fail "block $v missing"
    fi
    run "$work/block$v.sql" "block $v"
done

out=$(query "select val from dbinfo where param='version';")
echo "$out" | grep -q "56" || fail "DbInfo version is not 56: $out"
run "$sql/demo.sql" demo

# 82 removed the stored balance and introduced stock locations
out=$(query "select count(*) from rdb\$relation_fields where rdb\$relation_name='ITEM' and rdb\$field_name in ('ONHQTY','ONHCOST');")
echo "$out" | grep -qw 0 || fail "ITEM still has ONHQTY/ONHCOST"
out=$(query "select stocklocid, name from stockloc;")
echo "$out" | grep -q "1 Main" || fail "STOCKLOC has no row 1 'Main': $out"
for t in SALESLOC INVCHANGE; do
    out=$(query "select count(*) from rdb\$relation_fields where rdb\$relation_name='$t' and rdb\$field_name='STOCKLOCID';")
    echo "$out" | grep -qw 1 || fail "$t has no STOCKLOCID"
done

# money and quantities are double precision (field type 27)
for tc in MENUITEM.QTY ITEM.PRICE SORDER.TOTAL ORDERPMNT.NET INVCHANGE.QTY; do
    t=${tc%.*}; c=${tc#*.}
    out=$(query "select f.rdb\$field_type from rdb\$relation_fields r join rdb\$fields f on f.rdb\$field_name=r.rdb\$field_source where r.rdb\$relation_name='$t' and r.rdb\$field_name='$c';")
    echo "$out" | grep -qw 27 || fail "$tc is not DOUBLE PRECISION: $out"
done

# trigger defaults in force: a bare worker is no administrator, a bare item is available
out=$(query "insert into worker(login) values('x'); select isadmin||iswaitress||ishostess||iscashier||isinvclerk||ispurchman from worker where login='x'; rollback;")
echo "$out" | grep -q "000000" || fail "new worker flags: $out"
out=$(query "insert into item(name) values('x'); select status, itemcatid, hasexpdate, applytax, issaleitem from item where name='x'; rollback;")
echo "$out" | grep -Eq "^ +0 +0 0 +1 +1" || fail "new item defaults: $out"
out=$(query "insert into payoption(name) values('x'); select avcashier||avclient from payoption where name='x'; rollback;")
echo "$out" | grep -q "11" || fail "new payment option defaults: $out"
# INVUNIT keys inserted by hand push the generator on
out=$(query "insert into invunit(invunitid,name) values(50,'a'); insert into invunit(name) values('b'); select invunitid from invunit where name='b'; rollback;")
echo "$out" | grep -qw 51 || fail "INVUNIT generator did not advance: $out"

# every media type has a payment method
out=$(query "select count(distinct m.mediatype) from mediat m join payoption p on p.mediatype=m.mediatype;")
echo "$out" | grep -qw 6 || fail "payment methods do not cover media types 0-5: $out"

echo "schema scripts OK ($db)"
