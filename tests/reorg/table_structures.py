#!/usr/bin/python3
"""Prints every table of a folder as python3-dbf reads its structure:
   table_structures.py DIR -> for each .dbf, by file name, 'TABLE records N'
   and then one line per field, 'TABLE name type width decimals'."""
import os
import sys

import dbf


def main(folder):
    for name in sorted(os.listdir(folder)):
        if not name.upper().endswith('.DBF'):
            continue
        table = dbf.Table(os.path.join(folder, name))
        table.open(dbf.READ_ONLY)
        upper = name[:-4].upper()
        print(upper, 'records', len(table))
        for field in table.field_names:
            code, width, decimals, _ = table.field_info(field)
            print(upper, field, chr(code), width, decimals)
        table.close()


if __name__ == '__main__':
    main(sys.argv[1])
