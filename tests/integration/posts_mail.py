#!/usr/bin/env python3
"""Converts editions to daily posts with the console program and checks that a
standard mail parser reads every post as a message with headers and a body, a
post with 8-bit bytes in the character set it declares.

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


CHARSET_HEADERS = ("MIME-Version", "Content-Type", "Content-Transfer-Encoding")
CONTROL = re.compile(r"[\x00-\x1f\x7f]")


def check_charset(path, raw, problems):
    """A post whose body holds 8-bit bytes declares windows-1252 and reads in
    it; a post in plain ASCII declares nothing; the header itself is ASCII."""
    split = raw.find(b"\r\n\r\n")
    header, body = raw[:split + 2], raw[split + 4:]
    if any(byte >= 0x80 for byte in header):
        problems.append("8-bit bytes in the header: %r" % header)
    message = email.message_from_bytes(raw, policy=email.policy.default)
    eight_bit = any(byte >= 0x80 for byte in body)
    declared = [name for name in CHARSET_HEADERS if name in message]
    if not eight_bit:
        if declared:
            problems.append("ASCII post declares %r" % declared)
        return message
    if message.get("MIME-Version") != "1.0":
        problems.append("MIME-Version is %r" % message.get("MIME-Version"))
    if message.get_content_type() != "text/plain" or message.get_content_charset() != "windows-1252":
        problems.append("Content-Type is %r" % message.get("Content-Type"))
    if message.get("Content-Transfer-Encoding") != "8bit":
        problems.append("Content-Transfer-Encoding is %r" % message.get("Content-Transfer-Encoding"))
    if message.get_payload(decode=True) != body:
        problems.append("the parser's body differs from the file's bytes")
    try:
        text = message.get_content()
    except (LookupError, UnicodeDecodeError) as error:
        problems.append("body does not decode in its charset: %s" % error)
    else:
        if text != body.decode("windows-1252"):
            problems.append("body decoded with the declared charset differs")
    return message


def check_subject(path, message, problems):
    """The Subject decodes (encoded words included) to one line of text; a New
    Testament post's Subject starts with the title of its heading."""
    subject = str(message.get("Subject") or "")
    if "=?" in subject:
        problems.append("Subject not decoded: %r" % subject)
    if CONTROL.search(subject):
        problems.append("control character in Subject %r" % subject)
    if os.path.basename(path).startswith("n"):
        content = message.get_payload(decode=True).decode("windows-1252", errors="replace")
        heading = content.lstrip("\r\n").split("\r\n", 1)[0]
        title = CONTROL.sub(" ", heading.split(", Chapter ", 1)[0])
        if not subject.startswith(title + " "):
            problems.append("Subject %r does not name the heading's title %r" % (subject, title))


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
    extra = [name for name in names if name not in ("Subject", "X-Reset") + CHARSET_HEADERS]
    if extra:
        problems.append("unexpected headers %r (body lines read as headers?)" % extra)
    if not str(message.get("Subject") or "").strip():
        problems.append("empty Subject")
    if "X-Reset" in message and str(message["X-Reset"]).strip() != "1":
        problems.append("X-Reset is %r" % message["X-Reset"])
    body = message.get_payload(decode=False)
    if not isinstance(body, str) or not body.strip():
        problems.append("no body")
    else:
        heading = body.lstrip("\r\n").split("\r\n", 1)[0]
        if ", starting at chapter " not in heading and ", Chapter " not in heading:
            problems.append("body does not start with the post heading: %r" % heading)
    decoded = check_charset(path, raw, problems)
    check_subject(path, decoded, problems)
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
