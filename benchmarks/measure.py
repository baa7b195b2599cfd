# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
"""Measures Tokeiro beside the reference clients and prints a Markdown report.

Called by benchmarks/run once everything is built. Every client that could set
the clock (the program, ntpdig -S, chronyd -Q) runs as an unprivileged user
with the recording preload library, which writes each clock set down instead
of making it. Time servers are Debian's chronyd -x on 127.0.0.1, their clocks
shifted by libfaketime; the NTS servers are the same chronyd with its key
exchange on, trusted through a certificate made for the run.
"""

import argparse
import json
import os
import platform
import pwd
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHRONY_SCRIPTS = os.path.join(REPO, "tests", "sync", "chrony")
NTS_SCRIPTS = os.path.join(REPO, "tests", "nts")
PYTHON = "/usr/bin/python3"  # Debian's, which has the ntp module

SHIFTS = [("+0", 0.0), ("+0.25", 0.25), ("-1.5", -1.5), ("+3.25", 3.25)]  # libfaketime text, seconds
CLIENT_TIMEOUT_S = 10
LOG_REPETITIONS = 5  # the log figures are the medians of these
BOUND_MS = (-1.5, 0.5)  # Tokeiro's end-to-end error from its millisecond resolution alone


class Failure(Exception):
    pass


# ---------------------------------------------------------------- set-up


class Paths:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        bench = os.path.join(self.build, "benchmarks")
        self.recorder = os.path.join(bench, "libtokeiro_clock_recorder.so")
        self.no_kernel_timestamps = os.path.join(bench, "libtokeiro_bench_no_kernel_timestamps.so")
        self.engine = os.path.join(bench, "tokeiro_engine_accuracy")
        self.window = os.path.join(bench, "tokeiro_window_benchmark")
        self.log = os.path.join(bench, "tokeiro_log_benchmark")
        self.session = os.path.join(bench, "tokeiro_session_benchmark")
        self.program = os.path.join(self.build, "src", "app", "tokeiro")
        self.ntpdig = os.path.join(REPO, "benchmarks", "ntpdig_on_port.py")
        self.chronyd = shutil.which("chronyd") or "/usr/sbin/chronyd"
        private = os.path.join(REPO, "build-tools", "chrony", "usr", "sbin", "chronyd")
        if not os.access(self.chronyd, os.X_OK) and os.access(private, os.X_OK):
            self.chronyd = private

    def check(self):
        for path in (self.recorder, self.no_kernel_timestamps, self.engine, self.window, self.log, self.program,
                     self.session):
            if not os.path.isfile(path):
                raise Failure("missing %s (benchmarks/run builds it)" % path)
        for path in ("/usr/bin/ntpdig", self.chronyd, PYTHON):
            if not os.access(path, os.X_OK):
                raise Failure("missing %s (scripts/setup installs it)" % path)


class Client:
    """The unprivileged user every client runs as: nobody when we are root."""

    def __init__(self):
        if os.geteuid() == 0:
            entry = pwd.getpwnam("nobody")
            self.uid, self.gid = entry.pw_uid, entry.pw_gid
        else:
            self.uid, self.gid = os.geteuid(), os.getegid()
        if self.uid == 0:
            raise Failure("no unprivileged user to run the clients as")

    def popen_args(self):
        if os.geteuid() != 0:
            return {}
        return {"user": self.uid, "group": self.gid, "extra_groups": []}

    def own(self, path):
        if os.geteuid() == 0:
            os.chown(path, self.uid, self.gid)

    def make_dir(self, path, mode=0o755):
        os.makedirs(path, exist_ok=True)
        os.chmod(path, mode)
        self.own(path)
        return path


class Scratch:
    def __init__(self, client):
        self.root = tempfile.mkdtemp(prefix="tokeiro-bench-")
        os.chmod(self.root, 0o755)
        self.client = client
        self.no_bus = os.path.join(self.root, "no-bus")  # never created: no bus is ever reached

    def client_dir(self, name):
        return self.client.make_dir(os.path.join(self.root, name))

    def env(self, home, record=None, extra=None):
        runtime = self.client.make_dir(os.path.join(home, "runtime"), 0o700)
        env = {
            "PATH": "/usr/bin:/bin:/usr/sbin:/sbin",
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "offscreen",
            "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=%s/system" % self.no_bus,
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=%s/session" % self.no_bus,
        }
        if record is not None:
            env["LD_PRELOAD"] = PATHS.recorder
            env["TOKEIRO_BENCH_RECORD"] = record
        env.update(extra or {})
        return env

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_tcp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class TimeServer:
    """chronyd -x on 127.0.0.1, its clock shifted by `shift` (libfaketime text)."""

    def __init__(self, scratch, shift):
        self.dir = os.path.join(scratch.root, "server%s" % shift)
        os.makedirs(self.dir, exist_ok=True)
        self.port = None
        error = ""
        for _ in range(3):  # another program may take the free port first
            port = free_udp_port()
            done = subprocess.run(
                ["bash", os.path.join(CHRONY_SCRIPTS, "start_chrony_server.sh"), str(port), self.dir, shift,
                 PATHS.no_kernel_timestamps],
                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
            if done.returncode == 0:
                self.port = port
                return
            error = done.stdout + done.stderr
        raise Failure("time server %s did not start:\n%s" % (shift, error))

    def stop(self):
        subprocess.run(["bash", os.path.join(CHRONY_SCRIPTS, "stop_chrony_server.sh"), self.dir],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)


class NtsTimeServer:
    """The same chronyd with its key exchange on 127.0.0.1 as well, as the NTS
    tests start it (start_nts_server.sh); cert is the certificate to trust."""

    def __init__(self, scratch, shift):
        self.dir = os.path.join(scratch.root, "nts%s" % shift)
        os.makedirs(self.dir, exist_ok=True)
        self.cert = os.path.join(self.dir, "cert.pem")
        error = ""
        for _ in range(3):  # another program may take a free port first
            port, ke_port = free_udp_port(), free_tcp_port()
            done = subprocess.run(
                ["bash", os.path.join(NTS_SCRIPTS, "start_nts_server.sh"), "--offset", shift, str(port),
                 str(ke_port), self.dir, PATHS.no_kernel_timestamps],
                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
            if done.returncode == 0:
                self.port, self.ke_port = port, ke_port
                return
            error = done.stdout + done.stderr
            self.stop()
        raise Failure("NTS time server %s did not start:\n%s" % (shift, error))

    def stop(self):
        subprocess.run(["bash", os.path.join(CHRONY_SCRIPTS, "stop_chrony_server.sh"), self.dir],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)


# ---------------------------------------------------------------- records


def read_record(path):
    """The preload's lines as lists of words; none when it wrote nothing."""
    try:
        with open(path) as f:
            return [line.split() for line in f if line.strip()]
    except FileNotFoundError:
        return []


def first(record, kind):
    for words in record:
        if words[0] == kind:
            return words
    return None


def set_error_ms(record, true_offset):
    """Requested time minus (true time at the call + true offset), ms; None without a set."""
    words = first(record, "settime")
    if words is None or words[1] != "0":  # CLOCK_REALTIME only
        return None
    requested, now = int(words[2]), int(words[3])
    return (requested - now - round(true_offset * 1e9)) / 1e6


def run_client(args, env, cwd=None, timeout=CLIENT_TIMEOUT_S):
    return subprocess.run(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=timeout, **CLIENT.popen_args())


# ---------------------------------------------------------------- the program


def write_program_settings(directory, port, resident, connect_at_startup, interval="10"):
    client = [
        ("サーバポート", "123"),
        ("常駐", resident),
        ("オフセット", "0"),
        ("定期調整間隔", interval),
        ("起動時", connect_at_startup),
        ("許容誤差", "0"),  # ms: every offset, 0 included, asks for a clock set
        ("許容応答時間", "600"),
        ("オフセット有効", "しない"),
        ("縦位置", "0"),
        ("横位置", "0"),
    ]
    text = "[Client]\r\n" + "".join("%s=%s\r\n" % pair for pair in client)
    for name, content in (("基本設定.ini", text), ("ServerAddr.ini", "127.0.0.1:%d" % port)):
        path = os.path.join(directory, name)
        with open(path, "wb") as f:
            f.write(content.encode("cp932"))
        CLIENT.own(path)


def program_dir(scratch, name):
    """A directory of the unprivileged user's holding a copy of the program, so
    that the program keeps its settings there."""
    directory = scratch.client_dir(name)
    program = os.path.join(directory, "tokeiro")
    shutil.copy2(PATHS.program, program)
    CLIENT.own(program)
    return directory


def run_program_once(directory, port, env_home, record):
    """Starts the program with connect-at-start-up; returns the record and the
    monotonic ns just before the spawn, once the clock set is recorded."""
    write_program_settings(directory, port, "しない", "する")
    if os.path.exists(record):
        os.remove(record)
    env = SCRATCH.env(env_home, record)
    log = open(os.path.join(directory, "program.out"), "w")
    spawned = time.monotonic_ns()
    process = subprocess.Popen([os.path.join(directory, "tokeiro")], env=env, cwd=directory,
                               stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                               **CLIENT.popen_args())
    deadline = time.monotonic() + CLIENT_TIMEOUT_S
    try:
        while time.monotonic() < deadline and process.poll() is None:
            if first(read_record(record), "settime") is not None:
                break
            time.sleep(0.005)
    finally:
        # It would close itself 5 s after the exchange: not worth the wait.
        process.kill()
        process.wait()
        log.close()
    return read_record(record), spawned


# ---------------------------------------------------------------- reference clients


def ntpdig_step(home, port, record):
    """ntpdig -S -j: its measured offset (s) and its recorded clock set."""
    if os.path.exists(record):
        os.remove(record)
    done = run_client([PYTHON, PATHS.ntpdig, "-S", "-j", "127.0.0.1"],
                      SCRATCH.env(home, record, {"TOKEIRO_NTP_PORT": str(port)}), cwd=home)
    offset = None
    for line in done.stdout.splitlines():
        if line.startswith("{"):
            offset = json.loads(line).get("offset")
    return offset, read_record(record)


def chronyd_measure(home, port, record, nts=None):
    """chronyd -Q -x: the offset it measures once (s; positive: this machine is behind).
    nts: (key-exchange port, certificate to trust) for an NTS source."""
    conf = os.path.join(home, "chronyd-q.conf")
    with open(conf, "w") as f:
        if nts is None:
            f.write("server 127.0.0.1 port %d iburst maxsamples 1\n" % port)
        else:
            f.write("server 127.0.0.1 port %d iburst maxsamples 1 nts ntsport %d\n" % (port, nts[0]))
            f.write("ntstrustedcerts %s\n" % nts[1])
        f.write("cmdport 0\nport 0\n")
        f.write("pidfile %s/chronyd-q.pid\n" % home)
        f.write("driftfile %s/chronyd-q.drift\n" % home)
    CLIENT.own(conf)
    # chronyd insists on being root: a user namespace gives it that inside only,
    # and -u root keeps it from switching to its system user.
    done = run_client(["unshare", "-r", PATHS.chronyd, "-Q", "-x", "-f", conf, "-u", "root"],
                      SCRATCH.env(home, record), cwd=home)
    match = re.search(r"System clock wrong by (-?[0-9.]+) seconds", done.stdout + done.stderr)
    if match is None:
        return None
    return float(match.group(1))


def session_exchanges(home, entry, ca_file, sessions, extra_env=None):
    """tokeiro_session_benchmark's exchanges, first and second of each session:
    dicts of key_exchanges and, unless lost, offset (s) and connect_to_set (ms)."""
    done = run_client([PATHS.session, entry, ca_file, str(sessions)], SCRATCH.env(home, extra=extra_env),
                      cwd=home, timeout=60 + sessions * 50)
    first, second = [], []
    for number, line in enumerate(done.stdout.splitlines()):
        words = line.split()
        exchange = {"key_exchanges": int(words[0])}
        if words[1] != "lost":
            exchange["offset"] = float(words[1])
            exchange["connect_to_set"] = int(words[2]) / 1e6
        (first if number % 2 == 0 else second).append(exchange)
    if not first:
        raise Failure("session benchmark %s failed:\n%s" % (entry, done.stderr[-2000:]))
    return first, second


# ---------------------------------------------------------------- measurements


def summary(values):
    if not values:
        return None
    return (min(values), statistics.median(values), max(values))


def measure_accuracy(samples, startup_runs):
    rows = []
    startup = None
    engine_home = SCRATCH.client_dir("engine")
    ref_home = SCRATCH.client_dir("reference")
    app = program_dir(SCRATCH, "program")
    record = os.path.join(SCRATCH.client_dir("records"), "record.txt")
    for shift, true_offset in SHIFTS:
        server = TimeServer(SCRATCH, shift)
        try:
            if startup is None:
                startup = measure_startup(app, server.port, startup_runs, record)
            done = run_client([PATHS.engine, str(server.port), str(samples)], SCRATCH.env(engine_home),
                              cwd=engine_home, timeout=60 + samples * 6)
            engine = [abs(float(v) - true_offset) * 1e6 for v in done.stdout.split() if v != "lost"]
            ntpdig, ntpdig_set, chrony, program_set = [], [], [], []
            for _ in range(samples):
                # One of each in turn, so that all three meet the same conditions.
                value = chronyd_measure(ref_home, server.port, record)
                if value is not None:
                    chrony.append(abs(value - true_offset) * 1e6)
                offset, rec = ntpdig_step(ref_home, server.port, record)
                if offset is not None:
                    ntpdig.append(abs(offset - true_offset) * 1e6)
                error = set_error_ms(rec, true_offset)
                if error is not None:
                    ntpdig_set.append(error)
                rec, _ = run_program_once(app, server.port, app, record)
                error = set_error_ms(rec, true_offset)
                if error is not None:
                    program_set.append(error)
            rows.append({"shift": true_offset, "engine": engine, "ntpdig": ntpdig, "chronyd": chrony,
                         "program_set": program_set, "ntpdig_set": ntpdig_set})
        finally:
            server.stop()
    return rows, startup


def measure_startup(app, port, runs, record):
    shown, sent = [], []
    for _ in range(runs):
        rec, spawned = run_program_once(app, port, app, record)
        show, send = first(rec, "show"), first(rec, "send")
        if show is not None:
            shown.append((int(show[1]) - spawned) / 1e6)
        if send is not None:
            sent.append((int(send[2]) - spawned) / 1e6)
    return {"shown": shown, "sent": sent, "runs": runs}


def measure_nts(samples):
    """Per offset: the engine's SNTP and NTS exchanges and chronyd -Q with each
    source, against one NTS-enabled chronyd; the connect-to-set times at the first."""
    rows = []
    timing = None
    home = SCRATCH.client_dir("nts")
    record = os.path.join(SCRATCH.client_dir("nts-records"), "record.txt")
    for shift, true_offset in SHIFTS:
        server = NtsTimeServer(SCRATCH, shift)
        try:
            plain_entry = "127.0.0.1:%d" % server.port
            nts_entry = "nts://127.0.0.1:%d" % server.ke_port
            done = run_client([PATHS.engine, str(server.port), str(samples)], SCRATCH.env(home), cwd=home,
                              timeout=60 + samples * 6)
            sntp = [abs(float(v) - true_offset) * 1e6 for v in done.stdout.split() if v != "lost"]
            with_ke, with_cookie = session_exchanges(home, nts_entry, server.cert, samples)
            chrony, chrony_nts = [], []
            for _ in range(samples):
                value = chronyd_measure(home, server.port, record)
                if value is not None:
                    chrony.append(abs(value - true_offset) * 1e6)
                value = chronyd_measure(home, server.port, record, (server.ke_port, server.cert))
                if value is not None:
                    chrony_nts.append(abs(value - true_offset) * 1e6)

            def errors(exchanges):
                return [abs(e["offset"] - true_offset) * 1e6 for e in exchanges if "offset" in e]

            rows.append({"shift": true_offset, "sntp": sntp, "nts_ke": errors(with_ke),
                         "nts_cookie": errors(with_cookie), "chronyd": chrony, "chronyd_nts": chrony_nts})
            if timing is None:
                plain_first, plain_second = session_exchanges(home, plain_entry, "", samples)
                # The same key exchange trusting the CA file alone: the system's store is not read.
                own_store, _ = session_exchanges(home, nts_entry, server.cert, samples,
                                                 {"SSL_CERT_FILE": server.cert,
                                                  "SSL_CERT_DIR": os.path.join(SCRATCH.root, "no-certs")})
                timing = {"shift": true_offset, "sessions": samples, "rows": [
                    ("SNTP, first exchange of a session", plain_first),
                    ("SNTP, second exchange of a session", plain_second),
                    ("NTS with a key exchange (first of a session), the store read once per run", with_ke),
                    ("… the same, SSL_CERT_FILE set to the CA file (no system store)", own_store),
                    ("NTS with a kept cookie (second of a session)", with_cookie)]}
        finally:
            server.stop()
    return rows, timing


def measure_window(samples, exchanges):
    server = TimeServer(SCRATCH, "+0.25")
    home = SCRATCH.client_dir("window")
    try:
        latency = run_client([PATHS.window, "latency", str(server.port), str(samples)], SCRATCH.env(home),
                             cwd=home, timeout=120)
        memory = run_client([PATHS.window, "memory", str(server.port), str(exchanges)], SCRATCH.env(home),
                            cwd=home, timeout=120)
    finally:
        server.stop()
    try:
        return json.loads(latency.stdout.strip().splitlines()[-1]), json.loads(memory.stdout.strip().splitlines()[-1])
    except (IndexError, ValueError):
        raise Failure("window benchmark failed:\n%s%s" % (latency.stderr[-2000:], memory.stderr[-2000:]))


def measure_log():
    home = SCRATCH.client_dir("log")
    done = run_client([PATHS.log, "--benchmark_format=json", "--benchmark_min_time=0.2",
                       "--benchmark_repetitions=%d" % LOG_REPETITIONS, "--benchmark_report_aggregates_only=true"],
                      SCRATCH.env(home), cwd=home, timeout=300)
    try:
        results = json.loads(done.stdout)["benchmarks"]
    except ValueError:
        raise Failure("log benchmark failed:\n%s" % done.stderr[-2000:])
    per_line = {}
    for result in results:
        if result.get("aggregate_name") == "median":
            per_line[result["run_name"]] = 1e9 / result["items_per_second"]  # ns a line
    rows = []
    for label, empty, full in (
            ("model alone", "BM_ModelWriteLog/full:0", "BM_ModelWriteLog/full:1"),
            ("model + view, drawn later", "BM_ViewWriteLog/full:0/drawn:0", "BM_ViewWriteLog/full:1/drawn:0"),
            ("model + view, drawn each line", "BM_ViewWriteLog/full:0/drawn:1", "BM_ViewWriteLog/full:1/drawn:1")):
        if empty in per_line and full in per_line:
            rows.append((label, per_line[empty], per_line[full]))
    return rows


def thread_counters(pid):
    """Summed voluntary and involuntary context switches of every thread, and the thread count."""
    total, threads = 0, 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
            threads += 1
        except FileNotFoundError:
            pass
    return total, threads


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


class IdleRun(threading.Thread):
    """The program resident and idle for two windows of `window_s` seconds: the
    first counted from /proc alone, the second with strace attached."""

    def __init__(self, window_s):
        super().__init__(daemon=True)
        self.window_s = window_s
        self.result = {}
        self.error = None
        self.process = None

    def run(self):
        try:
            self.measure()
        except Exception as e:  # reported in the table, never fatal
            self.error = str(e)

    def measure(self):
        app = program_dir(SCRATCH, "idle")
        record = os.path.join(app, "record.txt")
        # Nothing listens on this port; with a 10-minute interval no exchange is due anyway.
        write_program_settings(app, free_udp_port(), "する", "しない", interval="10")
        log = open(os.path.join(app, "program.out"), "w")
        process = subprocess.Popen([os.path.join(app, "tokeiro")], env=SCRATCH.env(app, record), cwd=app,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   **CLIENT.popen_args())
        self.process = process
        try:
            time.sleep(5)  # s: start-up settles
            if process.poll() is not None:
                raise Failure("the resident program ended by itself")
            self.result["rss_start_kib"] = resident_kib(process.pid)
            before, threads = thread_counters(process.pid)
            time.sleep(self.window_s)
            after, _ = thread_counters(process.pid)
            self.result["switches"] = after - before
            self.result["threads"] = threads
            self.result["rss_idle_kib"] = resident_kib(process.pid)
            if shutil.which("strace"):
                out = os.path.join(app, "strace.txt")
                tracer = subprocess.Popen(["strace", "-f", "-c", "-o", out, "-p", str(process.pid)],
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
                time.sleep(self.window_s)
                tracer.send_signal(signal.SIGINT)
                tracer.wait(timeout=30)
                self.result["syscalls"] = parse_strace(out)
        finally:
            self.stop()
            log.close()

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


WAIT_CALLS = ("poll", "ppoll", "select", "pselect6", "epoll_wait", "epoll_pwait", "restart_syscall")


def parse_strace(path):
    """Calls by name from strace -c's summary; None when strace could not attach."""
    calls = {}
    if not os.path.isfile(path):
        return None
    with open(path) as f:
        for line in f:
            words = line.split()
            # % time, seconds, usecs/call, calls, [errors,] syscall
            if len(words) >= 5 and words[0][0].isdigit() and words[-1] != "total":
                calls[words[-1]] = int(words[3])
    return calls


# ---------------------------------------------------------------- report


def fmt(value, digits):
    return "n/a" if value is None else "%.*f" % (digits, value)


def triple(values, digits):
    s = summary(values)
    if s is None:
        return "n/a"
    return " / ".join(fmt(v, digits) for v in s)


def ratio(a, b):
    if not a or not b:
        return "n/a"
    ma, mb = statistics.median(a), statistics.median(b)
    return "n/a" if mb == 0 else "%.1f" % (ma / mb)


def machine():
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
        with open("/proc/meminfo") as f:
            memory = int(f.readline().split()[1]) / 1024 / 1024
    except OSError:
        memory = 0
    return "nproc %d, CPU %s, %.1f GiB memory, Linux %s, load average %.1f" % (
        os.cpu_count() or 0, cpu, memory, platform.release(), os.getloadavg()[0])


def report(args, accuracy, startup, window, log_rows, idle):
    out = []
    say = out.append
    say("# Tokeiro benchmarks")
    say("")
    say("Measured %s on %s." % (time.strftime("%Y-%m-%d"), machine()))
    say("")
    say("## Accuracy: |measured offset − true offset|, µs, %d exchanges per offset (min / median / max)" % args.samples)
    say("")
    say("| Server offset | Tokeiro engine | ntpdig | chronyd -Q -x | Tokeiro / ntpdig | Tokeiro / chronyd |")
    say("|---|---|---|---|---|---|")
    for row in accuracy:
        say("| %+.2f s | %s | %s | %s | %s | %s |" % (
            row["shift"], triple(row["engine"], 0), triple(row["ntpdig"], 0), triple(row["chronyd"], 0),
            ratio(row["engine"], row["ntpdig"]), ratio(row["engine"], row["chronyd"])))
    say("")
    say("Ratios are of the medians. The engine reads the clock in whole milliseconds, so truncating its two "
        "readings biases its offset by 0 to +1 ms; ntpdig reads its send time before it opens its socket "
        "(about +60 µs on loopback). Its offsets and its clock sets below come from the same `ntpdig -S -j` runs.")
    say("")
    say("## End-to-end clock error: requested time − (true time at the call + true offset), ms "
        "(min / median / max)")
    say("")
    say("| Server offset | Tokeiro executable | ntpdig -S | Tokeiro / ntpdig | Tokeiro's bound, ms | Tokeiro within |")
    say("|---|---|---|---|---|---|")
    for row in accuracy:
        abs_program = [abs(v) for v in row["program_set"]]
        abs_ntpdig = [abs(v) for v in row["ntpdig_set"]]
        within = sum(1 for v in row["program_set"] if BOUND_MS[0] < v < BOUND_MS[1])
        say("| %+.2f s | %s | %s | %s | %+.1f < e < %+.1f | %d / %d |" % (
            row["shift"], triple(row["program_set"], 3), triple(row["ntpdig_set"], 3),
            ratio(abs_program, abs_ntpdig), BOUND_MS[0], BOUND_MS[1], within, len(row["program_set"])))
    say("")
    say("The ratio is of the medians of the absolute errors. Both clients run as an unprivileged user with the "
        "benchmark's preload library, which records `clock_settime` instead of performing it. Tokeiro reads the "
        "clock and sets it in whole milliseconds: its two readings shift the result by −0.5 to +0.5 ms and the "
        "set drops up to 1 ms below, hence the bound. It leaves out the path: a reply delayed on one leg moves "
        "any client's figure by up to half the round trip, which is what the tails of both columns show.")
    say("")
    latency, memory = window
    say("## Arrival-to-set latency, real main window offscreen, µs (%d exchanges each)" % args.samples)
    say("")
    say("| Log | min | median | max | target |")
    say("|---|---|---|---|---|")
    for label, key in (("empty (fresh window)", "empty"), ("full (%d lines)" % latency.get("full_log_lines", 0),
                                                          "full")):
        s = summary(latency.get(key, []))
        say("| %s | %s | %s | %s | %s |" % (label, fmt(s and s[0], 1), fmt(s and s[1], 1), fmt(s and s[2], 1),
                                            "< 200 median" if key == "full" else ""))
    say("")
    say("## Cost of a log line, ns (Google Benchmark, 64 lines an iteration, median of %d repetitions)"
        % LOG_REPETITIONS)
    say("")
    say("| WriteLog | empty log | full log (6000 lines) | full / empty | target |")
    say("|---|---|---|---|---|")
    for label, empty, full in log_rows:
        say("| %s | %.0f | %.0f | %.2f | < 1.5 |" % (label, empty, full, full / empty))
    say("")
    say("## Idle cost in resident mode")
    say("")
    say("| Figure | Value |")
    say("|---|---|")
    say("| Resident memory after start-up, main window in-process | %s KiB |" % memory.get("rss_start_kib"))
    say("| … after %s exchanges (fake timers, log at %s lines) | %s KiB |" % (
        memory.get("exchanges"), memory.get("log_lines"), memory.get("rss_after_kib")))
    if idle.error:
        say("| Resident executable | failed: %s |" % idle.error)
    else:
        r = idle.result
        say("| Resident memory of the executable, 5 s after start | %s KiB |" % r.get("rss_start_kib"))
        say("| … after %d s more of idling | %s KiB |" % (args.idle, r.get("rss_idle_kib")))
        say("| Context switches in %d s idle, all %s threads (/proc) | %s |" % (
            args.idle, r.get("threads"), r.get("switches")))
        calls = r.get("syscalls")
        if calls is not None:
            # The wait that strace interrupts on attaching comes back as restart_syscall.
            waits = sum(n for name, n in calls.items() if name in WAIT_CALLS)
            listed = ", ".join("%s %d" % item for item in sorted(calls.items(), key=lambda item: -item[1]))
            say("| Returns from the event loop's wait in the next %d s (strace -c) | %d |" % (args.idle, waits))
            say("| All system calls in those %d s (strace -c) | %d%s |" % (
                args.idle, sum(calls.values()), " (%s)" % listed if listed else ""))
    say("")
    say("Target: no polling, at most one timer event a minute (the minute countdown).")
    say("")
    say("## Start-up, executable offscreen with connect-at-start-up, ms from spawn (median of %d)" % startup["runs"])
    say("")
    say("| To | min | median | max |")
    say("|---|---|---|---|")
    for label, key in (("window shown", "shown"), ("request sent", "sent")):
        s = summary(startup[key])
        say("| %s | %s | %s | %s |" % (label, fmt(s and s[0], 1), fmt(s and s[1], 1), fmt(s and s[2], 1)))
    return "\n".join(out) + "\n"


def report_nts(args, nts):
    rows, timing = nts
    out = []
    say = out.append
    say("## NTS beside SNTP, one NTS-enabled chronyd per offset: |measured offset − true offset|, µs, "
        "%d of each per offset (min / median / max)" % args.samples)
    say("")
    say("| Server offset | Tokeiro SNTP | Tokeiro NTS, after a key exchange | Tokeiro NTS, kept cookie | "
        "chronyd -Q -x | chronyd -Q -x, NTS | NTS / SNTP | NTS / chronyd NTS |")
    say("|---|---|---|---|---|---|---|---|")
    for row in rows:
        say("| %+.2f s | %s | %s | %s | %s | %s | %s | %s |" % (
            row["shift"], triple(row["sntp"], 0), triple(row["nts_ke"], 0), triple(row["nts_cookie"], 0),
            triple(row["chronyd"], 0), triple(row["chronyd_nts"], 0), ratio(row["nts_cookie"], row["sntp"]),
            ratio(row["nts_cookie"], row["chronyd_nts"])))
    say("")
    say("Ratios are of the medians, NTS with a kept cookie. Tokeiro SNTP is the engine benchmark "
        "(`tokeiro_engine_accuracy`) against this server's plain port; Tokeiro NTS comes from sessions of two "
        "exchanges, each session with a new engine, so that the first runs a key exchange and the second "
        "spends a cookie kept from it. chronyd -Q -x runs with the run's certificate as `ntstrustedcerts`.")
    say("")
    say("## Connect to clock set, engine with the recording setter, ms on the monotonic clock "
        "(%d sessions, server %+.2f s)" % (timing["sessions"], timing["shift"]))
    say("")
    say("| Exchange | min | median | max | key exchanges | lost |")
    say("|---|---|---|---|---|---|")
    for label, exchanges in timing["rows"]:
        s = summary([e["connect_to_set"] for e in exchanges if "connect_to_set" in e])
        say("| %s | %s | %s | %s | %d | %d |" % (
            label, fmt(s and s[0], 2), fmt(s and s[1], 2), fmt(s and s[2], 2),
            sum(e["key_exchanges"] for e in exchanges), sum(1 for e in exchanges if "offset" not in e)))
    say("")
    say("From the connect action to the setter's call on the same clock: for NTS with a key exchange, TCP and "
        "TLS 1.3 to chronyd on loopback and its records first; then, for NTS, sealing the request and opening "
        "the reply around the round trip. The engine checks and sets in the same event; the columns count "
        "the key exchanges started and the exchanges that asked for no set. OpenSSL reads the system's store "
        "of roots (`/etc/ssl/certs`) once per run, on a thread of its own (`src/nts/trust_store`), and every "
        "key exchange shares it; the first session waits for that read, as the benchmark does not start it "
        "early as the program does. The row \"… the same\" points `SSL_CERT_FILE` at the CA file and "
        "`SSL_CERT_DIR` at nothing: no system store at all.")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build directory")
    parser.add_argument("--samples", type=int, default=50, help="exchanges per offset and client")
    parser.add_argument("--startup-runs", type=int, default=10)
    parser.add_argument("--exchanges", type=int, default=1000, help="exchanges for the memory figure")
    parser.add_argument("--idle", type=int, default=60, help="seconds of each idle window")
    parser.add_argument("--output", help="also write the report to this file")
    parser.add_argument("--only", choices=["nts"], help="measure this part alone")
    args = parser.parse_args()

    global PATHS, CLIENT, SCRATCH
    PATHS = Paths(args.build)
    PATHS.check()
    CLIENT = Client()
    SCRATCH = Scratch(CLIENT)
    idle = IdleRun(args.idle)
    try:
        if args.only == "nts":
            print("NTS ...", file=sys.stderr)
            nts = measure_nts(args.samples)
            text = "# Tokeiro benchmarks\n\nMeasured %s on %s.\n\n%s" % (
                time.strftime("%Y-%m-%d"), machine(), report_nts(args, nts))
        else:
            idle.start()
            print("accuracy and start-up ...", file=sys.stderr)
            accuracy, startup = measure_accuracy(args.samples, args.startup_runs)
            print("main window ...", file=sys.stderr)
            window = measure_window(args.samples, args.exchanges)
            print("log ...", file=sys.stderr)
            log_rows = measure_log()
            print("idle ...", file=sys.stderr)
            idle.join(timeout=2 * args.idle + 120)
            # Last, so that the figures above are taken as they were before.
            print("NTS ...", file=sys.stderr)
            nts = measure_nts(args.samples)
            text = report(args, accuracy, startup, window, log_rows, idle) + "\n" + report_nts(args, nts)
    except Failure as e:
        print("benchmarks: %s" % e, file=sys.stderr)
        return 1
    finally:
        idle.stop()
        SCRATCH.remove()
    sys.stdout.write(text)
    if args.output:
        with open(args.output, "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
