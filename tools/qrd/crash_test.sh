#!/bin/bash
# Kills qrd with SIGKILL at chosen file writes (strace injects the signal at
# the Nth pwrite64, the only call the driver writes files with) while it
# packs, appends to an indexed table with memos, imports a text file into
# it, builds an index, changes the indexed field of many records and the
# indexed memo of many records and of one (as a blob), encrypts
# and decrypts, copies into a new table and into the indexed one, and
# checks after every kill that
#   - the table opens,
#   - every record committed before the command is there exactly once, with
#     its memo, and the interrupted command's own record at most once (for
#     the import: the records of the first lines of the text, in full; for
#     the change of many records: each with its values before or after),
#   - for the changes of many records, before any writer opened the table
#     again, every index passes 'qrd check' or is refused for reading,
#     naming a record of the change that is still marked as being changed,
#   - after the next writer opened the table, every index listed for the
#     table passes 'qrd check',
#   - a table made by the copy counts exactly the records it holds, and
#     they are the first records of the source.
# Usage: crash_test.sh PATH_TO_QRD. Exit 77 (skipped) without strace.
# Each command is killed at 40 write counts spread over its writes; with
# QRD_CRASH_EVERY_WRITE=1 at every one of them. QRD_CRASH_SECTIONS, a list
# of section names (pack append index import update memo blob encrypt
# decrypt copy copy-into), runs only those.
set -u
qrd=$1
if ! command -v strace >/dev/null 2>&1; then
  echo "strace is not installed: crash test skipped (Debian package strace)"
  exit 77
fi
if ! strace -f -qq -o /dev/null true >/dev/null 2>&1; then
  echo "strace cannot trace here (ptrace not permitted): crash test skipped"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/qrd_crash.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
runs=0
every_write=${QRD_CRASH_EVERY_WRITE:-0}
sections=${QRD_CRASH_SECTIONS:-}
password=Geheim

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# The seed table: 40 records with memos, every fifth deleted, two indexes.
seed="$work/seed"
mkdir "$seed"
"$qrd" create "$seed/T.DBF" NAME:C:10 NOTE:M >/dev/null || exit 1
for i in $(seq 1 40); do
  "$qrd" append "$seed/T.DBF" "NAME=W$i" "NOTE=Notiz $i $(printf '%0200d' "$i")" >/dev/null || exit 1
done
"$qrd" index "$seed/T.DBF" NAME "$seed/BYNAME" >/dev/null || exit 1
"$qrd" index "$seed/T.DBF" 'UPPER(NOTE)' "$seed/BYNOTE" >/dev/null || exit 1
for i in $(seq 5 5 40); do "$qrd" delete "$seed/T.DBF" "$i" >/dev/null || exit 1; done

# live_rows DIR [OPTIONS]: the live records as "name | memo", sorted.
live_rows() {
  local dir=$1
  shift
  "$qrd" dump "$dir/T.DBF" "$@" 2>"$dir/dump.err" | sed -E 's/^[0-9]+ ( |\*) //' | sort
}

# check_table DIR EXPECTED_FILE OPTIONAL_ROW [OPTIONS]: the checks above.
check_table() {
  local dir=$1 expected=$2 optional=$3
  shift 3
  if ! "$qrd" info "$dir/T.DBF" "$@" >/dev/null 2>"$dir/info.err"; then
    fail "$label: the table does not open: $(cat "$dir/info.err")"
    return
  fi
  live_rows "$dir" "$@" >"$dir/rows"
  local extra=0
  if [ -n "$optional" ]; then
    grep -vxF "$optional" "$dir/rows" >"$dir/rows.committed"
    extra=$(grep -cxF "$optional" "$dir/rows")
    [ "$extra" -le 1 ] || fail "$label: the interrupted record is there $extra times"
  else
    cp "$dir/rows" "$dir/rows.committed"
  fi
  if ! cmp -s "$dir/rows.committed" "$expected"; then
    fail "$label: committed records differ: $(diff "$expected" "$dir/rows.committed" | head -5 | tr '\n' ' ')"
  fi
  check_indexes "$dir" "$@"
}

# check_import DIR EXPECTED ADDED_FILE [OPTIONS]: as check_table, but the
# records beyond the committed ones must be those of the first lines of
# ADDED_FILE (rows in text order), each once and whole.
check_import() {
  local dir=$1 expected=$2 added=$3
  shift 3
  if ! "$qrd" info "$dir/T.DBF" "$@" >/dev/null 2>"$dir/info.err"; then
    fail "$label: the table does not open: $(cat "$dir/info.err")"
    return
  fi
  live_rows "$dir" "$@" >"$dir/rows"
  local count extra
  count=$(wc -l <"$expected")
  extra=$(($(wc -l <"$dir/rows") - count))
  if [ "$extra" -lt 0 ] || [ "$extra" -gt "$(wc -l <"$added")" ]; then
    fail "$label: $extra imported records"
  else
    { cat "$expected"; head -n "$extra" "$added"; } | sort >"$dir/rows.expected"
    if ! cmp -s "$dir/rows" "$dir/rows.expected"; then
      fail "$label: records differ: $(diff "$dir/rows.expected" "$dir/rows" | head -5 | tr '\n' ' ')"
    fi
  fi
  check_indexes "$dir" "$@"
}

# check_indexes DIR [OPTIONS]: every index of the table passes 'qrd check'
# once the next writer opened the table.
check_indexes() {
  local dir=$1
  shift
  # The next writer mends what a kill can leave: an append killed between
  # its record write and its key write leaves the last record without its
  # keys (every record past the stored count, for a writer that kept the
  # table to itself), and opening the table for writing adds them; a record
  # whose key change was cut short is marked in the index, and opening the
  # table for writing sets its keys right. Recalling record 1,
  # live before and after every command here, opens the table for writing
  # and changes no record.
  if ! "$qrd" recall "$dir/T.DBF" 1 "$@" >/dev/null 2>"$dir/recall.err"; then
    fail "$label: the table does not open for writing: $(cat "$dir/recall.err")"
  fi
  local index
  while read -r index; do
    [ -n "$index" ] || continue
    local report
    report=$("$qrd" check "$dir/$index" "$dir/T.DBF" "$@" 2>&1)
    case "$report" in
      *": sound: "*) ;;
      *) fail "$label: $index: $report" ;;
    esac
  done <"$dir/T.TAG"
}

# writes COMMAND...: the number of pwrite64 calls of an uninterrupted run.
writes() {
  rm -rf "$work/count"
  cp -r "$seed" "$work/count"
  strace -f -qq -c -o "$work/count.strace" -e trace=pwrite64 "$qrd" "$@" >/dev/null 2>&1
  awk '$NF == "pwrite64" { print $4 }' "$work/count.strace"
}

# crash NAME EXPECTED OPTIONAL_ROW CHECK_OPTIONS -- COMMAND...: kills COMMAND
# (run on a fresh copy of the seed, "DIR" in it standing for the copy) at a
# spread of write counts and checks the table after each kill with $checker
# (check_table, or check_import with the added rows for OPTIONAL_ROW).
checker=check_table
crash() {
  local name=$1 expected=$2 optional=$3 check_options=$4
  shift 5
  if [ -n "$sections" ] && [[ " $sections " != *" $name "* ]]; then return; fi
  local total
  total=$(writes "${@//DIR/$work/count}")
  if [ -z "$total" ] || [ "$total" -lt 1 ]; then
    fail "$name: no writes counted"
    return
  fi
  local step=$(( (total + 39) / 40 ))
  [ "$every_write" = 1 ] && step=1
  local n
  for n in $(seq 1 "$step" "$total") "$total"; do
    local dir="$work/$name.$n"
    rm -rf "$dir"
    cp -r "$seed" "$dir"
    label="$name killed at write $n of $total"
    # The subshell waits for strace (rather than becoming it), so that the
    # shell's "Killed" notice goes to /dev/null with the rest.
    (strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIGKILL:when="$n" \
      "$qrd" "${@//DIR/$dir}"; exit $?) >/dev/null 2>&1
    local status=$?
    # 137: killed by SIGKILL, as the injection asks.
    [ "$status" -eq 137 ] || fail "$label: not killed (exit $status)"
    runs=$((runs + 1))
    # shellcheck disable=SC2086
    "$checker" "$dir" "$expected" "$optional" $check_options
    rm -rf "$dir"
  done
}

live_rows "$seed" >"$work/seed.rows"

crash pack "$work/seed.rows" "" "" -- pack DIR/T.DBF
crash append "$work/seed.rows" "NEU | Notiz neu" "" -- append DIR/T.DBF NAME=NEU "NOTE=Notiz neu"
crash index "$work/seed.rows" "" "" -- index DIR/T.DBF NAME DIR/BYNAME
# Importing 100 lines (delimited text leaves memos out, so every new memo
# is empty), their names out of order so that the keys land all over the
# name index and split its pages; the memo index gets 100 equal keys.
for i in $(seq 0 99); do
  printf '"I%03d"\r\n' $(( (i * 37) % 100 ))
done >"$work/import.txt"
sed -E 's/^"([^"]*)"\r$/\1 | /' "$work/import.txt" >"$work/import.rows"
checker=check_import
crash import "$work/seed.rows" "$work/import.rows" "" -- import DIR/T.DBF "$work/import.txt"
checker=check_table
# check_update DIR BEFORE AFTER [OPTIONS]: the table opens, every record is
# there once with its values from before the change or after it, and the
# indexes pass as in check_table.
check_update() {
  local dir=$1 before=$2 after=$3
  shift 3
  if ! "$qrd" info "$dir/T.DBF" "$@" >/dev/null 2>"$dir/info.err"; then
    fail "$label: the table does not open: $(cat "$dir/info.err")"
    return
  fi
  "$qrd" dump "$dir/T.DBF" --deleted "$@" 2>"$dir/dump.err" | LC_ALL=C sort >"$dir/rows"
  local unknown records
  unknown=$(LC_ALL=C sort -u "$before" "$after" | LC_ALL=C comm -23 "$dir/rows" - | head -3)
  [ -z "$unknown" ] || fail "$label: records neither as before nor as after: $unknown"
  records=$(awk '{ print $1 }' "$dir/rows" | sort -u | wc -l)
  if [ "$records" -ne "$(wc -l <"$before")" ] || [ "$(wc -l <"$dir/rows")" -ne "$records" ]; then
    fail "$label: $(wc -l <"$dir/rows") rows for $records records, $(wc -l <"$before") expected"
  fi
  # The records change in record order: the records changed are the first
  # of those the command changes. The record being changed when the kill
  # came stays marked in the index until the next writer sets its keys
  # right, so every key must be right.
  LC_ALL=C comm -23 "$dir/rows" "$before" | awk '{ print $1 }' | sort -n >"$dir/changed"
  head -n "$(wc -l <"$dir/changed")" "$work/update.changes" | cmp -s - "$dir/changed" ||
    fail "$label: the records changed are not the first of the change"
  # Before any writer mended it, a reader gets every index sound, or
  # refused for a record of the change that is still marked as being
  # changed: never an index with a record's stale key.
  local index report recno
  while read -r index; do
    [ -n "$index" ] || continue
    report=$("$qrd" check "$dir/$index" "$dir/T.DBF" "$@" 2>&1)
    case "$report" in
      *": sound: "*) ;;
      "$dir/$index: record "*" is marked as being changed: "*)
        recno=${report#"$dir/$index: record "}
        recno=${recno%% *}
        grep -qx "$recno" "$work/update.changes" ||
          fail "$label: $index: a record outside the change is marked: $report"
        ;;
      *) fail "$label: $index, open for reading only: $report" ;;
    esac
  done <"$dir/T.TAG"
  check_indexes "$dir" "$@"
}

# Renaming three records in four of a table of 300 through 'qrd replace':
# their keys leave pages all over the name index (inner pages, emptied
# leaves) and gather at its end, a record at a time.
saved_seed=$seed
seed="$work/updateseed"
mkdir "$seed"
"$qrd" create "$seed/T.DBF" NAME:C:10 NOTE:M >/dev/null || exit 1
for i in $(seq 0 299); do
  printf '"U%03d"\r\n' $(( (i * 37) % 300 ))
done >"$work/update.txt"
"$qrd" import "$seed/T.DBF" "$work/update.txt" >/dev/null || exit 1
"$qrd" index "$seed/T.DBF" NAME "$seed/BYNAME" >/dev/null || exit 1
"$qrd" dump "$seed/T.DBF" --deleted | LC_ALL=C sort >"$work/update.before"
rm -rf "$work/updated"
cp -r "$seed" "$work/updated"
"$qrd" replace "$work/updated/T.DBF" NAME=ZZ --filter "RECNO() % 4 <> 0" >/dev/null || exit 1
"$qrd" dump "$work/updated/T.DBF" --deleted | LC_ALL=C sort >"$work/update.after"
LC_ALL=C comm -13 "$work/update.before" "$work/update.after" | awk '{ print $1 }' | sort -n \
  >"$work/update.changes"
checker=check_update
crash update "$work/update.before" "$work/update.after" "" -- \
  replace DIR/T.DBF NAME=ZZ --filter "RECNO() % 4 <> 0"
checker=check_table
seed=$saved_seed

# Changing the memo that the BYNOTE index reads: in every third record
# through 'qrd replace' and in one record through 'qrd put-blob'. A new memo
# goes to new blocks while indexes are open, so a kill leaves each record
# with its old memo or its new one, and the record being changed marked in
# the index for the next writer to set its keys right.
memo_update() {
  local name=$1
  shift
  "$qrd" dump "$seed/T.DBF" --deleted | LC_ALL=C sort >"$work/update.before"
  rm -rf "$work/updated"
  cp -r "$seed" "$work/updated"
  "$qrd" "${@//DIR/$work/updated}" >/dev/null || exit 1
  "$qrd" dump "$work/updated/T.DBF" --deleted | LC_ALL=C sort >"$work/update.after"
  LC_ALL=C comm -13 "$work/update.before" "$work/update.after" | awk '{ print $1 }' | sort -n \
    >"$work/update.changes"
  checker=check_update
  crash "$name" "$work/update.before" "$work/update.after" "" -- "$@"
  checker=check_table
}
memo_update memo replace DIR/T.DBF "NOTE=Zettel" --filter "RECNO() % 3 = 0"
printf 'RIFF\0\0\0\0WAVEdata' >"$work/blob.bin"
memo_update blob put-blob DIR/T.DBF 3 NOTE "$work/blob.bin"

# Encrypting: every record must read back with the password, and a second
# run after the kill must finish the table.
crash encrypt "$work/seed.rows" "" "--password $password" -- encrypt DIR/T.DBF "$password"
# Decrypting an encrypted copy: the same records with the password, at every kill.
cp -r "$seed" "$work/encrypted"
"$qrd" encrypt "$work/encrypted/T.DBF" "$password" >/dev/null || exit 1
seed="$work/encrypted"
crash decrypt "$work/seed.rows" "" "--password $password" -- decrypt DIR/T.DBF "$password"

# check_copy DIR EXPECTED: a table made by the interrupted copy opens (unless
# the kill came before its header was written), counts exactly the records
# it shows, and those are the first records of the source, each whole.
check_copy() {
  local dir=$1 expected=$2
  local size
  size=$(stat -c %s "$dir/N.DBF" 2>/dev/null || echo 0)
  [ "$size" -ge 65 ] || return 0
  if ! "$qrd" info "$dir/N.DBF" >"$dir/info.out" 2>"$dir/info.err"; then
    fail "$label: the new table does not open: $(cat "$dir/info.err")"
    return
  fi
  "$qrd" dump "$dir/N.DBF" >"$dir/rows" 2>"$dir/dump.err"
  local count rows
  count=$(awk '$1 == "records:" { print $2 }' "$dir/info.out")
  rows=$(wc -l <"$dir/rows")
  [ "$count" = "$rows" ] || fail "$label: the new table counts $count records and shows $rows"
  head -n "$rows" "$expected" | cmp -s - "$dir/rows" ||
    fail "$label: the new table's records are not the source's first $rows"
}

# Copying 6,000 records into a new table, whose appends gather in memory and
# reach the file in a few large writes (records before the count).
copyseed="$work/copyseed"
mkdir "$copyseed"
"$qrd" create "$copyseed/S.DBF" NAME:C:30 >/dev/null || exit 1
for i in $(seq 1 6000); do printf '"Copied record %05d"\r\n' "$i"; done >"$work/copy.txt"
"$qrd" import "$copyseed/S.DBF" "$work/copy.txt" >/dev/null || exit 1
"$qrd" dump "$copyseed/S.DBF" >"$work/copy.rows" || exit 1
seed="$copyseed"
checker=check_copy
crash copy "$work/copy.rows" "" "" -- copy DIR/S.DBF DIR/N.DBF --create

# Copying 3,000 records into the indexed seed table, names out of order: a
# writer that keeps the table to itself holds index pages in memory and
# stores the record count at its end, so a kill can leave many records
# without their keys, which the next writer adds.
intoseed="$work/intoseed"
cp -r "$work/seed" "$intoseed"
"$qrd" create "$intoseed/S.DBF" NAME:C:10 >/dev/null || exit 1
for i in $(seq 0 2999); do
  printf '"C%04d"\r\n' $(( (i * 37) % 3000 ))
done >"$work/into.txt"
"$qrd" import "$intoseed/S.DBF" "$work/into.txt" >/dev/null || exit 1
sed -E 's/^"([^"]*)"\r$/\1 | /' "$work/into.txt" >"$work/into.rows"
seed="$intoseed"
checker=check_import
crash copy-into "$work/seed.rows" "$work/into.rows" "" -- copy DIR/S.DBF DIR/T.DBF

echo "$runs interrupted runs checked, $failures failures"
[ "$failures" -eq 0 ]
