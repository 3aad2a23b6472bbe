"""Memo fields exchanged with python3-dbf, an independent dBASE III reader
and writer: it must read the memos of a table that the driver wrote, and the
driver must read the memos of a table that it wrote.

Usage: memo_peer_test.py MEMO_PEER_TOOL. Exits with 77 (skipped) when the
dbf module is not installed.
"""
import os
import subprocess
import sys
import tempfile

try:
    import dbf
except ImportError:
    print("python3-dbf is not installed: skipped")
    sys.exit(77)

TEXTS = [
    "Haus",
    "a" * 600 + "\r\n" + "b" * 100,  # more than one block
    "",  # no memo
    "x" * 510,  # with its end marks exactly one block
    "Zeile eins\r\nZeile zwei",
    "y" * 1022,
    "z" * 3000,
]


def main():
    tool = sys.argv[1]
    failures = []
    work = tempfile.mkdtemp(prefix="memo_peer_")

    # The driver writes, python3-dbf reads.
    ours = os.path.join(work, "ours.dbf")
    listing = os.path.join(work, "texts.hex")
    with open(listing, "w") as out:
        for text in TEXTS:
            out.write(text.encode("ascii").hex() + "\n")
    subprocess.run([tool, "write", ours, listing], check=True)
    table = dbf.Table(ours)
    table.open(dbf.READ_ONLY)
    got = [record.note for record in table]
    table.close()
    if len(got) != len(TEXTS):
        failures.append("python3-dbf read %d records, not %d" % (len(got), len(TEXTS)))
    for n, (want, have) in enumerate(zip(TEXTS, got), 1):
        if (have or "") != want:
            failures.append("record %d as python3-dbf reads it: %r..." % (n, (have or "")[:40]))

    # python3-dbf writes, the driver reads.
    theirs = os.path.join(work, "theirs.dbf")
    table = dbf.Table(theirs, "name C(10); note M", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    for n, text in enumerate(TEXTS, 1):
        table.append(("rec%d" % n, text))
    table.close()
    result = subprocess.run([tool, "read", theirs], check=True, capture_output=True, text=True)
    lines = result.stdout.split("\n")[:-1]
    if len(lines) != len(TEXTS):
        failures.append("the driver read %d records, not %d" % (len(lines), len(TEXTS)))
    for n, (want, line) in enumerate(zip(TEXTS, lines), 1):
        have = "" if line == "-" else bytes.fromhex(line).decode("ascii")
        # python3-dbf stores an empty text as a memo of its own, and the
        # driver hands an existing empty memo over as one space.
        if want == "" and have == " ":
            continue
        if have != want:
            failures.append("record %d as the driver reads it: %r..." % (n, have[:40]))

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
