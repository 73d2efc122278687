#!/usr/bin/env python3
"""The installed QuonDriver: the layout cmake --install lays out under a
prefix, nothing in it pointing back into the build tree, the user unit's own
command lines signing a document on the emulated device from the installed
folder and ending on SIGTERM, an install over it keeping the settings, and
the Debian package of the same build: its contents, and (as root) its life on
a private copy of this machine — installed over the older /opt/quon layout,
used by two users of the group quon in turn and refused to a stranger with
the group to join, installed again, removed and purged, the fiscal data kept
throughout."""

import argparse
import gzip
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

ARGS = None

PROGRAM_DIR = "opt/quon"
PROGRAMS = ["QuonDriver", "OtherQuon", "quonUpdater", "docdesk", "quon-emulator"]
COMPONENT = "libquondll_webupdate.so"
USER_UNIT = "usr/lib/systemd/user/quon-driver.service"
KIOSK_UNIT = "lib/systemd/system/quon-driver-kiosk.service"
GENERATED = [USER_UNIT, KIOSK_UNIT, "usr/share/applications/quon-driver.desktop",
             "usr/share/applications/quon-otherquon.desktop", "usr/bin/QuonDriver"]
DOC = "usr/share/doc/quon-driver"
DOCS = [f"{DOC}/copyright", f"{DOC}/changelog.gz", f"{DOC}/manual-en.md", f"{DOC}/manual-el.md",
        "usr/share/man/man1/QuonDriver.1.gz",
        f"{DOC}/images/main.png"]
EXPECTED = ([f"{PROGRAM_DIR}/{p}" for p in PROGRAMS + [COMPONENT, "quon-first-run"]] +
            [f"{PROGRAM_DIR}/defaults/Param.ini", f"{PROGRAM_DIR}/defaults/Param2.ini",
             f"{PROGRAM_DIR}/defaults/Param3.ini",
             "usr/share/icons/hicolor/scalable/apps/quon-driver.svg",
             "usr/share/icons/hicolor/scalable/apps/quon-otherquon.svg",
             "lib/udev/rules.d/99-quon-serial.rules"] + GENERATED + DOCS)
# Settings the package never installs: quon-first-run or the programs make them.
SETTINGS = ["Param.ini", "Param2.ini", "Param3.ini", "quonports.ini"]
DOCUMENT = "ΚΑΦΕΤΕΡΙΑ\r\nΑΠΟΔΕΙΞΗ 7001\r\nΣΥΝΟΛΟ 3,50\r\n".encode("cp1253")
WAIT = 30  # seconds for anything the driver does


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=300, **kwargs)


def install(prefix):
    run(ARGS.cmake, "--install", ARGS.build, "--prefix", str(prefix))


def wait_for(done, what, seconds=WAIT):
    deadline = time.monotonic() + seconds
    while not done():
        if time.monotonic() > deadline:
            raise AssertionError(f"not within {seconds} s: {what}")
        time.sleep(0.05)


def unit_service(path):
    """The [Service] settings of a unit file, each a list of its values."""
    settings, section = {}, None
    for line in path.read_text().splitlines():
        line = line.strip()
        if not line or line[0] in "#;":
            continue
        if line.startswith("["):
            section = line
        elif section == "[Service]":
            key, _, value = line.partition("=")
            settings.setdefault(key.strip(), []).append(value.strip())
    return settings


def elf_files(folder):
    for path in sorted(folder.iterdir()):
        if path.is_file() and path.read_bytes()[:4] == b"\x7fELF":
            yield path


class Emulator:
    """The installed quon-emulator serving one device on a TCP port."""

    def __init__(self, program, folder):
        self.log = folder.parent / "emulator.log"
        with open(self.log, "w") as log:
            self.process = subprocess.Popen([str(program), "--folder", str(folder), "--tcp", "0"],
                                            stdout=subprocess.PIPE, stderr=log, text=True)
        self.port = None
        deadline = time.monotonic() + WAIT
        while self.port is None and time.monotonic() < deadline:
            line = self.process.stdout.readline()
            if not line:
                break
            if line.startswith("tcp "):
                self.port = line.split(":")[-1].strip()
        if self.port is None:
            self.stop()
            raise AssertionError("the emulator did not listen: " + self.log.read_text())

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


class UserService:
    """The user unit's command lines, as systemd would run them for a user
    whose home is `home`: its Environment=, ExecStartPre=, WorkingDirectory=
    and ExecStart= read from the installed unit, %h replaced."""

    def __init__(self, unit, home, runtime):
        self.settings = unit_service(unit)
        self.home, self.runtime = home, runtime
        self.process = None
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUON_DRIVE", "XDG_RUNTIME_DIR")}
        env.update(HOME=str(home), XDG_RUNTIME_DIR=str(runtime))
        for assignment in self.settings.get("Environment", []):
            for item in shlex.split(assignment):
                name, _, value = item.partition("=")
                env[name] = self.expand(value)
        self.env = env

    def expand(self, text):
        return text.replace("%h", str(self.home))

    def command(self, key):
        values = self.settings[key]
        assert len(values) == 1, f"one {key}= expected: {values}"
        return [self.expand(word) for word in shlex.split(values[0].lstrip("-"))]

    @property
    def folder(self):
        return Path(self.expand(self.settings["WorkingDirectory"][0].lstrip("-")))

    def start(self):
        subprocess.run(self.command("ExecStartPre"), check=True, env=self.env, timeout=WAIT)
        self.log = open(self.home / "driver.log", "ab")
        self.process = subprocess.Popen(self.command("ExecStart"), cwd=self.folder, env=self.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def stop(self):
        """SIGTERM, as systemctl stop sends it; the exit status."""
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(WAIT)
        finally:
            self.log.close()

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
            self.log.close()


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="quon-install-"))
        self.prefix = self.root / "prefix"
        self.app = self.prefix / PROGRAM_DIR
        install(self.prefix)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def test_layout_names_the_prefix_and_never_the_build_tree(self):
        for name in EXPECTED:
            self.assertTrue((self.prefix / name).is_file(), name)
        for name in PROGRAMS + ["quon-first-run"]:
            self.assertTrue(os.access(self.app / name, os.X_OK), name)
        for name in SETTINGS:
            self.assertFalse((self.app / name).exists(), f"{name} is made at the first run, not installed")
        self.assertFalse((self.app / "data-folder").exists(), "a portable copy keeps its data beside the programs")
        changelog = (self.prefix / DOC / "changelog.gz").read_bytes()
        self.assertEqual(changelog[3] & 0x08, 0, "gzip -n: no file name")
        self.assertEqual(changelog[4:8], b"\0\0\0\0", "gzip -n: no time")
        self.assertTrue(gzip.decompress(changelog).decode().startswith(f"quon-driver ({ARGS.version}) "))

        build = str(Path(ARGS.build).resolve())
        elves = list(elf_files(self.app))
        self.assertEqual(sorted(p.name for p in elves), sorted(PROGRAMS + [COMPONENT]))
        for path in elves:
            dynamic = run("readelf", "-d", str(path)).stdout
            self.assertNotRegex(dynamic, r"\((RPATH|RUNPATH)\)", f"{path.name} carries a library path")
            libraries = run("ldd", str(path)).stdout
            self.assertNotIn("not found", libraries, path.name)
            self.assertNotIn(build, libraries, path.name)
        for name in GENERATED:
            text = (self.prefix / name).read_text()
            self.assertNotIn(build, text, name)
            self.assertNotRegex(text, r"@[A-Z_]+@", f"{name}: a placeholder left")
        self.assertIn(f"ExecStart={self.app}/QuonDriver -h",
                      (self.prefix / USER_UNIT).read_text().splitlines())
        self.assertIn(f"exec \"{self.app}/QuonDriver\"", (self.prefix / "usr/bin/QuonDriver").read_text())
        if shutil.which("desktop-file-validate"):  # Debian's desktop-file-utils
            for entry in (self.prefix / "usr/share/applications").glob("*.desktop"):
                result = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
                self.assertEqual((result.returncode, result.stdout), (0, ""), entry.name)

    def test_unit_signs_a_document_from_the_installed_folder_and_keeps_settings_over_an_upgrade(self):
        home, runtime = self.root / "home", self.root / "runtime"
        home.mkdir()
        runtime.mkdir(mode=0o700)
        emulator = Emulator(self.app / "quon-emulator", self.root / "device")
        service = UserService(self.prefix / USER_UNIT, home, runtime)
        try:
            self.assertEqual(service.folder, home / "QuonDrive")
            (self.app / "quonports.ini").write_bytes(f"com1 = tcp:127.0.0.1:{emulator.port}\r\n".encode())
            service.start()
            drop, out = service.folder / "in", service.folder / "out"
            for name in ["Param.ini", "Param2.ini", "Param3.ini"]:
                self.assertEqual((self.app / name).read_bytes(),
                                 (self.app / "defaults" / name).read_bytes(), name)
                # Param.ini holds the FTP sources' passwords: the shop's group, nobody else.
                self.assertEqual((self.app / name).stat().st_mode & 0o777, 0o660, name)
            self.hand_over(drop / "document.txt", DOCUMENT)
            signatures = self.app / "SignFiles"
            # The default output is the folder out/: every printout a file of its own.
            def printed():
                return b"".join(f.read_bytes() for f in sorted(out.glob("*.prn")))
            wait_for(lambda: len(list(signatures.glob("*_b.txt"))) == 1 and list(out.glob("*.prn")),
                     "the document signed and printed")
            self.assertIn("ΑΠΟΔΕΙΞΗ 7001", printed().decode("cp1253"))

            # A document waiting as the service stops is kept, and signed by
            # the next start.
            second = DOCUMENT.replace(b"7001", b"7002")
            self.hand_over(drop / "document.txt", second)
            self.assertEqual(service.stop(), 0, "QuonDriver ended on SIGTERM with an error")
            waiting = [p for folder in (drop, service.folder / "BBox" / "Spool") for p in folder.glob("*")
                       if p.is_file()]
            signed = len(list(signatures.glob("*_b.txt")))
            self.assertTrue(signed == 2 or any(p.read_bytes() == second for p in waiting),
                            f"the waiting document was lost: {signed} signed, waiting {waiting}")

            # An upgrade: the settings the user changed stay, the templates
            # are renewed.
            changed = (self.app / "Param.ini").read_bytes().replace(b"IdTQuon", b"IdTShop 12")
            (self.app / "Param.ini").write_bytes(changed)
            install(self.prefix)
            self.assertEqual((self.app / "Param.ini").read_bytes(), changed)
            self.assertTrue((self.app / "quonports.ini").read_bytes().startswith(b"com1 = tcp:"))

            service.start()
            wait_for(lambda: len(list(signatures.glob("*_b.txt"))) == 2, "the waiting document signed")
            wait_for(lambda: b"7002" in printed(), "the second document printed")
            self.assertIn(b"7001", printed(), "the first printout is kept")
            self.assertEqual((self.app / "Param.ini").read_bytes(), changed)
            self.assertEqual(service.stop(), 0)
        except BaseException:
            log = home / "driver.log"
            if log.exists():
                sys.stderr.write(log.read_text(errors="replace"))
            raise
        finally:
            service.kill()
            emulator.stop()

    @unittest.skipUnless(shutil.which("Xvfb"), "Xvfb is not installed")
    def test_sigterm_ends_the_driver_while_a_start_up_box_waits(self):
        """systemctl stop while the tax-settings warning waits for a click on
        a display: nobody will click, the driver ends all the same."""
        subprocess.run([str(self.app / "quon-first-run")], check=True, timeout=WAIT)
        # Tax files not kept: the start-up warns in a box.
        (self.app / "Param2.ini").write_bytes(b"[taxEKeep]=False\r\n")
        runtime, work = self.root / "runtime", self.root / "work"
        runtime.mkdir(mode=0o700)
        (work / "in").mkdir(parents=True)
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        driver = None
        try:
            display = xvfb.stdout.readline().strip()
            self.assertTrue(display.isdigit(), "Xvfb did not start")
            env = {k: v for k, v in os.environ.items()
                   if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUON_DRIVE")}
            env.update(DISPLAY=":" + display, XDG_RUNTIME_DIR=str(runtime))
            with open(work / "driver.log", "wb") as log:
                driver = subprocess.Popen([str(self.app / "QuonDriver")], cwd=work, env=env,
                                          stdout=log, stderr=subprocess.STDOUT)
                # The box is up once the start-up has logged its start and
                # gone quiet; a second is ample on any machine, and an end
                # requested earlier must end the driver just the same.
                wait_for(lambda: b"started" in (work / "driver.log").read_bytes(), "the driver started")
                time.sleep(1)
                driver.send_signal(signal.SIGTERM)
                self.assertEqual(driver.wait(WAIT), 0, (work / "driver.log").read_text(errors="replace"))
            self.assertIn("ending: SIGTERM", (work / "driver.log").read_text(errors="replace"))
        finally:
            if driver and driver.poll() is None:
                driver.kill()
                driver.wait()
            xvfb.terminate()
            xvfb.wait(10)
            xvfb.stdout.close()

    @staticmethod
    def hand_over(path, data):
        """As a point-of-sale program: written aside, moved into place whole."""
        staged = path.parent.parent / ("." + path.name)
        staged.write_bytes(data)
        staged.rename(path)

    @unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
    def test_units_verify(self):
        for unit in [USER_UNIT, KIOSK_UNIT]:
            result = subprocess.run(["systemd-analyze", "verify", "--man=no", str(self.prefix / unit)],
                                    capture_output=True, text=True, timeout=60)
            # Only the unit's own lines count: this machine's other units
            # and a missing running systemd are not the unit's fault.
            own = [line for line in (result.stdout + result.stderr).splitlines()
                   if Path(unit).name in line]
            self.assertEqual(own, [], unit)


def build_package(folder):
    run(ARGS.cpack, "-G", "DEB", "--config", str(Path(ARGS.build) / "CPackConfig.cmake"), "-B", str(folder))
    packages = list(Path(folder).glob("*.deb"))
    assert len(packages) == 1, packages
    return packages[0]


@unittest.skipUnless(shutil.which("dpkg-deb") and shutil.which("dpkg-shlibdeps"), "dpkg-dev is not installed")
class DebianPackageTest(unittest.TestCase):
    def test_package_holds_the_layout_and_no_settings(self):
        with tempfile.TemporaryDirectory(prefix="quon-deb-") as folder:
            package = build_package(folder)
            self.assertEqual(package.name, f"quon-driver_{ARGS.version}_amd64.deb")
            listing = run("dpkg-deb", "-c", str(package)).stdout
            paths = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
            for name in EXPECTED + [f"{PROGRAM_DIR}/data-folder"]:
                self.assertIn("/" + name, paths)
            for name in SETTINGS:
                self.assertNotIn(f"/{PROGRAM_DIR}/{name}", paths)
            self.assertFalse(any(p.startswith("/var/lib/quon") for p in paths), "the data folder is postinst's")
            info = run("dpkg-deb", "-I", str(package)).stdout
            depends = re.search(r"^ Depends: (.*)$", info, re.M)
            self.assertIsNotNone(depends, info)
            for library in ["libqt6widgets6", "libqt6printsupport6", "libcups2", "libcurl", "libzip4",
                            "libqrencode4", "libssl3", "adduser", "init-system-helpers"]:
                self.assertIn(library, depends.group(1))
            self.assertRegex(info, rf"(?m)^ Version: {re.escape(ARGS.version)}$")
            maintainer = re.search(r"^ Maintainer: (.*)$", info, re.M).group(1)
            self.assertRegex(maintainer, r"^[^<>]+ <[^@<>]+@[^@<>]+\.[a-z]+>$")
            self.assertNotIn("localhost", maintainer)
            for script in ["postinst", "prerm", "postrm"]:
                self.assertIn(f" {script}", info)
            extracted = Path(folder) / "root"
            run("dpkg-deb", "-x", str(package), str(extracted))
            self.assertIn("ExecStart=/opt/quon/QuonDriver -h",
                          (extracted / USER_UNIT).read_text().splitlines())
            self.assertNotIn(folder, (extracted / USER_UNIT).read_text())
            self.assertEqual((extracted / PROGRAM_DIR / "data-folder").read_text(), "/var/lib/quon\n")
            kiosk = unit_service(extracted / KIOSK_UNIT)
            self.assertEqual(kiosk["User"], ["quon-kiosk"])
            for unit in [kiosk, unit_service(extracted / USER_UNIT)]:
                self.assertEqual(unit["UMask"], ["0007"])
                self.assertEqual(unit["NoNewPrivileges"], ["yes"])
                self.assertEqual(unit["CapabilityBoundingSet"], [""])
            self.assertEqual(kiosk["ReadWritePaths"], ["/var/lib/quon"])
            self.assertEqual(kiosk["ProtectSystem"], ["strict"])
            rules = (extracted / "lib/udev/rules.d/99-quon-serial.rules").read_text()
            self.assertIn('SYMLINK+="quon/$env{ID_SERIAL}-$env{ID_USB_INTERFACE_NUM}"', rules)
            if shutil.which("systemd-analyze"):
                for unit in [KIOSK_UNIT, USER_UNIT]:
                    result = subprocess.run(["systemd-analyze", "security", "--offline=yes", str(extracted / unit)],
                                            capture_output=True, text=True, timeout=60)
                    level = re.search(r"Overall exposure level for \S+: ([0-9.]+)", result.stdout)
                    self.assertIsNotNone(level, result.stdout + result.stderr)
                    # Kept as the README gives them: 1.7 and 3.7.
                    self.assertLessEqual(float(level.group(1)), 1.7 if unit == KIOSK_UNIT else 3.7, unit)


def overlay_usable():
    if os.geteuid() != 0 or not (shutil.which("unshare") and shutil.which("dpkg") and shutil.which("setpriv")):
        return False
    with tempfile.TemporaryDirectory(prefix="quon-overlay-probe-") as state:
        probe = subprocess.run([str(OVERLAY_ROOT), state, "true"], capture_output=True, timeout=60)
        return probe.returncode == 0


OVERLAY_ROOT = Path(__file__).resolve().parent / "overlay_root.sh"
OLD_DATA = {  # what the /opt/quon layout left in the program folder, and a namesake already moved
    "Param.ini": b"comcom1\r\nfinin/*.txt\r\nPrNout/\r\nIdTOld shop\r\n",
    "quonports.ini": b"com1 = emulated\r\n",
    "QuonJobs.log": b"2026-12-01 10:00:00 | command line | a.txt | 0 | 00000001\n",
    "SignFiles/ABC1234567826120100010001_b.txt": b"old signature\r\n",
    "SignFiles/History/ABC12345678000000010": b"old copy\r\n",
    ".Result.lock": b"",
}


@unittest.skipUnless(shutil.which("dpkg-deb") and shutil.which("dpkg-shlibdeps"), "dpkg-dev is not installed")
class DebianSystemTest(unittest.TestCase):
    """The package on a private copy of this machine (overlay_root.sh)."""

    @classmethod
    def setUpClass(cls):
        if not overlay_usable():
            raise unittest.SkipTest("needs root, unshare, setpriv and an overlay of / (a private copy of the machine)")
        cls.folder = Path(tempfile.mkdtemp(prefix="quon-system-"))
        cls.state = cls.folder / "state"
        package = build_package(cls.folder / "deb")
        (cls.state / "upper" / "tmp").mkdir(parents=True)
        shutil.copy(package, cls.state / "upper" / "tmp" / "quon-driver.deb")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def root(self, *command, check=True):
        """A command as root on the copy; its output."""
        result = subprocess.run([str(OVERLAY_ROOT), str(self.state), *command], capture_output=True, text=True,
                                timeout=300)
        if check:
            self.assertEqual(result.returncode, 0, f"{command}: {result.stdout}{result.stderr}")
        return result.stdout + result.stderr

    def as_user(self, user, script):
        """A shell script as `user` (with the groups the copy gives it) in its home; exit code, output and
        error output."""
        runtime = f"/tmp/runtime-{user}"
        command = (f"mkdir -p {runtime} && chown {user}: {runtime} && chmod 700 {runtime} && "
                   f"cd /home/{user} && exec setpriv --reuid={user} --regid={user} --init-groups "
                   f"env -i PATH=/usr/bin:/bin HOME=/home/{user} XDG_RUNTIME_DIR={runtime} "
                   f"QT_QPA_PLATFORM=offscreen sh -c {shlex.quote(script)}")
        result = subprocess.run([str(OVERLAY_ROOT), str(self.state), "sh", "-c", command], capture_output=True,
                                text=True, timeout=300)
        return result.returncode, result.stdout, result.stderr

    def file(self, path):
        return self.state / "upper" / path.lstrip("/")

    def test_upgrade_from_the_opt_layout_two_users_a_stranger_reinstall_remove_and_purge(self):
        # The older layout: everything in /opt/quon, the group's and sticky;
        # an older kiosk unit's /var/lib/quon/drive; Param2.ini already in
        # the data folder, so the old one must stay where it is.
        old = ["addgroup --system quon >/dev/null", "mkdir -p /opt/quon /var/lib/quon/drive",
               "chgrp quon /opt/quon", "chmod 3775 /opt/quon",
               "printf 'kept\\r\\n' > /opt/quon/Param2.ini", "printf 'new\\r\\n' > /var/lib/quon/Param2.ini"]
        for name, data in OLD_DATA.items():
            target = f"/opt/quon/{name}"
            old.append(f"mkdir -p {shlex.quote(str(Path(target).parent))}")
            old.append(f"printf %s {shlex.quote(data.decode())} > {shlex.quote(target)}")
        old.append("chmod -R go-rwx /opt/quon/SignFiles")  # a first user's 0700 folders
        self.root("sh", "-c", " && ".join(old))

        installed = self.root("dpkg", "-i", "/tmp/quon-driver.deb")
        for name in {name.split("/")[0] for name in OLD_DATA}:
            self.assertIn(f"moved /opt/quon/{name} -> /var/lib/quon/{name}", installed)
        for name, data in OLD_DATA.items():
            self.assertEqual(self.file(f"/var/lib/quon/{name}").read_bytes(), data, name)
        self.assertIn("kept /opt/quon/Param2.ini: /var/lib/quon/Param2.ini is already there", installed)
        self.assertIn("sudo usermod -aG quon", installed)
        modes = self.root("stat", "-c", "%n %U:%G %a", "/var/lib/quon", "/opt/quon", "/var/lib/quon/SignFiles",
                          "/var/lib/quon/SignFiles/History", "/var/lib/quon/Param.ini", "/opt/quon/Param2.ini")
        self.assertEqual(modes.splitlines(), ["/var/lib/quon root:quon 2770", "/opt/quon root:root 755",
                                              "/var/lib/quon/SignFiles root:quon 2770",
                                              "/var/lib/quon/SignFiles/History root:quon 2770",
                                              "/var/lib/quon/Param.ini root:quon 660",
                                              "/opt/quon/Param2.ini root:quon 644"])  # untouched
        self.assertIn("quon-kiosk:", self.root("getent", "passwd", "quon-kiosk"))

        # Two users of the group in turn, and one outside it.
        self.root("sh", "-c", "useradd -m -G quon shopa && useradd -m -G quon shopb && useradd -m stranger")
        sign = ("printf 'RECEIPT {n}\\r\\nTOTAL 5,00\\r\\n' > inv{n}.txt && "
                "QuonDriver 1 $HOME/inv{n}.txt 0 $HOME/inv{n}.prn 0; head -n 1 inv{n}.Out")
        zreport = "QuonDriver 1 makezreport 0 0 0; head -n 1 MakeZRep.Out"
        steps = [("shopa", sign.format(n=1)), ("shopb", sign.format(n=2)), ("shopa", zreport),
                 ("shopb", sign.format(n=3)), ("shopb", zreport), ("shopa", sign.format(n=4))]
        for user, script in steps:
            code, output, errors = self.as_user(user, script)
            self.assertEqual((code, output.splitlines()), (0, [" 0 "]), f"{user}: {output}{errors}")
        listing = self.root("sh", "-c", "find /var/lib/quon -newer /var/lib/quon/quonports.ini "
                            "-printf '%p %g %m\\n'")
        for line in listing.splitlines():
            path, group, mode = line.rsplit(" ", 2)
            self.assertEqual(group, "quon", line)
            self.assertEqual(int(mode, 8) & 0o007, 0, line)
        jobs = self.file("/var/lib/quon/QuonJobs.log").read_text().splitlines()
        self.assertEqual(len(jobs), 1 + 4, "the older line, then the four documents")

        code, output, errors = self.as_user("stranger", sign.format(n=5))
        self.assertIn("Ask the administrator to add you to the group quon", errors)
        self.assertIn("/var/lib/quon: Permission denied; the members of the group quon may use it", errors)
        self.assertNotEqual(output.splitlines(), [" 0 "], output + errors)

        # An administrator's mode stays over a reinstall: the package made
        # the folder once.
        self.root("chmod", "2750", "/var/lib/quon")
        self.root("dpkg", "-i", "/tmp/quon-driver.deb")
        self.assertEqual(self.root("stat", "-c", "%a", "/var/lib/quon").strip(), "2750")
        self.root("chmod", "2770", "/var/lib/quon")

        before = self.root("sh", "-c", "cd /var/lib/quon && find . -type f | sort | xargs sha256sum")
        removed = self.root("dpkg", "-r", "quon-driver")
        self.assertIn("the settings and the fiscal data stay in /var/lib/quon", removed)
        self.assertIn("deinstall ok config-files", self.root("dpkg", "-s", "quon-driver"))
        purged = self.root("dpkg", "-P", "quon-driver")
        self.assertIn("the settings and the fiscal data stay in /var/lib/quon", purged)
        self.assertIn("is not installed", self.root("dpkg", "-s", "quon-driver", check=False))
        self.assertEqual(self.root("sh", "-c", "cd /var/lib/quon && find . -type f | sort | xargs sha256sum"), before)
        self.assertEqual(self.root("sh", "-c", "test -e /usr/bin/QuonDriver || echo gone").strip(), "gone")
        self.assertIn("quon:", self.root("getent", "group", "quon"))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
