#!/usr/bin/env python3
"""Converts editions to daily posts with the console program and checks that a
standard mail parser reads every post as a message with headers and a body.

usage: posts_mail.py CLI WORKDIR SOURCE...

A source that does not exist is reported; when any is missing the test ends
with exit status 77 (skipped) after checking the others.
"""
import email
import email.policy
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
POST_NAME = re.compile(r"^n?\d{3,}\.txt$")


def check_post(path):
    """Returns a list of problems of one post file."""
    problems = []
    with open(path, "rb") as handle:
        raw = handle.read()
    message = email.message_from_bytes(raw, policy=email.policy.compat32)
    if message.defects:
        problems.append("parser defects: %r" % message.defects)
    names = message.keys()
    if not names or names[0] != "Subject":
        problems.append("headers %r do not start with Subject" % names)
    extra = [name for name in names if name not in ("Subject", "X-Reset")]
    if extra:
        problems.append("unexpected headers %r (body lines read as headers?)" % extra)
    if not (message.get("Subject") or "").strip():
        problems.append("empty Subject")
    if "X-Reset" in message and message["X-Reset"].strip() != "1":
        problems.append("X-Reset is %r" % message["X-Reset"])
    body = message.get_payload(decode=False)
    if not isinstance(body, str) or not body.strip():
        problems.append("no body")
    else:
        heading = body.lstrip("\r\n").split("\r\n", 1)[0]
        if ", starting at chapter " not in heading and ", Chapter " not in heading:
            problems.append("body does not start with the post heading: %r" % heading)
    return problems


def convert(cli, source, workdir):
    name = os.path.splitext(os.path.basename(source))[0]
    base = os.path.join(workdir, name)
    queue = os.path.join(base, "queue")
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(queue)
    arguments = [os.path.abspath(source), os.path.join(os.path.abspath(queue), name + ".txt"), "/Q", "/D", "/A"]
    result = subprocess.run([cli] + arguments, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("%s: conversion failed with status %d\n%s%s"
                         % (source, result.returncode, result.stdout, result.stderr))
    return queue


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    cli, workdir, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    missing = [source for source in sources if not os.path.isfile(source)]
    failures = 0
    for source in sources:
        if source in missing:
            continue
        queue = convert(cli, source, workdir)
        posts = sorted(name for name in os.listdir(queue) if POST_NAME.match(name))
        if not posts:
            print("%s: no posts written" % source)
            failures += 1
        for post in posts:
            for problem in check_post(os.path.join(queue, post)):
                print("%s: %s: %s" % (source, post, problem))
                failures += 1
        print("%s: %d posts read as mail messages" % (source, len(posts)))
    if failures:
        print("%d problems" % failures)
        return 1
    if missing:
        print("SKIPPED: sample edition(s) not in the tree yet: %s" % ", ".join(missing))
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
