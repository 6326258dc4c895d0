#!/usr/bin/env python3
"""The examples of the README and the manual pages, run as they stand.

    examples_test.py SOURCE_DIR BUILD_DIR

Each example of README.md ("    $ COMMAND" and the lines after it) runs in
bash, in a scratch directory where the programs of BUILD_DIR come first on
the PATH, one after the other as a reader would type them (a `cd` holds
for the examples after it); a lookup or solve with no lists of its own runs
where the build left the lists of its language. What it prints must be
what the README shows: lines that start with "orvane-find:" on standard
error, the rest on standard output; "..." stands for any further lines,
"(N dots in all)" for a line of N dots, and in the interactive example the
word after "Enter word: " is what is typed. The manual page's example that
shows what it prints is run the same way; the others must succeed.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

failures = []


def expect(name, lines, out, err):
    while lines and lines[-1] == "":
        lines = lines[:-1]
    rest = lines and lines[-1] == "..."
    lines = lines[:-1] if rest else lines
    want_err = [line for line in lines if line.startswith("orvane-find:")]
    want_out = [line for line in lines if not line.startswith("orvane-find:")]
    for want, got, stream in ((want_out, out, "output"), (want_err, err, "standard error")):
        got = got.split("\n")
        for lines_ in (got, want):
            while lines_ and lines_[-1] == "":
                lines_.pop()
        if rest:
            got = got[:len(want)]
        # a run of dots, as the README counts them
        want = [re.sub(r"\.+ \((\d+) dots in all\)$", lambda m: "." * int(m.group(1)), line) for line in want]
        if want != got:
            failures.append(f"{name}: {stream}\n  wanted {want}\n  got    {got}")


def run_shown(command, shown, cwd, env, stdin=""):
    """Runs the example and checks what it prints against shown. A build
    with sanitizers runs ten times slower, and a busy machine slower too: a
    solve that its time bound (under a second) cut short is tried again with
    time enough."""
    status, out, err = run(command, cwd, env, stdin)
    failed = len(failures)
    expect(command, list(shown), out, err)
    if len(failures) > failed and "--solve" in command and "-t " not in command:
        del failures[failed:]
        status, out, err = run(command.replace("orvane-find ", "orvane-find -t 600 ", 1), cwd, env, stdin)
        expect(command, list(shown), out, err)
    return status, out, err


def run(command, cwd, env, stdin=""):
    result = subprocess.run(["bash", "-c", command], cwd=cwd, env=env, input=stdin, capture_output=True, text=True,
                            timeout=120)
    return result.returncode, result.stdout, result.stderr


def readme_examples(path):
    """Each "$ command" of the README with the lines shown after it."""
    examples = []
    current = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("    $ "):
            current = (line[6:], [])
            examples.append(current)
        elif current is not None and (line.startswith("    ") or not line.strip()):
            current[1].append(line[4:])
        else:
            current = None  # prose ends an example
    return examples


def man_examples(path):
    """The manual page's example commands, each with what it is shown to
    print (None where it shows nothing)."""
    text = open(path, encoding="utf-8").read()
    section = text[text.index(".SH EXAMPLES"):]
    section = section[:section.index(".SH SEE ALSO")]
    blocks = re.findall(r"\.nf\n(.*?)\.fi\n(.*?)(?=\.nf\n|$)", section, re.S)

    def plain(roff):
        for code, char in (("\\-", "-"), ("\\(aq", "'"), ("\\e", "\\")):
            roff = roff.replace(code, char)
        return roff

    result = []
    printed = False
    for body, after in blocks:
        body = plain(body)
        if printed:
            result[-1] = (result[-1][0], body.rstrip("\n").split("\n"))
        else:
            result.extend((command, None) for command in body.replace("\\\n", "").strip().split("\n"))
        printed = "prints" in after
    return result


def main():
    source, build = sys.argv[1:3]
    env = dict(os.environ, PATH=build + os.pathsep + os.environ["PATH"], LC_ALL="C.UTF-8")
    lists = {"en": os.path.join(build, "lists"), "es": os.path.join(build, "lists-es")}
    with tempfile.TemporaryDirectory() as scratch:
        cwd = scratch
        for command, shown in readme_examples(os.path.join(source, "README.md")):
            if command.startswith(("sudo ", "(cd build", "cmake ")):
                continue
            stdin = ""
            if command == "orvane":
                typed = next(line for line in shown if line.startswith("Enter word: "))[len("Enter word: "):]
                stdin = typed + "\n"
                shown = [line.replace("Enter word: " + typed, "Enter word: ") for line in shown]
                at = shown.index("Enter word: ")
                shown[at:at + 2] = [shown[at] + shown[at + 1]]
            where = cwd
            if "--lang es" in command:
                where = lists["es"]
            elif "orvane-find" in command and not os.path.exists(os.path.join(cwd, "4.wl")):
                where = lists["en"]
            status, out, err = run_shown(command, shown, where, env, stdin)
            moved = re.search(r"(?:^|&& )cd (\S+)$", command)
            if moved:
                cwd = os.path.join(cwd, moved.group(1))
        cwd = tempfile.mkdtemp(dir=scratch)
        for command, shown in man_examples(os.path.join(source, "doc", "orvane-find.1.in")):
            if "book." in command:
                continue  # a book of the reader's own
            if command.startswith("mkdir lists"):
                # the lists the build made of the same dictionary
                os.symlink(lists["en"], os.path.join(cwd, "lists"))
                continue
            if shown is not None:
                status, out, err = run_shown(command, shown, cwd, env)
            else:
                status, out, err = run(command, cwd, env)
            if shown is None and status != 0:
                failures.append(f"{command}: status {status}\n{err}")
    for failure in failures:
        print(failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
