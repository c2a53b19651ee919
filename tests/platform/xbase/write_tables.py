#!/usr/bin/python3
"""Writes one small table of each kind python3-dbf knows into a directory:
   T_DB3 (0x83, .dbt), T_FP (0xF5, .fpt), T_VFP (0x30, .fpt)."""
import os
import sys

import dbf

for kind in ('db3', 'fp', 'vfp'):
    table = dbf.Table(os.path.join(sys.argv[1], 'T_' + kind.upper() + '.DBF'),
                      'code C(6); qty N(8,2); born D; ok L; notes M',
                      dbf_type=kind, codepage='cp1252')
    table.open(dbf.READ_WRITE)
    table.append(('A1', 12.5, dbf.Date(2024, 2, 29), True, 'first memo ' * 60))
    table.append(('B2', -3, None, False, ''))
    table.append(('C3', 0.25, dbf.Date(1999, 12, 31), True, 'third'))
    dbf.delete(table[1])
    table.close()
