#!/usr/bin/env python3
"""A source that tries to make TeX read or write a file of its choosing: its
header holds TeX's special characters and commands, its marks and text
"\\input" lines. The publish must make the PDF, with the header's title, and,
watched by strace, tex and dvipdfmx (and anything they start) must open for
writing, create, rename or remove nothing outside the job's temporary folder,
read no file outside it but TeX's and the system's own (not the source, not
the published edition, not /etc/hostname), and start no other program.

Usage: sandbox_check.py CLI SOURCE WORKDIR
"""
import glob
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfcheck  # noqa: E402

# What tex and dvipdfmx may read besides their job's folder: TeX's trees and
# configuration, the C library's files, the time zone and the paper size.
SYSTEM = ("/usr/share/texlive/", "/usr/share/texmf/", "/usr/local/share/texmf/", "/var/lib/texmf/",
          "/etc/texmf/", "/usr/lib/", "/lib/", "/lib64/", "/usr/share/locale/", "/usr/lib/locale/",
          "/etc/ld.so.cache", "/etc/localtime", "/usr/share/zoneinfo/", "/etc/papersize", "/etc/paperspecs",
          "/dev/null", "/dev/tty", "/proc/self/")
PROGRAMS = ("tex", "dvipdfmx")

CALL = re.compile(r"^(\w+)\((.*)\) += (-?\d+)")
# A path argument, or a descriptor with the path strace -y gives it.
PATH = re.compile(r'(?:(AT_FDCWD|\d+<([^>]*)>), )?"((?:[^"\\]|\\.)*)"')
WRITES = ("creat", "mkdir", "mkdirat", "rename", "renameat", "renameat2", "unlink", "unlinkat", "rmdir",
          "link", "linkat", "symlink", "symlinkat", "truncate", "chmod", "fchmodat", "utimensat", "mknod")


def paths(args, cwd):
    """The paths of a call's arguments, made absolute."""
    found = []
    for m in PATH.finditer(args):
        path = m.group(3).encode("latin-1").decode("unicode_escape")
        base = m.group(2) if m.group(2) else cwd
        found.append(os.path.normpath(path if path.startswith("/") else os.path.join(base or "/", path)))
    return found


def inside(path, folder):
    return path == folder or path.startswith(folder + "/")


def system(path):
    return any(inside(path, p.rstrip("/")) if p.endswith("/") else path == p for p in SYSTEM)


def main():
    cli, source, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if shutil.which("strace") is None:
        print("skipped: strace is not installed (Debian package strace)")
        return pdfcheck.SKIP
    pdfcheck.need("pdfinfo")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "tmp"))
    os.makedirs(os.path.join(work, "trace"))
    shutil.copy(source, os.path.join(work, "hostile.mst"))
    os.chdir(work)
    env = dict(os.environ, TMPDIR=os.path.join(work, "tmp"))
    # LeakSanitizer cannot run under ptrace: a sanitizer build checks for leaks
    # in the other tests, not in this traced run.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
    run = subprocess.run(["strace", "-f", "-ff", "-y", "-s", "4096", "-o", "trace/t",
                          "-e", "trace=%file,%process,chdir,fchdir", cli, "publish", "hostile.mst", "ed"],
                         capture_output=True, env=env)
    failures = []
    table = run.stdout.decode("cp1252")
    pdf_row = [line for line in table.splitlines() if line.startswith("PDF ")]
    if run.returncode != 0 or not pdf_row or "done, " not in pdf_row[0]:
        failures.append("publish exited with %d:\n%s%s" % (run.returncode, table, run.stderr.decode("cp1252")))
    elif pdfcheck.pdfinfo("ed/pdf/hostile.pdf").get("Title", "").find("\\input /etc/hostname") < 0:
        failures.append("the PDF's title is not the header's")

    # The processes of tex and dvipdfmx, and those they started.
    calls = {}
    for name in glob.glob("trace/t.*"):
        with open(name, encoding="latin-1") as f:
            calls[int(name.rsplit(".", 1)[1])] = [m.groups() for m in map(CALL.match, f) if m]
    watched = set()
    for pid, lines in calls.items():
        if any(c == "execve" and r == "0" and os.path.basename(paths(a, "/")[0]) in PROGRAMS for c, a, r in lines):
            watched.add(pid)
    more = list(watched)
    while more:
        for c, a, r in calls.get(more.pop(), []):
            if c in ("clone", "clone3", "fork", "vfork") and int(r) > 0 and int(r) not in watched:
                watched.add(int(r))
                more.append(int(r))
    if len([p for p in watched if any(c == "execve" for c, _, _ in calls[p])]) < 2:
        failures.append("strace saw no run of tex and dvipdfmx")

    job = None
    reads = writes = 0
    for pid in sorted(watched):
        cwd = None
        for call, args, result in calls[pid]:
            if result.startswith("-"):
                continue
            named = paths(args, cwd)
            if call == "chdir":
                cwd = named[0]
                if job is None and os.path.basename(cwd).startswith("mstcnvt-pdf-"):
                    job = cwd
            if job is None:
                failures.append("pid %d: %s(%s) before the job's folder" % (pid, call, args))
                continue
            if call == "execve":
                if os.path.basename(named[0]) not in PROGRAMS:
                    failures.append("pid %d started %s" % (pid, named[0]))
            elif call in ("open", "openat", "openat2"):
                path = named[-1]
                if re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC", args):
                    writes += 1
                    if not inside(path, job) and path not in ("/dev/null", "/dev/tty"):
                        failures.append("pid %d opened %s for writing" % (pid, path))
                elif not inside(path, job) and not system(path):
                    failures.append("pid %d read %s" % (pid, path))
                else:
                    reads += 1
            elif call in WRITES:
                writes += 1
                for path in named:
                    if not inside(path, job):
                        failures.append("pid %d: %s %s" % (pid, call, path))
            elif call in ("chdir", "fchdir") and cwd and not inside(cwd, job):
                failures.append("pid %d went to %s" % (pid, cwd))
    if os.listdir("tmp"):
        failures.append("the temporary folder is left: %s" % os.listdir("tmp"))
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("%d processes of tex and dvipdfmx: %d files read, %d written, all in their folder or TeX's own" %
              (len(watched), reads, writes))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
