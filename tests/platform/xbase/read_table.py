#!/usr/bin/python3
"""Prints a table as an independent reader sees it, one record a line:
   reader path -> '<D|L> value|value|...' with canonical value forms."""
import datetime
import sys


def shown(v):
    if v is None:
        return ''
    if isinstance(v, bool):
        return 'T' if v else 'F'
    if isinstance(v, datetime.datetime):
        return v.strftime('%Y-%m-%d %H:%M:%S.') + '%03d' % (v.microsecond // 1000)
    if isinstance(v, datetime.date):
        return v.isoformat()
    if isinstance(v, (int, float)) or type(v).__name__ == 'Decimal':
        return '%.4f' % float(v)
    if isinstance(v, bytes):
        v = v.decode('cp1252')
    return str(v).rstrip()


def with_dbfread(path):
    import dbfread
    table = dbfread.DBF(path, encoding='cp1252', load=True, char_decode_errors='strict')
    rows = [('L', r) for r in table.records] + [('D', r) for r in table.deleted]
    for flag, rec in rows:
        print(flag + ' ' + '|'.join(shown(v) for v in rec.values()))


def with_dbf(path):
    import dbf
    table = dbf.Table(path, codepage='cp1252')
    table.open(dbf.READ_ONLY)
    live, dead = [], []
    for rec in table:
        line = '|'.join(shown(rec[i]) for i in range(len(table.field_names)))
        (dead if dbf.is_deleted(rec) else live).append(line)
    for line in live:
        print('L ' + line)
    for line in dead:
        print('D ' + line)
    table.close()


if __name__ == '__main__':
    {'dbfread': with_dbfread, 'dbf': with_dbf}[sys.argv[1]](sys.argv[2])
