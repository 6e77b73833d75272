#!/usr/bin/env python3
"""The journeys' client of the Standalone's test control channel: the Standalone started with VELMORA_TEST_CONTROL
set to a socket path listens there for newline-delimited JSON requests and answers each with one JSON line
(src/ui/platform/TestControlRequests.h says what it answers).

As a module:
    with Control(path) as control:
        control.request("press", id="header.file")
        control.wait_until(lambda: control.find(id="header.page")["showing"], 10)

From the shell (one request, its answer printed as JSON; non-zero status when the answer is not ok):
    standalone_control.py SOCKET OP [NAME=VALUE...]          VALUE read as JSON when it parses, else as a string
    standalone_control.py SOCKET wait SECONDS OP [NAME=VALUE...] -- FIELD=VALUE...
        asks again until every FIELD of the answer (a dotted path: "text", "bounds.2") equals VALUE (JSON when it
        parses), or FIELD~TEXT holds TEXT, or FIELD!=VALUE does not equal it, or FIELD=~REGEX has a match of
        the Python regular expression REGEX (^ and $ at each line); prints the last answer, status 1 when the time
        ran out
    standalone_control.py SOCKET connect SECONDS              waits until the channel answers
    standalone_control.py SOCKET text OP                      prints the answer's "text" (state, report, status)
    standalone_control.py SOCKET field FIELD OP [NAME=VALUE...]  prints one field of the answer (JSON for a list, an
        object or a truth value, nothing when absent)
    standalone_control.py serve FOLDER PID                    answers the shell's requests (standalone-x-session.sh's
        control and its kin) without a new interpreter each: each request on the FIFO FOLDER/requests is a count and
        the arguments of one of the forms above, each ended by a NUL; each answer on FOLDER/answers is its status on a
        line, then what that form prints and what it says on its error output, each ended by a NUL. It ends when
        the process PID does.
"""

import contextlib
import io
import json
import os
import re
import select
import socket
import sys
import time
import traceback


class ControlError(Exception):
    pass


class Control:
    def __init__(self, path, timeout=30.0):
        self.path = path
        self.timeout = timeout
        self.sock = None
        self.buffer = b""

    def __enter__(self):
        self.connect()
        return self

    def __exit__(self, *_):
        self.close()

    def connect(self):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(self.timeout)
        self.sock.connect(self.path)

    def close(self):
        if self.sock is not None:
            self.sock.close()
            self.sock = None

    def request(self, op, **fields):
        """Sends one request and returns its answer (a dict)."""
        if self.sock is None:
            self.connect()
        line = json.dumps(dict(op=op, **fields)) + "\n"
        self.sock.sendall(line.encode())
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ControlError("the channel closed the connection")
            self.buffer += chunk
        answer, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(answer.decode())

    def find(self, **query):
        return self.request("find", **query)

    def text(self, op):
        return self.request(op).get("text", "")

    def wait_until(self, predicate, timeout, interval=0.05):
        """Asks predicate (which reads the channel's answers) until it gives a true value, which is returned; None
        when timeout seconds passed first. Each round waits on the channel's answer, then a short pause between
        rounds so that a poll does not keep the message thread busy."""
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() >= deadline:
                return None
            time.sleep(interval)


def wait_for_channel(path, timeout):
    """A Control connected to path, once the Standalone listens there; None when it did not within timeout."""
    start = time.monotonic()
    refused_since = None
    while True:
        control = Control(path)
        try:
            control.connect()
            return control
        except OSError as error:
            control.close()
            now = time.monotonic()
            # A socket nobody listens on is one a Standalone left behind (it listens as soon as it binds)
            if isinstance(error, ConnectionRefusedError):
                refused_since = refused_since or now
                if now - refused_since > 1.0:
                    return None
            if now - start >= timeout:
                return None
            time.sleep(0.05)


def field(answer, path):
    value = answer
    for part in path.split("."):
        if isinstance(value, list):
            try:
                value = value[int(part)]
            except (ValueError, IndexError):
                return None
        elif isinstance(value, dict):
            value = value.get(part)
        else:
            return None
    return value


def parse_value(text):
    try:
        return json.loads(text)
    except ValueError:
        return text


def parse_fields(arguments):
    fields = {}
    for argument in arguments:
        name, _, value = argument.partition("=")
        fields[name] = parse_value(value)
    return fields


def matches(answer, condition):
    name, regex, pattern = condition.partition("=~")
    if regex and re.fullmatch(r"[\w.]+", name):
        got = field(answer, name)
        return got is not None and re.search(pattern, str(got), re.MULTILINE) is not None
    if "!=" in condition:
        name, value = condition.split("!=", 1)
        return field(answer, name) != parse_value(value)
    if "~" in condition and ("=" not in condition or condition.index("~") < condition.index("=")):
        name, value = condition.split("~", 1)
        got = field(answer, name)
        return got is not None and value in str(got)
    name, value = condition.split("=", 1)
    return field(answer, name) == parse_value(value)


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    path, op = argv[1], argv[2]
    if op == "connect":
        control = wait_for_channel(path, float(argv[3]))
        if control is None:
            print(f"the Standalone's control channel at {path} did not answer in {argv[3]} s")
            return 1
        control.close()
        return 0
    control = wait_for_channel(path, 10)
    if control is None:
        print(f"no control channel at {path}")
        return 1
    with control:
        if op == "field":
            answer = control.request(argv[4], **parse_fields(argv[5:]))
            value = field(answer, argv[3])
            print(json.dumps(value) if isinstance(value, (list, dict, bool)) else "" if value is None else value)
            return 0 if answer.get("ok") else 1
        if op == "text":
            answer = control.request(argv[3])
            sys.stdout.write(answer.get("text", ""))
            return 0 if answer.get("ok") else 1
        if op == "wait":
            seconds, op = float(argv[3]), argv[4]
            rest = argv[5:]
            split = rest.index("--") if "--" in rest else len(rest)
            fields, conditions = parse_fields(rest[:split]), rest[split + 1:]
            last = {}

            def answered():
                nonlocal last
                last = control.request(op, **fields)
                return last.get("ok") and all(matches(last, c) for c in conditions)

            done = control.wait_until(answered, seconds)
            print(json.dumps(last))
            return 0 if done else 1
        answer = control.request(op, **parse_fields(argv[3:]))
        print(json.dumps(answer))
        return 0 if answer.get("ok") else 1


def serve(folder, parent):
    """Answers requests until the process parent ends (see the usage above)."""
    requests = os.open(os.path.join(folder, "requests"), os.O_RDWR)
    answers = os.open(os.path.join(folder, "answers"), os.O_RDWR)
    pending = b""

    def take():
        """The next NUL-ended field, reading more as needed; None when parent ended first."""
        nonlocal pending
        while b"\0" not in pending:
            ready, _, _ = select.select([requests], [], [], 1.0)
            if not ready:
                try:
                    os.kill(parent, 0)
                except OSError:
                    return None
                continue
            pending += os.read(requests, 65536)
        value, pending = pending.split(b"\0", 1)
        return value.decode(errors="replace")

    while True:
        count = take()
        if count is None:
            return 0
        arguments = []
        for _ in range(int(count)):
            argument = take()
            if argument is None:
                return 0
            arguments.append(argument)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                status = main(["standalone_control.py"] + arguments)
            except Exception:
                traceback.print_exc()
                status = 1
        printed, said = (text.getvalue().replace("\0", "").encode() for text in (out, err))
        answer = f"{status}\n".encode() + printed + b"\0" + said + b"\0"
        while answer:
            answer = answer[os.write(answers, answer):]


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "serve":
        sys.exit(serve(sys.argv[2], int(sys.argv[3])))
    sys.exit(main(sys.argv))
