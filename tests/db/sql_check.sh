#!/bin/sh
# Builds databases from the schema scripts the way the program does (base,
# built-in steps 57-62, MAINSQL blocks 63-90, then the demo data) with the
# embedded engine, and checks what the upgrade leaves behind.
#  1. an empty base upgraded to 90 and loaded with the demonstration data;
#  2. a base holding a few rows of an old installation, to see that the
#     blocks carry existing rows over (new NOT NULL columns, the rebuilt
#     MenuItem.qty, the stock location of old movements).
# Needs isql-fb and gfix. Usage: tests/db/sql_check.sh [work-dir]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
sql="$here/../../src/db/sql"
work=${1:-$(mktemp -d /tmp/velmora-sql.XXXXXX)}
mkdir -p "$work"
export FIREBIRD_LOCK="$work/lock"
mkdir -p "$FIREBIRD_LOCK"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The program runs a script statement by statement, each committed on its own
# (";" ends a statement, "SET TERM" changes the terminator, "--" lines are
# comments). Rewrite a script so that isql does the same.
autocommit() {
    python3 - "$1" <<'PY'
import re, sys
term, cur, out = ";", [], ["SET AUTODDL ON;"]
def flush():
    st = "\n".join(cur).strip()
    cur.clear()
    if st:
        out.append("SET TERM ^ ;\n" + st + "^\nCOMMIT^\nSET TERM ; ^" if ";" in st else st + ";\nCOMMIT;")
for line in open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n").split("\n"):
    t = line.strip()
    if t.startswith("--"):
        continue
    c = t[:-len(term)] if t.endswith(term) else t
    m = re.match(r"(?i)^\s*SET\s+TERM\s+(\S+)\s*(\S*)\s*$", c.strip())
    if m and not "".join(cur).strip():
        term = m.group(1)
        continue
    cur.append(line)
    if t.endswith(term):
        cur[-1] = cur[-1].rstrip()[:-len(term)]
        flush()
flush()
print("\n".join(out))
PY
}

run() {  # run one script file against $db, stop on the first error
    out=$(autocommit "$1" | isql-fb -q -user SYSDBA -bail "$db" 2>&1) || fail "$2: $out"
    case "$out" in *"Statement failed"*|*"SQLSTATE"*) fail "$2: $out" ;; esac
}

runsql() { printf '%s\n' "$1" > "$work/inline.sql"; run "$work/inline.sql" "$2"; }

query() { echo "$1" | isql-fb -q -user SYSDBA "$db" 2>&1 | sed "s/ *\$//"; }

expect() {  # expect SQL PATTERN WHAT: the query output matches the extended regex
    out=$(query "$1")
    echo "$out" | grep -Eq -- "$2" || fail "$3: $out"
}

# the block of version n, as the upgrader finds it (the marker includes CR LF)
block() {
    python3 - "$sql/mainsql.sql" "$1" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-8")
marker = "-- version_begin: " + sys.argv[2] + "\r\n"
start = text.find(marker)
if start >= 0:
    body = text[start + len(marker):]
    end = body.find("-- version_end")
    sys.stdout.write(body if end < 0 else body[:end])
PY
}

newdb() {
    db="$work/$1.fdb"
    rm -f "$db"
    echo "CREATE DATABASE '$db' user 'SYSDBA' default character set UTF8;" | isql-fb -q
    gfix -user SYSDBA -write async "$db"
}

# upgrade $db from the base to 90; $1 is run after block $2 (a fixture hook)
upgrade() {
    for v in 57 58 59 60 61 62; do run "$sql/builtin/$v.sql" "step $v"; done
    for v in $(seq 63 90); do
        block "$v" > "$work/block$v.sql"
        if [ "$v" = 78 ]; then
            [ -z "$(tr -d ' \r\n' < "$work/block78.sql")" ] || fail "block 78 is not empty"
        else
            [ -s "$work/block$v.sql" ] || fail "block $v missing"
        fi
        run "$work/block$v.sql" "block $v"
        if [ "$v" = "${2:-0}" ]; then runsql "$1" "fixture after block $v"; fi
    done
}

coltype() {  # field type of TABLE.COLUMN (27 double precision)
    query "select f.rdb\$field_type from rdb\$relation_fields r join rdb\$fields f on f.rdb\$field_name=r.rdb\$field_source where r.rdb\$relation_name='$1' and r.rdb\$field_name='$2';"
}

# ---- the script format the upgrader relies on
python3 -c "import sys; t=open(sys.argv[1],'rb').read(); sys.exit(0 if t.count(b'\n')==t.count(b'\r\n') else 1)" \
    "$sql/mainsql.sql" || fail "mainsql.sql has lines not ended by CR LF"
[ -z "$(block 6)" ] || fail "block lookup for version 6 found text"
[ -z "$(block 91)" ] || fail "there is a block beyond 90"
grep -q '^-- script$' "$sql/builtin/59.sql" || fail "59.sql has no '-- script' line"

# ---- 1. new database with the demonstration data
newdb demo
run "$sql/base.sql" base
expect "select val from dbinfo where param='version';" "^ *56 *$" "base is not version 56"
upgrade
run "$sql/demo.sql" demo

expect "select count(*) from rdb\$relation_fields where rdb\$relation_name='ITEM' and rdb\$field_name in ('ONHQTY','ONHCOST');" \
    "^ +0$" "ITEM still has ONHQTY/ONHCOST"
expect "select stocklocid, name from stockloc;" "^ +1 Main" "STOCKLOC has no row 1 'Main'"
for t in SALESLOC INVCHANGE; do
    expect "select count(*) from rdb\$relation_fields where rdb\$relation_name='$t' and rdb\$field_name='STOCKLOCID';" \
        "^ +1$" "$t has no STOCKLOCID"
done
for tc in MENUITEM.QTY MENUITEM.PRICE ITEM.PRICE SORDER.TOTAL ORDERPMNT.NET INVCHANGE.QTY CLIENT.ACCOUNTBALANCE; do
    coltype "${tc%.*}" "${tc#*.}" | grep -Eq "^ +27$" || fail "$tc is not DOUBLE PRECISION"
done
expect "select count(*) from rdb\$fields f join rdb\$relation_fields r on f.rdb\$field_name=r.rdb\$field_source where r.rdb\$system_flag=0 and f.rdb\$field_type=10;" \
    "^ +0$" "some column is FLOAT"

# trigger defaults in force at 90
expect "insert into worker(login) values('x'); select isadmin||iswaitress||ishostess||iscashier||isinvclerk||ispurchman from worker where login='x'; rollback;" \
    "^000000" "a worker inserted without flags is not flag-less"
expect "insert into worker(login, isadmin) values('y', '1'); select isadmin||iscashier from worker where login='y'; rollback;" \
    "^10" "a given worker flag is overwritten"
expect "insert into item(name, itemcatid) values('x', 3); select status, itemcatid, hasexpdate, itemtype, applytax, issaleitem, usepricesched from item where name='x'; rollback;" \
    "^ +0 +3 0 +0 1 +1 +0" "new item defaults"
expect "insert into client(fname) values('x'); select '['||lname||']', sendnews from client where fname='x'; rollback;" \
    "^\[\] +1" "new client defaults"
expect "insert into payoption(name) values('x'); select avcashier||avclient from payoption where name='x'; rollback;" \
    "^11" "new payment option defaults"
expect "insert into invunit(invunitid,name) values(50,'a'); insert into invunit(name) values('b'); select invunitid from invunit where name='b'; rollback;" \
    "^ +51$" "INVUNIT generator did not move past an explicit key"
expect "insert into stockloc(name) values('x'); select stocklocid from stockloc where name='x'; rollback;" \
    "^ +2$" "the next stock location does not follow 'Main'"

# demonstration data: payment methods for media 0-5, generators past the explicit keys
expect "select count(distinct m.mediatype) from mediat m join payoption p on p.mediatype=m.mediatype;" \
    "^ +6$" "payment methods do not cover media types 0-5"
expect "select count(*) from worker where login='admin' and isadmin='1' and pwd='admin';" "^ +1$" "no admin worker"
expect "select count(*) from workstation where name='DEV2';" "^ +1$" "no workstation DEV2"
expect "insert into item(name) values('x'); insert into client(fname) values('x'); insert into room(code) values('x'); select count(*) from item i, client c, room r where i.name='x' and c.fname='x' and r.code='x' and i.itemid>40 and c.clientid>5 and r.roomid>12; rollback;" \
    "^ +1$" "generated keys collide with the demonstration rows"
expect "select m.modtotal from menumodtotal m where m.menuitemid=-1 union all select count(*) from menumodtotal;" \
    "^ +0" "the MENUMODTOTAL view is not readable"

# ---- 2. an old installation's rows carried through the upgrade
newdb legacy
run "$sql/base.sql" base
runsql "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (1, 'Old item', '1', 5, 10);
INSERT INTO SORDER (ORDERID, ORDERNO, STATUS) VALUES (1, 1, 1);
INSERT INTO MENUITEM (MENUITEMID, ORDERID, ITEMID, QTY, PRICE) VALUES (1, 1, 1, 3, 2.5);
INSERT INTO INVCHANGE (ITEMID, QTY, COST, CHANGETYPEID) VALUES (1, 2, 1.5, 3);
INSERT INTO PAYOPTION (NAME, MEDIATYPE) VALUES ('Old card', 0);
INSERT INTO CLIENTTYPE (NAME) VALUES ('Old type');
INSERT INTO CLIENT (FNAME, LNAME) VALUES ('Old', 'Client');
INSERT INTO ROOMTYPE (ROOMTYPEID, NAME) VALUES (1, 'Old type');
INSERT INTO ROOM (CODE, ROOMTYPEID) VALUES ('1', 1);" "old rows"
upgrade "INSERT INTO ROOMSCHED (ROOMTYPEID, PRICEDAY) VALUES (1, 99);" 87
expect "select qty from menuitem where menuitemid=1;" "^ +3\.0+(E\+0+)?$" "MenuItem.qty lost its value"
expect "select ordertype, points from sorder where orderid=1;" "^ +1 +0$" "old order: kind 1, no points"
expect "select itemtype, hasexpdate from item where itemid=1;" "^ +0 0" "old item has no itemtype/hasexpdate"
expect "select stocklocid from invchange;" "^ +1$" "old movement is not at stock location 1"
expect "select avcashier||avclient from payoption where name='Old card';" "^10" "old payment option flags"
expect "select calccom from clienttype;" "^0" "old client type calccom"
expect "select sendnews from client;" "^1" "old client sendnews"
expect "select isclean from room;" "^1" "old room isclean"
expect "select dmonday||dtuesday||dwednesday||dthursday||dfriday||dsaturday||dsunday from roomsched;" "^1111111" \
    "old rate schedule weekdays"
expect "select name from country where countryid=125;" "Libyan" "country name not corrected"

echo "schema scripts OK ($work)"
