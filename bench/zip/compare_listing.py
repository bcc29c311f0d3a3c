#!/usr/bin/env python3
"""Times `kuv zip-list` against `zipinfo -1` and Python's zipfile namelist.

usage: bench/zip/compare_listing.py [KUV] [--entries N] [--runs R]

Writes an archive of N entries (100,000 by default; small deflated files in
folders, as an unpacked app bundle has) into a temporary directory, then runs
each lister R times in turn, names going to /dev/null, and prints the median
wall time of each and the ratios to kuv. kuv also reads every entry's local
header, which the other two skip.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

PYTHON_LISTER = ("import sys, zipfile\n"
                 "sys.stdout.write(''.join(n + '\\n' for n in zipfile.ZipFile(sys.argv[1]).namelist()))\n")


def write_archive(path, entries):
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        for i in range(entries):
            name = f"Payload/App.app/Folder{i // 1000:03d}/resource-{i:06d}.plist"
            archive.writestr(name, f"<plist>{i}</plist>\n")


def time_command(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kuv", nargs="?", default=os.path.join(top, "build", "cli", "kuv"))
    parser.add_argument("--entries", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        archive = os.path.join(work, "bench.zip")
        write_archive(archive, args.entries)
        listers = {
            "kuv zip-list": [args.kuv, "zip-list", archive],
            "zipinfo -1": ["zipinfo", "-1", archive],
            "python zipfile": [sys.executable, "-c", PYTHON_LISTER, archive],
        }
        outputs = {name: subprocess.run(cmd, capture_output=True, check=True).stdout
                   for name, cmd in listers.items()}
        if outputs["kuv zip-list"] != outputs["python zipfile"]:
            sys.exit("kuv and zipfile list different names")
        times = {name: [] for name in listers}
        for _ in range(args.runs):
            for name, command in listers.items():
                times[name].append(time_command(command))
        medians = {name: statistics.median(samples) for name, samples in times.items()}
        megabytes = os.path.getsize(archive) / 1e6

    print(f"{args.entries} entries ({megabytes:.1f} MB), median wall time of {args.runs} runs")
    for name, seconds in medians.items():
        print(f"  {name:<16} {seconds * 1000:8.1f} ms")
    kuv = medians["kuv zip-list"]
    print(f"  zipinfo -1 / kuv     {medians['zipinfo -1'] / kuv:5.2f}x")
    print(f"  python zipfile / kuv {medians['python zipfile'] / kuv:5.2f}x")
    return 0 if kuv <= medians["zipinfo -1"] else 1


if __name__ == "__main__":
    sys.exit(main())
