"""Runs vzip against Info-ZIP (and 7-Zip, bsdtar for reference) on generated corpora.

Every figure is measured in this run, side by side: wall time, archive size and peak resident
memory of each process (from wait4's rusage). Ratios are ours / theirs: below 1 is faster or smaller.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import corpus


def usable_cores():
    """Cores this process may run on (taskset and cgroups limit them), not all of the machine's."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def core_counts():
    """1, 4, 8 and all usable cores (those there are)."""
    n = usable_cores()
    return sorted({c for c in (1, 4, 8) if c < n} | {n})


def pinned(argv, cores):
    """argv run on the first `cores` usable cores (taskset), or as it is on all of them."""
    allowed = sorted(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else []
    if not allowed or cores >= len(allowed) or not shutil.which("taskset"):
        return argv
    return ["taskset", "-c", ",".join(str(c) for c in allowed[:cores])] + argv


GNU_TIME = "/usr/bin/time"


def run(argv, cwd, stdout=subprocess.DEVNULL):
    """Runs one process; returns (exit code, seconds, peak RSS in MiB).

    The peak comes from GNU time when it is installed: a child forked from this Python process
    would otherwise report Python's own resident size as its peak."""
    measure = os.path.exists(GNU_TIME)
    with tempfile.NamedTemporaryFile("r") as report:
        full = [GNU_TIME, "-q", "-f", "%M", "-o", report.name] + argv if measure else argv
        start = time.monotonic()
        proc = subprocess.Popen(full, cwd=cwd, stdout=stdout, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.monotonic() - start
        code = os.waitstatus_to_exitcode(status)
        err = proc.stderr.read().decode(errors="replace").strip()
        proc.stderr.close()
        peak_kib = usage.ru_maxrss
        if measure:
            lines = [l for l in report.read().split() if l.isdigit()]
            peak_kib = int(lines[-1]) if lines else 0
    if code != 0:
        print("  ! %s exited %d: %s" % (" ".join(argv), code, err[-300:]), file=sys.stderr)
    return code, seconds, peak_kib / 1024.0


def size_of(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def warm(path):
    """Reads a tree once so that both tools find it in the page cache."""
    for dirpath, _, files in os.walk(path):
        for f in files:
            with open(os.path.join(dirpath, f), "rb") as h:
                while h.read(1 << 20):
                    pass


class Table:
    def __init__(self):
        self.rows = []

    def add(self, what, ours, theirs, ref_name, ours_size=0, their_size=0):
        self.rows.append((what, ours, theirs, ref_name, ours_size, their_size))

    def show(self):
        head = ("%-42s %8s %8s %7s %9s %9s %6s %8s %8s"
                % ("operation (vs)", "ours s", "ref s", "time x", "ours MB", "ref MB", "size x",
                   "ours MiB", "ref MiB"))
        print(head)
        print("-" * len(head))
        for what, ours, theirs, ref, osz, tsz in self.rows:
            ok = ours[0] == 0 and theirs[0] == 0
            ratio = ours[1] / theirs[1] if ok and theirs[1] > 0 else float("nan")
            sratio = "%6.3f" % (osz / tsz) if osz and tsz else "      "
            print("%-42s %8.2f %8.2f %7.2f %9s %9s %s %8.1f %8.1f%s"
                  % ("%s (%s)" % (what, ref), ours[1], theirs[1], ratio,
                     "%.1f" % (osz / 1e6) if osz else "", "%.1f" % (tsz / 1e6) if tsz else "",
                     sratio, ours[2], theirs[2], "" if ok else "   FAILED"))


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def bench_tree(table, vzip, work, name):
    """Add at levels 6 and 1, extract, test and list of one corpus directory under work."""
    warm(os.path.join(work, name))
    ours_zip = os.path.join(work, name + "-vzip.zip")
    info_zip = os.path.join(work, name + "-infozip.zip")
    for level in ("6", "1"):
        for p in (ours_zip, info_zip):
            if os.path.exists(p):
                os.remove(p)
        theirs = run(["zip", "-q", "-r", "-" + level, info_zip, name], work)
        ours = run([vzip, "a", "-r", "-" + level, ours_zip, name], work)
        table.add("%s add -%s" % (name, level), ours, theirs, "zip", size_of(ours_zip),
                  size_of(info_zip))
        if level == "6":
            seven = os.path.join(work, name + "-7zz.zip")
            if os.path.exists(seven):
                os.remove(seven)
            ref = run(["7zz", "a", "-bd", "-tzip", "-mx=5", "-mmt=%d" % usable_cores(), seven,
                       name], work)
            table.add("%s add -6" % name, ours, ref, "7zz", size_of(ours_zip), size_of(seven))
    # Extraction and testing read the same archive, Info-ZIP's, so only the reader differs.
    out = os.path.join(work, "out")
    fresh(out)
    theirs = run(["unzip", "-q", "-o", info_zip, "-d", out], work)
    fresh(out)
    ours = run([vzip, "x", "-o", "-d", out, info_zip], work)
    table.add("%s extract" % name, ours, theirs, "unzip")
    fresh(out)
    ref = run(["bsdtar", "-xf", info_zip, "-C", out], work)
    table.add("%s extract" % name, ours, ref, "bsdtar")
    shutil.rmtree(out, ignore_errors=True)
    theirs = run(["unzip", "-tq", info_zip], work)
    ours = run([vzip, "t", info_zip], work)
    table.add("%s test" % name, ours, theirs, "unzip -t")
    ref = run(["7zz", "t", "-bd", info_zip], work)
    table.add("%s test" % name, ours, ref, "7zz t")


def bench_tiny(table, vzip, work, files):
    """Extracting and testing an archive of many tiny files (Info-ZIP's), on 1 to all cores."""
    tree = os.path.join(work, "tiny")
    corpus.make_tiny_files(tree, files)
    archive = os.path.join(work, "tiny.zip")
    run(["zip", "-q", "-r", archive, "tiny"], work)
    shutil.rmtree(tree)
    warm(archive)
    out = os.path.join(work, "out")
    copy = os.path.join(work, "copy")
    fresh(out)
    run(["unzip", "-q", "-o", archive, "-d", out], work)
    theirs_test = run(["unzip", "-tq", archive], work)
    for cores in core_counts():
        what = "tiny %d, %d core%s" % (files, cores, "s" if cores > 1 else "")
        fresh(out)
        theirs = run(pinned(["unzip", "-q", "-o", archive, "-d", out], cores), work)
        fresh(out)
        ours = run(pinned([vzip, "x", "-o", "-d", out, archive], cores), work)
        table.add(what + " extract", ours, theirs, "unzip")
        shutil.rmtree(copy, ignore_errors=True)
        table.add(what + " extract", ours, run(pinned(["cp", "-r", out, copy], cores), work), "cp -r")
        table.add(what + " test", run(pinned([vzip, "t", archive], cores), work), theirs_test, "unzip -t")
    shutil.rmtree(out, ignore_errors=True)
    shutil.rmtree(copy, ignore_errors=True)


def bench_listing(table, vzip, work, entries):
    archive = os.path.join(work, "many.zip")
    corpus.make_many_entry_archive(archive, entries)
    warm(archive)
    ours = run([vzip, "l", archive], work)
    table.add("list %d entries" % entries, ours, run(["zipinfo", "-1", archive], work),
              "zipinfo -1")
    table.add("list %d entries" % entries, ours, run(["unzip", "-l", archive], work), "unzip -l")
    theirs = run(["unzip", "-tq", archive], work)
    for cores in core_counts():
        table.add("test %d entries, %d core%s" % (entries, cores, "s" if cores > 1 else ""),
                  run(pinned([vzip, "t", archive], cores), work), theirs, "unzip -t")


def main():
    vzip = os.path.abspath(sys.argv[1])
    scale = float(os.environ.get("BENCH_SCALE", "1"))
    base = os.environ.get("BENCH_DIR") or tempfile.gettempdir()
    work = tempfile.mkdtemp(prefix="vzip-bench-", dir=base)
    try:
        small_count = max(50, int(20000 * scale))
        small_bytes = int(200e6 * scale)
        mixed_bytes = int(200e6 * scale)
        entries = max(1000, int(1000000 * scale))
        tiny = max(1000, int(100000 * scale))
        groups = set((os.environ.get("BENCH_ONLY") or "small,mixed,tiny,listing").split(","))
        print("cores: %d   scale: %g   work: %s" % (usable_cores(), scale, work))
        print("corpus small: %d files, %.0f MB; mixed: 4 files of %.0f MB; tiny: %d files; "
              "listing: %d entries" % (small_count, small_bytes / 1e6, mixed_bytes / 1e6, tiny, entries))
        t = time.monotonic()
        if "small" in groups:
            corpus.make_small_files(os.path.join(work, "small"), small_count, small_bytes)
        if "mixed" in groups:
            corpus.make_mixed_files(os.path.join(work, "mixed"), 4, mixed_bytes)
        print("corpora generated in %.1f s\n" % (time.monotonic() - t))
        table = Table()
        for name in ("small", "mixed"):
            if name in groups:
                bench_tree(table, vzip, work, name)
        if "tiny" in groups:
            bench_tiny(table, vzip, work, tiny)
        if "listing" in groups:
            bench_listing(table, vzip, work, entries)
        table.show()
    finally:
        if not os.environ.get("BENCH_KEEP"):
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
