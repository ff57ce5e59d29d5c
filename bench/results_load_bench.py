#!/usr/bin/python3
"""Load on the result collection of a generated quiz (a benchmark, not a test).

Usage: results_load_bench.py VELBO_CLI [PUPILS [ROUNDS [SERVERS]]]

velbo-cli generates a collecting quiz of ten questions; beside it lies a
trivial PHP page ("<?php echo 'ok';"). Per server, in each round PUPILS
(default 300) pupils open quiz.php, then all of them send their form at
once: first to the trivial page, then to result.php, each burst started
together. Printed per server: the 95th percentile and the median of both,
their ratio, and whether every form was stored once. SERVERS: a comma list
of "php" (php -S, 16 workers, SQLite), "apache" (Apache with mod_php,
prefork, SQLite) and "mariadb" (php -S with MariaDB in a temporary folder);
default all three.
"""
import os
import re
import shutil
import socket
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from results_peer import apache, free_port, php_server, running  # noqa: E402

QUESTIONS = 10


def question_file():
    lines = ["V1.10", "Lasttest"]
    for q in range(1, QUESTIONS + 1):
        lines += ["Frage %d?" % q, str(1 + q % 4)] + ["Antwort %d%s" % (q, c) for c in "abcd"] + ["*"]
    return "".join(l + "\r\n" for l in lines).encode("cp1252")


def make_quiz(cli, workdir, site, database=None):
    os.makedirs(site, exist_ok=True)
    with open(os.path.join(workdir, "fragen.txt"), "wb") as f:
        f.write(question_file())
    ini = ("[Programmeinstellungen]\r\nPHP-Pfad=%s\r\nOnlyINC=0\r\n[PHP-Einstellungen]\r\nErgebnisse sammeln=1\r\n"
           "Quiz-Adresse=http://127.0.0.1/\r\n" % site)
    if database:
        ini += "Datenbank-Server=127.0.0.1\r\nDatenbank-Port=%d\r\nDatenbank-Name=%s\r\nDatenbank-Benutzer=%s\r\n" % database
    with open(os.path.join(workdir, "Velbo.ini"), "wb") as f:
        f.write(ini.encode("utf-8"))
    p = subprocess.run([cli, "generate"], cwd=workdir, capture_output=True, timeout=120)
    if p.returncode != 0:
        raise SystemExit("velbo-cli generate: %s" % p.stderr.decode("utf-8", "replace"))
    with open(os.path.join(site, "trivial.php"), "w") as f:
        f.write("<?php echo 'ok';\n")


def call(url, data=None):
    body = urllib.parse.urlencode(data, doseq=True).encode() if data is not None else None
    with urllib.request.urlopen(urllib.request.Request(url, data=body), timeout=120) as r:
        return r.read()


def open_form(base):
    page = call(base + "/quiz.php").decode("utf-8", "replace")
    token = re.search(r'name="token" value="([^"]*)"', page).group(1)
    values = {}
    for name, value in re.findall(r'<input type="radio" name="(question\d+)" id="[^"]*" value="([^"]*)" />', page):
        values.setdefault(name, []).append(value)
    fields = {"token": token, "kuerzel": "P", "velbo_ende": "1"}
    for name, choices in values.items():
        fields[name] = choices[0]
    return fields


def burst(base, path, forms):
    """All forms sent at once to path; the time of each request in ms."""
    start = threading.Barrier(len(forms))

    def one(fields):
        start.wait(60)
        t = time.perf_counter()
        call(base + path, fields)
        return (time.perf_counter() - t) * 1000

    with ThreadPoolExecutor(max_workers=len(forms)) as pool:
        return list(pool.map(one, forms))


def p95(values):
    return statistics.quantiles(values, n=20, method="inclusive")[18]


def measure(base, pupils, rounds, count_rows):
    trivial, result = [], []
    for _ in range(rounds):
        with ThreadPoolExecutor(max_workers=32) as pool:
            forms = list(pool.map(lambda _: open_form(base), range(pupils)))
        trivial += burst(base, "/trivial.php", forms)
        result += burst(base, "/result.php", forms)
    stored = count_rows()
    return trivial, result, stored == pupils * rounds


def sqlite_rows(site):
    def count():
        files = [f for f in os.listdir(os.path.join(site, "ergebnisse-daten")) if f.endswith(".sqlite")]
        with sqlite3.connect(os.path.join(site, "ergebnisse-daten", files[0])) as db:
            return db.execute("SELECT COUNT(*) FROM velbo_ergebnisse").fetchone()[0]
    return count


def row(name, trivial, result, whole):
    ratio = p95(result) / p95(trivial)
    print("| %s | %.0f | %.0f | %.0f | %.0f | %.1f× | %s |" % (
        name, statistics.median(trivial), p95(trivial), statistics.median(result), p95(result), ratio,
        "ja" if whole else "NEIN"), flush=True)


def mariadb(root):
    data, sock = os.path.join(root, "data"), os.path.join(root, "mysql.sock")
    port = free_port()
    subprocess.run(["mariadb-install-db", "--datadir=" + data, "--user=root", "--auth-root-authentication-method=normal",
                    "--skip-test-db"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    args = ["/usr/sbin/mariadbd", "--no-defaults", "--datadir=" + data, "--socket=" + sock, "--port=%d" % port,
            "--bind-address=127.0.0.1", "--user=root", "--pid-file=" + os.path.join(root, "m.pid"),
            "--log-error=" + os.path.join(root, "error.log"), "--innodb-buffer-pool-size=64M", "--max-connections=400"]
    return running(args, port), port, sock


def main():
    cli = sys.argv[1]
    pupils = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    servers = sys.argv[4].split(",") if len(sys.argv) > 4 else ["php", "apache", "mariadb"]
    print("| Server | trivial Median ms | trivial 95 % ms | result.php Median ms | result.php 95 % ms | "
          "Verhältnis 95 % | alle gespeichert |")
    print("|---|---|---|---|---|---|---|")
    for server in servers:
        workdir = tempfile.mkdtemp(prefix="velbo-last-")
        site = os.path.join(workdir, "quiz")
        try:
            if server == "php":
                make_quiz(cli, workdir, site)
                proc, port = php_server(site, workers=16)
                with proc:
                    base = "http://127.0.0.1:%d" % port
                    row("php -S, SQLite", *measure(base, pupils, rounds, sqlite_rows(site)))
            elif server == "apache":
                make_quiz(cli, workdir, site)
                with apache(site) as base:
                    row("Apache + mod_php, SQLite", *measure(base, pupils, rounds, sqlite_rows(site)))
            elif server == "mariadb":
                proc, port, sock = mariadb(workdir)
                with proc:
                    sql = ("CREATE DATABASE quiz CHARACTER SET utf8mb4; CREATE USER 'lehrer'@'127.0.0.1' "
                           "IDENTIFIED BY ''; GRANT ALL ON quiz.* TO 'lehrer'@'127.0.0.1';")
                    subprocess.run(["mariadb", "--no-defaults", "--socket=" + sock, "-uroot", "-e", sql], check=True,
                                   timeout=60)
                    make_quiz(cli, workdir, site, (port, "quiz", "lehrer"))

                    def count():
                        out = subprocess.run(["mariadb", "--no-defaults", "--socket=" + sock, "-uroot", "-N", "-e",
                                              "SELECT COUNT(*) FROM quiz.velbo_ergebnisse"],
                                             capture_output=True, text=True, timeout=60).stdout
                        return int(out.strip() or 0)

                    web, web_port = php_server(site, workers=16)
                    with web:
                        row("php -S, MariaDB", *measure("http://127.0.0.1:%d" % web_port, pupils, rounds, count))
        finally:
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
