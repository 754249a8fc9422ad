"""Running the game as another user, with its sanitizer reports kept.

Root may write anywhere, so a test of files the game must not be able to write runs
the game as `nobody`. That user may not reach the build folder (a clone in a mode-700
folder), the sanitizer suppression files in it, or the folder the other runs'
reports go to. A report the sanitizer cannot write is lost, and the run ends at
start-up with status 66 and no word of what it wanted to say.

So before the run, a staging folder that the user can reach receives a copy of the
executable, copies of the suppression files and a report folder owned by the user;
the *SAN_OPTIONS given to the game point there. After the run, every report left
there is moved into the folder its log_path named, so whatever checks the other
runs' reports checks these too.
"""

import os
import pwd
import shutil
import stat
import tempfile
from pathlib import Path

SANITIZER_VARIABLES = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS")
PATH_OPTIONS = ("suppressions",)


def _parse_options(text):
    """[(name, value)] of a sanitizer option string ("a=1:b=2")."""
    options = []
    for part in text.split(":"):
        if part:
            name, _, value = part.partition("=")
            options.append((name, value))
    return options


def _join_options(options):
    return ":".join(f"{name}={value}" for name, value in options)


def _reachable_by_all(folder):
    """Whether every user can pass through `folder` and all the folders above it."""
    folder = Path(folder).resolve()
    for part in [folder, *folder.parents]:
        if not os.stat(part).st_mode & stat.S_IXOTH:
            return False
    return True


def _staging_parent():
    for candidate in (tempfile.gettempdir(), "/tmp", "/dev/shm"):
        if Path(candidate).is_dir() and _reachable_by_all(candidate):
            return candidate
    raise RuntimeError("no temporary folder that every user can reach")


class OtherUser:
    """The executable, sanitizer files and reports of one run as user `name`."""

    def __init__(self, name):
        self.account = pwd.getpwnam(name)
        self.name = name
        self.stage = None
        self.report_homes = {}  # the base name of a report -> the folder it belongs in

    @property
    def uid(self):
        return self.account.pw_uid

    @property
    def gid(self):
        return self.account.pw_gid

    def prepare(self, executable, env):
        """Stages the run; returns the executable to start and `env` pointed at the stage."""
        self.stage = Path(tempfile.mkdtemp(prefix=f"tavo-e2e-as-{self.name}-",
                                           dir=_staging_parent()))
        self.stage.chmod(0o755)
        copy = self.stage / Path(executable).name
        shutil.copy2(executable, copy)
        copy.chmod(0o755)
        reports = self.stage / "reports"
        reports.mkdir()
        os.chown(reports, self.uid, self.gid)
        reports.chmod(0o700)
        env = dict(env)
        for variable in SANITIZER_VARIABLES:
            if env.get(variable):
                env[variable] = self._staged_options(variable, env[variable], reports)
        return copy, env

    def _staged_options(self, variable, text, reports):
        staged = []
        for name, value in _parse_options(text):
            if name in PATH_OPTIONS and value:
                readable = self.stage / f"{variable.lower()}-{Path(value).name}"
                shutil.copy(value, readable)
                readable.chmod(0o644)
                value = str(readable)
            elif name == "log_path" and value not in ("stdout", "stderr"):
                base = Path(value).name
                self.report_homes[base] = Path(value).parent
                value = str(reports / base)
            staged.append((name, value))
        return _join_options(staged)

    def collect(self):
        """Moves every report of the run to where its log_path said; returns their new paths."""
        moved = []
        if self.stage is None:
            return moved
        for report in sorted((self.stage / "reports").iterdir()):
            base = next((b for b in self.report_homes if report.name.startswith(b + ".")), None)
            if base is None:
                raise AssertionError(f"a sanitizer report no log_path asked for: {report}")
            suffix = report.name[len(base):]
            target = self.report_homes[base] / f"{base}-as-{self.name}{suffix}"
            shutil.move(report, target)
            moved.append(target)
        return moved

    def remove(self):
        if self.stage is not None:
            shutil.rmtree(self.stage, ignore_errors=True)
            self.stage = None
