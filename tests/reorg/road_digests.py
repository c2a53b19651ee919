"""What a reorganized directory holds, as digests that another run can match.

   road_digests.py DIR -> one line per file, by upper-case name:
     file NAME SIZE SHA256          (a .DBF with its date, bytes 1-3, zeroed)
   and after each .CDX one line per tag, read by libdbd-xbase-perl:
     tag NAME TAG KEYS SHA256       (of index_dump's key and record walk)
The lock file, whose content is nobody's, is left out.
"""
import hashlib
import os
import subprocess
import sys


def index_dump(*args):
    return subprocess.run(['index_dump', '--type', 'char'] + list(args), check=True,
                          capture_output=True).stdout


def main(folder):
    names = sorted(os.listdir(folder), key=str.upper)
    for name in names:
        upper = name.upper()
        if upper == 'TZREORG.LCK':
            continue
        path = os.path.join(folder, name)
        with open(path, 'rb') as f:
            data = bytearray(f.read())
        if upper.endswith('.DBF') and len(data) >= 4:
            data[1:4] = b'\0\0\0'
        print('file', upper, len(data), hashlib.sha256(data).hexdigest())
        if upper.endswith('.CDX'):
            for tag in index_dump(path).split():
                walk = index_dump('-n', path, tag.decode())
                keys = walk.count(b'\n') - 1  # the last line is the total
                print('tag', upper, tag.decode(), keys, hashlib.sha256(walk).hexdigest())


if __name__ == '__main__':
    main(sys.argv[1])
