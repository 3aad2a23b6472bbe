"""The python3-dbf side of qrd's peer test.

  peer_dbf.py check TABLE   read a table that qrd wrote; compare it with
                            EXPECTED_ROWS field for field
  peer_dbf.py write TABLE   write PEER_ROWS into a new table for qrd to read

Exit code 0 when all is well, 1 with a message on a mismatch.
"""
import datetime
import sys

import dbf

STRUCTURE = ['name C(20)', 'price N(8,2)', 'born D', 'live L']

# What qrd appended (see peer_test.sh) as python3-dbf reads it back.
EXPECTED_ROWS = [
    ['Größe', 12.5, datetime.date(2002, 3, 12), True],
    ['Äpfel, "rot"', -0.25, datetime.date(1999, 12, 31), False],
    ['Übermaß', None, None, None],
]

# What this script writes for qrd to dump.
PEER_ROWS = [
    ('Größe', 12.5, datetime.date(2002, 3, 12), True),
    ('Apfel, "rot"', -0.25, None, False),
    ('Straße', 1234.5, datetime.date(2000, 2, 29), False),
]


def check(path):
    table = dbf.Table(path, codepage='cp1252')
    table.open(dbf.READ_ONLY)
    problems = []
    if list(table.structure()) != STRUCTURE:
        problems.append('structure %r, expected %r' % (list(table.structure()), STRUCTURE))
    rows = []
    for record in table:
        if dbf.is_deleted(record):
            continue
        row = [record[name] for name in table.field_names]
        row[0] = row[0].rstrip()
        rows.append(row)
    table.close()
    if len(rows) != len(EXPECTED_ROWS):
        problems.append('%d records, expected %d' % (len(rows), len(EXPECTED_ROWS)))
    for number, (got, want) in enumerate(zip(rows, EXPECTED_ROWS), start=1):
        for name, got_value, want_value in zip(table.field_names, got, want):
            if got_value != want_value:
                problems.append('record %d field %s: %r, expected %r'
                                % (number, name, got_value, want_value))
    for problem in problems:
        print('python3-dbf: ' + problem)
    return 1 if problems else 0


def write(path):
    table = dbf.Table(path, '; '.join(s.upper() for s in STRUCTURE),
                      codepage='cp1252', dbf_type='db3')
    table.open(dbf.READ_WRITE)
    for row in PEER_ROWS:
        table.append(row)
    table.close()
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] not in ('check', 'write'):
        sys.exit(__doc__)
    sys.exit((check if sys.argv[1] == 'check' else write)(sys.argv[2]))
