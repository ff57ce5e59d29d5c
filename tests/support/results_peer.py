#!/usr/bin/python3
"""The server side of result collection against real peers.

Usage: results_peer.py SCENARIO QUIZDIR SECRET [OPTIONS...]

QUIZDIR holds a generated quiz with "Ergebnisse sammeln" (quiz.php,
result.php, ergebnisse.php, ...), SECRET is the results secret it was made
for. Each scenario starts its peers (php -S, apache2, mariadbd) on loopback,
runs, stops them and exits 0, or prints what went wrong and exits 1.
Every wait is bounded.
"""
import contextlib
import datetime
import hashlib
import hmac
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request
import zoneinfo
from concurrent.futures import ThreadPoolExecutor

PHP = "/usr/bin/php"
TIMEOUT = 30


class Failed(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failed(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, proc, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        if proc is not None and proc.poll() is not None:
            raise Failed("server ended early: %s" % proc.returncode)
        with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port), 0.2):
            return
        time.sleep(0.05)
    raise Failed("server on port %d did not answer" % port)


@contextlib.contextmanager
def running(args, port, env=None, cwd=None, log=None):
    out = open(log, "wb") if log else subprocess.DEVNULL
    proc = subprocess.Popen(args, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        wait_port(port, proc)
        yield proc
    finally:
        # The whole group: php -S with workers and apache2 have children.
        with contextlib.suppress(ProcessLookupError):
            os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(10)
        end = time.time() + 10
        while time.time() < end and subprocess.run(["pgrep", "-g", str(proc.pid)], stdout=subprocess.DEVNULL).returncode == 0:
            time.sleep(0.1)
        if log:
            out.close()


def php_server(docroot, extra=(), workers=None):
    port = free_port()
    env = dict(os.environ)
    if workers:
        env["PHP_CLI_SERVER_WORKERS"] = str(workers)
    return running([PHP, *extra, "-S", "127.0.0.1:%d" % port, "-t", docroot], port, env=env), port


def request(base, path, fields=None, method=None):
    data = urllib.parse.urlencode(fields, doseq=True).encode() if fields is not None else None
    req = urllib.request.Request(base + path, data=data, method=method)
    try:
        with urllib.request.urlopen(req, timeout=TIMEOUT) as r:
            return r.status, r.read(), dict(r.headers)
    except urllib.error.HTTPError as e:
        return e.code, e.read(), dict(e.headers)


class Quiz:
    """The form of quiz.php as a browser gets it."""

    def __init__(self, base):
        status, body, _ = request(base, "/quiz.php")
        check(status == 200, "quiz.php: %d" % status)
        page = body.decode("utf-8", "replace")
        self.page = page
        m = re.search(r'name="token" value="([^"]*)"', page)
        check(m, "no token in the form")
        self.token = m.group(1)
        self.values = {}
        for name, value in re.findall(r'<input type="radio" name="(question\d+)" id="[^"]*" value="([^"]*)" />', page):
            self.values.setdefault(name, []).append(value)
        self.extra = dict(re.findall(r'<input type="hidden" name="(order|signatur)" value="([^"]*)">', page))
        check("maxlength=\"12\"" in page and "nicht den echten Namen" in page, "no pseudonym field")

    def fields(self, choice, kuerzel=""):
        """choice: question number -> answer position from 1."""
        f = {"token": self.token, "kuerzel": kuerzel}
        for q, pos in choice.items():
            f["question%d" % q] = self.values["question%d" % q][pos - 1]
        f.update(self.extra)
        f["velbo_ende"] = "1"
        return f


def fetch(base, secret):
    status, body, headers = request(base, "/ergebnisse.php", {"schluessel": secret, "aktion": "abholen"})
    check(status == 200, "abholen: %d %r" % (status, body[:200]))
    check(headers.get("Content-Type", "").startswith("text/plain"), "reply type %r" % headers.get("Content-Type"))
    check(headers.get("Cache-Control") == "no-store", "no Cache-Control: no-store")
    lines = body.decode("utf-8").split("\n")
    check(lines[0] == "VELBO-ERGEBNISSE 1", "first line %r" % lines[0])
    check(lines[1].startswith("FRAGEN "), "second line %r" % lines[1])
    check(lines[-1] == "", "reply does not end in a line end")
    rows = [l.split("\t") for l in lines[2:-2]]
    check(lines[-2] == "ENDE %d" % len(rows), "last line %r for %d rows" % (lines[-2], len(rows)))
    for r in rows:
        check(len(r) == 6, "row %r" % r)
        check(re.fullmatch(r"[A-Za-z0-9]{1,64}", r[0]), "id %r" % r[0])
        check(re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d", r[1]), "time %r" % r[1])
    return int(lines[1].split()[1]), rows


def fetch_page(base, secret, after, most):
    """One page of the list: its rows and the id the next page starts after (or None)."""
    status, body, _ = request(base, "/ergebnisse.php", {"schluessel": secret, "aktion": "abholen", "nach": after,
                                                        "max": str(most)})
    check(status == 200, "abholen nach %r: %d %r" % (after, status, body[:200]))
    lines = body.decode("utf-8").split("\n")
    check(lines[0] == "VELBO-ERGEBNISSE 1" and lines[1].startswith("FRAGEN ") and lines[-1] == "", "page %r" % body[:200])
    rows = lines[2:-2]
    following = None
    if rows and rows[-1].startswith("WEITER "):
        following = rows.pop()[len("WEITER "):]
    check(lines[-2] == "ENDE %d" % len(rows), "last line %r for %d rows" % (lines[-2], len(rows)))
    return [r.split("\t") for r in rows], following


def delete(base, secret):
    status, body, _ = request(base, "/ergebnisse.php", {"schluessel": secret, "aktion": "loeschen"})
    check(status == 200, "loeschen: %d" % status)
    lines = body.decode().split("\n")
    check(lines[0] == "VELBO-ERGEBNISSE 1" and lines[1].startswith("GELOESCHT "), "reply %r" % body)
    return int(lines[1].split()[1])


def database_file(quizdir, secret):
    name = ".ht-" + hashlib.sha256(("datei:" + secret).encode()).hexdigest()[:32] + ".sqlite"
    return os.path.join(quizdir, "ergebnisse-daten", name)


def post_result(base, fields):
    status, body, _ = request(base, "/result.php", fields)
    check(status == 200, "result.php: %d" % status)
    return body.decode("utf-8", "replace")


# The quiz of the C++ side: 4 questions, right answers 2, 1, 3, 1.
RIGHT = {1: 2, 2: 1, 3: 3, 4: 1}


def sqlite_scenario(quizdir, secret):
    server, port = php_server(quizdir)
    base = "http://127.0.0.1:%d" % port
    with server:
        quiz = Quiz(base)
        page = post_result(base, quiz.fields({1: 2, 2: 1, 3: 1, 4: 1}, "Tigerä~ 1"))
        check("gespeichert" in page, "no note that the answers were stored: %s" % page)
        check("3 von 4" in page, "score missing: %s" % page)
        count, rows = fetch(base, secret)
        check(count == 4, "FRAGEN %d" % count)
        check(len(rows) == 1, "rows %r" % rows)
        r = rows[0]
        check(r[0] == quiz.token, "id %r" % r[0])
        check(r[2] == "Tiger%C3%A4%7E%201", "pseudonym %r" % r[2])
        check(r[3:] == ["3", "4", "1:2:1;2:1:1;3:1:0;4:1:1"], "row %r" % r)
        # The reload posts the same form again: shown, not counted twice.
        again = post_result(base, quiz.fields({1: 2, 2: 1, 3: 1, 4: 1}, "Tigerä~ 1"))
        check("schon gesendet" in again and "3 von 4 Punkten" in again, "reload: %s" % again)
        # Back, changed, sent again with the same token: the stored one stays.
        post_result(base, quiz.fields({1: 1, 2: 2, 3: 2, 4: 2}))
        check(fetch(base, secret)[1] == rows, "a second form with the same token changed the results")
        # An unanswered question asks for the rest and stores nothing.
        second = Quiz(base)
        check(second.token != quiz.token, "the same token twice")
        page = post_result(base, second.fields({1: 2, 2: 1, 3: 3}))
        check("Bitte alle Fragen beantworten" in page, "partial form: %s" % page)
        check(len(fetch(base, secret)[1]) == 1, "a partial form was stored")
        # A long pseudonym is cut to 12 characters, control characters go.
        post_result(base, second.fields(RIGHT, "abc\x01def\nghijklmnopq"))
        rows = fetch(base, secret)[1]
        check(len(rows) == 2, "rows %r" % rows)
        check([r[2] for r in rows if r[0] == second.token] == ["abcdefghijkl"], "cut pseudonym %r" % rows)
        check([r[3] for r in rows if r[0] == second.token] == ["4"], "points %r" % rows)
        # Sent by a browser that read the page as Windows-1252.
        third = Quiz(base)
        fields = third.fields(RIGHT)
        fields["kuerzel"] = b"M\xfcller"
        post_result(base, fields)
        check([r[2] for r in fetch(base, secret)[1] if r[0] == third.token] == ["M%C3%BCller"], "Latin-1 pseudonym")
        check(delete(base, secret) == 3, "deleted count")
        check(fetch(base, secret)[1] == [], "rows left after delete")
        check(delete(base, secret) == 0, "second delete")
    # The file where the server keeps them, in WAL mode.
    path = database_file(quizdir, secret)
    check(os.path.isfile(path), "no database file at %s" % path)
    with contextlib.closing(sqlite3.connect(path)) as db:
        check(db.execute("PRAGMA journal_mode").fetchone()[0] == "wal", "not in WAL mode")
        cols = [c[1] for c in db.execute("PRAGMA table_info(velbo_ergebnisse)")]
        check(cols == ["id", "zeit", "kuerzel", "punkte", "von", "antworten"], "columns %r" % cols)


# The zone the store keeps its times in, whatever the machine's zone is.
STORE_ZONE = zoneinfo.ZoneInfo("Europe/Berlin")


def store_time(t):
    """A moment as the store writes it: to the minute, in its own zone."""
    return datetime.datetime.fromtimestamp(t, STORE_ZONE).strftime("%Y-%m-%d %H:%M")


def retention_limit(now, days):
    """The moment before which a write deletes: DAYS back, or with 0 the
    last 1 August that has passed, midnight in the store's zone."""
    if days:
        return now - days * 86400
    today = datetime.datetime.fromtimestamp(now, STORE_ZONE)
    year = today.year if (today.month, today.day) >= (8, 1) else today.year - 1
    return datetime.datetime(year, 8, 1, tzinfo=STORE_ZONE).timestamp()


def retention_scenario(quizdir, secret, days):
    server, port = php_server(quizdir)
    base = "http://127.0.0.1:%d" % port
    with server:
        post_result(base, Quiz(base).fields(RIGHT))
        # Rows a few minutes either side of the limit, far more than the
        # seconds between here and the server's clock.
        limit = retention_limit(time.time(), days)
        rows = {"alt": "2000-01-01 10:00", "knappdavor": store_time(limit - 300),
                "knappdanach": store_time(limit + 300)}
        with contextlib.closing(sqlite3.connect(database_file(quizdir, secret))) as db:
            for name, when in rows.items():
                db.execute("INSERT INTO velbo_ergebnisse VALUES (?, ?, '', '1', '4', '')", (name, when))
            db.commit()
        before = {r[0] for r in fetch(base, secret)[1]}
        check(set(rows) <= before, "rows went before a write: %r" % before)
        post_result(base, Quiz(base).fields(RIGHT))
        after = {r[0] for r in fetch(base, secret)[1]}
        check("alt" not in after and "knappdavor" not in after,
              "rows before the limit %s stayed: %r %r" % (store_time(limit), rows, after))
        check("knappdanach" in after, "a row after the limit %s went: %r %r" % (store_time(limit), rows, after))
        check(len(after) == 3, "rows after the write: %r" % after)


def cut_scenario(quizdir, secret, questions):
    server, port = php_server(quizdir, ["-d", "max_input_vars=20"])
    base = "http://127.0.0.1:%d" % port
    with server:
        quiz = Quiz(base)
        page = post_result(base, quiz.fields({q: 1 for q in range(1, questions + 1)}))
        check("max_input_vars" in page, "no word on the cut form: %s" % page[:2000])
        check("von %d auf dem Server angekommen" % questions in page, "count of questions: %s" % page[:2000])
        check("Fragen richtig beantwortet" not in page, "the cut form was scored")
        check(fetch(base, secret)[1] == [], "the cut form was stored")


def cut_boxes_scenario(quizdir, secret):
    server, port = php_server(quizdir, ["-d", "max_input_vars=20"])
    base = "http://127.0.0.1:%d" % port
    with server:
        quiz = Quiz(base)
        boxes = {}
        for name, value in re.findall(r'<input type="checkbox" name="(question\d+)\[\]" id="[^"]*" value="([^"]*)"', quiz.page):
            boxes.setdefault(name, []).append(value)
        check(sorted(boxes) == ["question1", "question2", "question3"], "boxes %r" % boxes)
        # 8 + 8 + 4 ticked: with the token and the pseudonym 22 fields; the server takes 21 of them
        # (PHP counts one past max_input_vars), every question in part, the last box and the end not.
        fields = [("token", quiz.token), ("kuerzel", "")]
        for name, ticked in (("question1", 8), ("question2", 8), ("question3", 4)):
            fields += [(name + "[]", v) for v in boxes[name][:ticked]]
        fields.append(("velbo_ende", "1"))
        status, body, _ = request(base, "/result.php", fields)
        page = body.decode("utf-8", "replace")
        check(status == 200 and "max_input_vars" in page, "no word on the cut form: %s" % page[:2000])
        check("nur 19 von 20 auf dem Server angekommen" in page, "count of answers: %s" % page[:3000])
        check(fetch(base, secret)[1] == [], "the cut form was stored")


def lock_scenario(quizdir, secret):
    server, port = php_server(quizdir, workers=4)
    base = "http://127.0.0.1:%d" % port
    with server:
        post_result(base, Quiz(base).fields(RIGHT))  # makes the file
        path = database_file(quizdir, secret)

        def hold(seconds, ready):
            db = sqlite3.connect(path, isolation_level=None, timeout=5)
            db.execute("BEGIN EXCLUSIVE")
            ready.set()
            time.sleep(seconds)
            db.execute("ROLLBACK")
            db.close()

        # A short lock: the submission waits and lands.
        ready = threading.Event()
        t = threading.Thread(target=hold, args=(1.0, ready))
        t.start()
        ready.wait(5)
        quiz = Quiz(base)
        page = post_result(base, quiz.fields(RIGHT))
        t.join()
        check("gespeichert" in page and "ausgelastet" not in page, "short lock: %s" % page)
        check(len(fetch(base, secret)[1]) == 2, "short lock lost the submission")
        # A long lock: the clear message, nothing stored, no score shown.
        ready = threading.Event()
        t = threading.Thread(target=hold, args=(14.0, ready))
        t.start()
        ready.wait(5)
        quiz = Quiz(base)
        page = post_result(base, quiz.fields(RIGHT))
        busy = "ausgelastet" in page and "Fragen richtig beantwortet" not in page
        t.join()
        check(busy, "long lock: %s" % page)
        check(len(fetch(base, secret)[1]) == 2, "long lock stored something")
        # The reload once the lock is gone stores it once.
        post_result(base, quiz.fields(RIGHT))
        post_result(base, quiz.fields(RIGHT))
        rows = fetch(base, secret)[1]
        check(len(rows) == 3 and sum(r[0] == quiz.token for r in rows) == 1, "after the reload: %r" % rows)


def pool_scenario(quizdir, secret, drawn):
    server, port = php_server(quizdir)
    base = "http://127.0.0.1:%d" % port
    with server:
        quiz = Quiz(base)
        shown = [int(k[len("question"):]) for k in quiz.values]
        check(len(shown) == drawn and quiz.extra.get("order"), "the pool's form: %r %r" % (shown, quiz.extra))
        order = [int(x) for x in quiz.extra["order"].split(",")]
        page = post_result(base, quiz.fields({q: RIGHT[q] for q in shown}))
        check("gespeichert" in page, "pool form: %s" % page)
        rows = fetch(base, secret)[1]
        items = ";".join("%d:%d:1" % (q, RIGHT[q]) for q in order)
        check(len(rows) == 1 and rows[0][3:] == [str(drawn), str(drawn), items], "rows %r, want %s" % (rows, items))
        # A changed choice of questions is not stored.
        other = Quiz(base)
        fields = other.fields({q: 1 for q in [int(k[len("question"):]) for k in other.values]})
        first = ",".join(str(q) for q in range(1, drawn + 1))
        fields["order"] = first if other.extra["order"] != first else ",".join(str(q) for q in range(2, drawn + 2))
        post_result(base, fields)
        check(len(fetch(base, secret)[1]) == 1, "a form with a changed choice of questions was stored")


def missing_extension_scenario(quizdir, secret):
    # Without any php.ini: no pdo_sqlite.
    server, port = php_server(quizdir, ["-n"])
    base = "http://127.0.0.1:%d" % port
    with server:
        page = post_result(base, Quiz(base).fields(RIGHT))
        check("pdo_sqlite" in page and "nicht gespeichert" in page, "no word on the extension: %s" % page)
        check("4 von 4" in page, "the quiz does not go on without storing: %s" % page)
        status, body, _ = request(base, "/ergebnisse.php", {"schluessel": secret, "aktion": "abholen"})
        check(status == 500 and b"pdo_sqlite" in body, "endpoint without the extension: %d %r" % (status, body))
        check(not os.path.exists(database_file(quizdir, secret)), "a database file without the extension")


def broken_scenario(quizdir, secret):
    # The data folder cannot be made: a file stands in its place.
    shutil.rmtree(os.path.join(quizdir, "ergebnisse-daten"))
    with open(os.path.join(quizdir, "ergebnisse-daten"), "w") as f:
        f.write("kein Ordner")
    server, port = php_server(quizdir)
    base = "http://127.0.0.1:%d" % port
    with server:
        started = time.time()
        page = post_result(base, Quiz(base).fields(RIGHT))
        check("nicht erreichbar" in page and "4 von 4" in page, "broken storage: %s" % page)
        check(time.time() - started < 5, "a storage that cannot work was tried again and again")
        status, body, _ = request(base, "/ergebnisse.php", {"schluessel": secret, "aktion": "abholen"})
        check(status == 503 and b"VELBO" not in body, "endpoint of a broken storage: %d %r" % (status, body))


def parallel(base, n, offset):
    """n pupils at once: each gets a form and sends it; then every row is checked."""
    def one(i):
        quiz = Quiz(base)
        choice = {q: 1 + (i + q) % 4 for q in range(1, 5)}
        post_result(base, quiz.fields(choice, "P%d" % (offset + i)))
        return quiz.token, choice

    with ThreadPoolExecutor(max_workers=min(n, 60)) as pool:
        return list(pool.map(one, range(n), timeout=240))


def check_rows(rows, sent):
    by_id = {r[0]: r for r in rows}
    check(len(by_id) == len(rows), "a token twice")
    for i, (token, choice) in enumerate(sent):
        r = by_id.get(token)
        check(r is not None, "submission %s lost" % token)
        items = ";".join("%d:%d:%d" % (q, a, 1 if RIGHT[q] == a else 0) for q, a in sorted(choice.items()))
        check(r[5] == items, "answers of %s: %r, sent %r" % (token, r[5], items))
        check(r[3] == str(sum(RIGHT[q] == a for q, a in choice.items())) and r[4] == "4", "points %r" % r)


def load_against(base, secret):
    sent = []
    for n in (30, 300):
        sent += parallel(base, n, len(sent))
        rows = fetch(base, secret)[1]
        check(len(rows) == len(sent), "%d stored of %d sent" % (len(rows), len(sent)))
        check_rows(rows, sent)
    # Reloads of every result page do not count twice.
    with ThreadPoolExecutor(max_workers=30) as pool:
        list(pool.map(lambda s: post_result(base, {**{"question%d" % q: "abcd"[a - 1] for q, a in s[1].items()},
                                                   "token": s[0], "velbo_ende": "1"}), sent[:30], timeout=120))
    check(len(fetch(base, secret)[1]) == len(sent), "reloads counted twice")


def load_scenario(quizdir, secret):
    server, port = php_server(quizdir, workers=16)
    with server:
        load_against("http://127.0.0.1:%d" % port, secret)


def access_checks(base, secret, quizdir, apache):
    name = os.path.basename(database_file(quizdir, secret))
    check(os.path.isfile(database_file(quizdir, secret)), "no database file to try")
    data = "/ergebnisse-daten/"
    # The folder: no listing, nothing readable.
    status, body, _ = request(base, data)
    check(body.strip() == b"" or status == 403, "listing of the folder: %d %r" % (status, body[:200]))
    tries = [data + n for n in ("ergebnisse.sqlite", ".ht.sqlite", "velbo.sqlite", ".ht-.sqlite")]
    tries += [data + "." + name, "/%2e%2e/" + name, "/" + name, data + "..%2f" + name]
    # php -S serves every file it finds: there the name, which no one can
    # guess, is what keeps the file. Apache denies it even by its name.
    if apache:
        tries += [data + name, data + name.upper(), data + "%2E" + name[1:], data + name + "-shm", data + ".htaccess",
                  "/ergebnisse-daten%2f" + name, data + name + "-wal", "/ergebnisse.php/../ergebnisse-daten/" + name,
                  "/x/..%2fergebnisse-daten/" + name]
    for path in tries:
        status, body, _ = request(base, path)
        check(status in (400, 403, 404) and b"SQLite" not in body, "%s: %d %r" % (path, status, body[:100]))
    # The storage on its own: 404 and nothing.
    for method in ("GET", "POST"):
        status, body, _ = request(base, "/ergebnisse-speicher.php", {} if method == "POST" else None, method)
        check(status == 404 and secret.encode() not in body and b"VELBO" not in body, "storage: %d %r" % (status, body))
    # The endpoint: only POST, only with the secret.
    secret_hash = hashlib.sha256(secret.encode()).hexdigest()
    for fields, want in ((None, 405), ({"aktion": "abholen"}, 403), ({"schluessel": "", "aktion": "abholen"}, 403),
                         ({"schluessel": "0" * 64, "aktion": "abholen"}, 403),
                         ({"schluessel": secret_hash, "aktion": "abholen"}, 403),
                         ({"schluessel[]": secret, "aktion": "abholen"}, 403),
                         ({"schluessel": secret_hash, "aktion": "loeschen"}, 403)):
        status, body, _ = request(base, "/ergebnisse.php" + ("?schluessel=" + secret + "&aktion=abholen" if fields is None else ""), fields)
        check(status == want, "%r: %d, not %d" % (fields, status, want))
        check(b"VELBO-ERGEBNISSE" not in body and b"\t" not in body, "%r gave data: %r" % (fields, body[:100]))
        if want == 403:
            check(body == "Zugriff verweigert.".encode(), "403 body %r" % body)
    check(len(fetch(base, secret)[1]) == 1, "the tries changed the results")
    # None of the generated files carries the secret itself.
    for root, _, files in os.walk(quizdir):
        for f in files:
            if not f.endswith(".sqlite") and "sqlite-" not in f:
                with open(os.path.join(root, f), "rb") as fh:
                    check(secret.encode() not in fh.read(), "%s holds the secret" % f)


def refused_scenario(quizdir, secret):
    """The storage keeps a hash that is not the secret's: the secret gets
    403 for both actions, and the results stay as they are."""
    server, port = php_server(quizdir)
    base = "http://127.0.0.1:%d" % port
    with server:
        quiz = Quiz(base)
        post_result(base, quiz.fields(RIGHT))
        for action in ("abholen", "loeschen"):
            status, body, _ = request(base, "/ergebnisse.php", {"schluessel": secret, "aktion": action})
            check(status == 403 and body == "Zugriff verweigert.".encode(), "%s: %d %r" % (action, status, body[:100]))
    with contextlib.closing(sqlite3.connect(database_file(quizdir, secret))) as db:
        ids = [r[0] for r in db.execute("SELECT id FROM velbo_ergebnisse")]
    check(ids == [quiz.token], "rows after the refused tries: %r" % ids)


def access_scenario(quizdir, secret):
    server, port = php_server(quizdir)
    base = "http://127.0.0.1:%d" % port
    with server:
        post_result(base, Quiz(base).fields(RIGHT))
        access_checks(base, secret, quizdir, False)


APACHE_CONF = """
ServerRoot "{root}"
DefaultRuntimeDir "{root}"
PidFile "{root}/apache.pid"
Mutex file:{root} default
Listen 127.0.0.1:{port}
User www-data
Group www-data
ServerName 127.0.0.1
ErrorLog "{root}/error.log"
LogLevel warn
LoadModule mpm_prefork_module /usr/lib/apache2/modules/mod_mpm_prefork.so
LoadModule authz_core_module /usr/lib/apache2/modules/mod_authz_core.so
LoadModule authz_host_module /usr/lib/apache2/modules/mod_authz_host.so
LoadModule dir_module /usr/lib/apache2/modules/mod_dir.so
LoadModule mime_module /usr/lib/apache2/modules/mod_mime.so
LoadModule autoindex_module /usr/lib/apache2/modules/mod_autoindex.so
LoadModule php_module /usr/lib/apache2/modules/libphp8.2.so
TypesConfig /etc/mime.types
StartServers 8
MinSpareServers 8
MaxSpareServers 40
MaxRequestWorkers 64
DirectoryIndex index.html index.php
<FilesMatch ".+\\.ph(ar|p|tml)$">
    SetHandler application/x-httpd-php
</FilesMatch>
# As Debian's apache2.conf ships them:
<Directory />
    Options FollowSymLinks
    AllowOverride None
    Require all denied
</Directory>
AccessFileName .htaccess
<FilesMatch "^\\.ht">
    Require all denied
</FilesMatch>
# As Debian's default site and /var/www:
DocumentRoot "{docroot}"
<Directory "{docroot}">
    Options Indexes FollowSymLinks
    AllowOverride None
    Require all granted
</Directory>
"""


@contextlib.contextmanager
def apache(quizdir):
    check(os.path.exists("/usr/sbin/apache2"), "apache2 is not installed (scripts/install-deps.sh)")
    root = tempfile.mkdtemp(prefix="velbo-apache-")
    port = free_port()
    with open(os.path.join(root, "apache2.conf"), "w") as f:
        f.write(APACHE_CONF.format(root=root, port=port, docroot=quizdir))
    # The web server's user reads the quiz and writes its data folder.
    path = quizdir
    while path not in ("/", ""):
        os.chmod(path, os.stat(path).st_mode | 0o711)
        path = os.path.dirname(path)
    for r, dirs, files in os.walk(quizdir):
        for n in dirs + files:
            os.chmod(os.path.join(r, n), os.stat(os.path.join(r, n)).st_mode | 0o755 if n in dirs else 0o644)
    shutil.chown(os.path.join(quizdir, "ergebnisse-daten"), "www-data", "www-data")
    env = dict(os.environ, APACHE_RUN_DIR=root, APACHE_LOCK_DIR=root, APACHE_LOG_DIR=root)
    try:
        with running(["/usr/sbin/apache2", "-f", os.path.join(root, "apache2.conf"), "-DFOREGROUND"], port,
                     env=env, log=os.path.join(root, "out.log")):
            yield "http://127.0.0.1:%d" % port
    finally:
        for log in ("error.log", "out.log"):
            p = os.path.join(root, log)
            if os.path.exists(p) and os.path.getsize(p):
                with open(p, errors="replace") as fh:
                    text = fh.read()
                if "PHP Fatal" in text or "PHP Warning" in text:
                    print(text[-3000:], file=sys.stderr)
        shutil.rmtree(root, ignore_errors=True)


def apache_scenario(quizdir, secret):
    with apache(quizdir) as base:
        post_result(base, Quiz(base).fields(RIGHT))
        access_checks(base, secret, quizdir, True)
        check(delete(base, secret) == 1, "delete through Apache")
        load_against(base, secret)


def mariadb_scenario(quizdir, secret, port, user, password, database):
    for tool in ("mariadb-install-db", "mariadbd"):
        check(shutil.which(tool) or os.path.exists("/usr/sbin/" + tool), "%s is not installed" % tool)
    root = tempfile.mkdtemp(prefix="velbo-mariadb-")
    data, sock = os.path.join(root, "data"), os.path.join(root, "mysql.sock")
    try:
        subprocess.run(["mariadb-install-db", "--datadir=" + data, "--user=root", "--auth-root-authentication-method=normal",
                        "--skip-test-db"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        args = ["/usr/sbin/mariadbd", "--no-defaults", "--datadir=" + data, "--socket=" + sock, "--port=%d" % port,
                "--bind-address=127.0.0.1", "--user=root", "--pid-file=" + os.path.join(root, "m.pid"),
                "--log-error=" + os.path.join(root, "error.log"), "--innodb-buffer-pool-size=32M"]
        with running(args, port):
            sql = ("CREATE DATABASE {d} CHARACTER SET utf8mb4; CREATE USER '{u}'@'127.0.0.1' IDENTIFIED BY '{p}'; "
                   "GRANT ALL ON {d}.* TO '{u}'@'127.0.0.1';").format(d=database, u=user, p=password)
            subprocess.run(["mariadb", "--no-defaults", "--socket=" + sock, "-uroot", "-e", sql], check=True, timeout=60)
            server, php_port = php_server(quizdir, workers=8)
            base = "http://127.0.0.1:%d" % php_port
            with server:
                quiz = Quiz(base)
                post_result(base, quiz.fields({1: 2, 2: 1, 3: 1, 4: 1}, "Löwe"))
                post_result(base, quiz.fields({1: 2, 2: 1, 3: 1, 4: 1}, "Löwe"))
                rows = fetch(base, secret)[1]
                check(len(rows) == 1 and rows[0][2:] == ["L%C3%B6we", "3", "4", "1:2:1;2:1:1;3:1:0;4:1:1"],
                      "rows %r" % rows)
                check(not os.path.exists(os.path.join(quizdir, "ergebnisse-daten", os.path.basename(
                    database_file(quizdir, secret)))), "a SQLite file beside MariaDB")
                sent = parallel(base, 30, 0)
                rows = fetch(base, secret)[1]
                check(len(rows) == 31, "%d rows" % len(rows))
                check_rows([r for r in rows if r[0] != quiz.token], sent)
                check(delete(base, secret) == 31, "delete count")
                check(fetch(base, secret)[1] == [], "rows after delete")
                # A submission older than the school year goes with the next form.
                subprocess.run(["mariadb", "--no-defaults", "--socket=" + sock, "-uroot", "-e",
                                "INSERT INTO %s.velbo_ergebnisse VALUES ('alt', '2000-01-01 00:00', 'A', '1', '4', '')"
                                % database], check=True, timeout=60)
                check([r[0] for r in fetch(base, secret)[1]] == ["alt"], "the old row was not there")
                later = Quiz(base)
                post_result(base, later.fields({1: 2, 2: 1, 3: 3, 4: 1}, "Neu"))
                check([r[0] for r in fetch(base, secret)[1]] == [later.token], "the old row stayed")
            out = subprocess.run(["mariadb", "--no-defaults", "--socket=" + sock, "-uroot", "-N", "-e",
                                  "SHOW COLUMNS FROM %s.velbo_ergebnisse" % database],
                                 check=True, capture_output=True, text=True, timeout=60).stdout
            check([l.split("\t")[0] for l in out.strip().split("\n")] == ["id", "zeit", "kuerzel", "punkte", "von",
                                                                          "antworten"], "columns %r" % out)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def form_token(secret, when, random_part=None):
    """A token as quiz.php issues it, made here with the quiz's key."""
    key = hmac.new(hashlib.sha256(secret.encode()).hexdigest().encode(), b"velbo-formular", hashlib.sha256).digest()
    part = (random_part or os.urandom(12).hex()) + "%08x" % int(when)
    return part + hmac.new(key, part.encode(), hashlib.sha256).hexdigest()[:32]


def tokens_scenario(quizdir, secret):
    server, port = php_server(quizdir, workers=4)
    base = "http://127.0.0.1:%d" % port
    with server:
        # Pupils who open the quiz and send it are stored.
        pupils = [Quiz(base) for _ in range(3)]
        for i, quiz in enumerate(pupils):
            check(re.fullmatch(r"[0-9a-f]{64}", quiz.token), "token %r" % quiz.token)
            page = post_result(base, quiz.fields(RIGHT, "Kind%d" % i))
            check("Ihre Antworten wurden gespeichert." in page, "a real pupil was not stored: %s" % page)
        stored = sorted(fetch(base, secret)[1])
        check(sorted(r[0] for r in stored) == sorted(q.token for q in pupils), "rows %r" % stored)
        real = pupils[0].token
        now = time.time()
        flipped = ("0" if real[0] != "0" else "1") + real[1:]
        forged = {
            "one letter": "a",
            "random hex": os.urandom(32).hex(),
            "random hex of the old length": os.urandom(16).hex(),
            "a day and more old": form_token(secret, now - 86400 - 120),
            "from the future": form_token(secret, now + 3600),
            "made with another key": form_token("f" * 64, now),
            "a changed random part": flipped,
            "a changed time": real[:24] + "%08x" % (int(now) - 10) + real[32:],
            "a changed HMAC": real[:40] + ("0" if real[40] != "0" else "1") + real[41:],
            "upper case": real.upper(),
            "a list": None,
        }
        for what, token in forged.items():
            fields = pupils[1].fields(RIGHT, "Fake")
            if token is None:
                del fields["token"]
                fields["token[]"] = real
            else:
                fields["token"] = token
            page = post_result(base, fields)
            check("nicht gespeichert" in page and "veraltet" in page, "%s: %s" % (what, page))
        # Sent again, changed: still the first one, stored once.
        for quiz in pupils:
            page = post_result(base, quiz.fields({1: 1, 2: 2, 3: 1, 4: 2}, "Wieder"))
            check("schon gesendet" in page, "replay: %s" % page)
        check(sorted(fetch(base, secret)[1]) == stored, "forged or replayed forms changed the results")
        # A token made right now with the quiz's key is taken: the check is the key and the time, nothing else.
        fields = pupils[0].fields(RIGHT, "Test")
        fields["token"] = form_token(secret, now)
        check("Ihre Antworten wurden gespeichert." in post_result(base, fields), "a right token was refused")


def jam_scenario(quizdir, secret):
    server, port = php_server(quizdir)
    base = "http://127.0.0.1:%d" % port
    with server:
        names = {"Anna": "Anna", "Bo\u2028b": "Bob", "\u2029Carl\x85": "Carl", "Do\u200bra\u00a0": "Dora\u00a0",
                 "Emil\u0007\u000b\u000c": "Emil"}
        sent = {}
        for typed, kept in names.items():
            quiz = Quiz(base)
            check("gespeichert" in post_result(base, quiz.fields(RIGHT, typed)), "not stored: %r" % typed)
            sent[quiz.token] = kept
        # Rows an older quiz stored as they came: a separator, a tab and line ends in their fields.
        with contextlib.closing(sqlite3.connect(database_file(quizdir, secret))) as db:
            db.execute("INSERT INTO velbo_ergebnisse VALUES ('alt1', '2026-01-01 10:00', ?, '4', '4', ?)",
                       ("Fr\u2028itz\t\n", "1:2:1;2:1:1;3:3:1;4:1:1"))
            db.execute("INSERT INTO velbo_ergebnisse VALUES ('alt2', '2026-01-01 10:01', 'G', '4', '4', ?)",
                       ("1:2:1;2:1:1\r\n;3:3:1;4:1:1\u2029",))
            db.commit()
        sent["alt1"] = "Fritz"
        status, body, _ = request(base, "/ergebnisse.php", {"schluessel": secret, "aktion": "abholen"})
        check(status == 200, "abholen: %d" % status)
        text = body.decode("utf-8")
        for bad in ("\u2028", "\u2029", "\x85", "\r", "\x0b", "\x0c"):
            check(bad not in text, "%r in the reply" % bad)
        rows = fetch(base, secret)[1]
        got = {r[0]: urllib.parse.unquote(r[2]) for r in rows}
        check(all(got[t] == k for t, k in sent.items()), "pseudonyms %r, want %r" % (got, sent))
        check([r[5] for r in rows if r[0] == "alt2"] == ["1:2:1;2:1:1;3:3:1;4:1:1"],
              "answers of alt2: %r" % [r for r in rows if r[0] == "alt2"])


def pages_scenario(quizdir, secret):
    server, port = php_server(quizdir)
    base = "http://127.0.0.1:%d" % port
    with server:
        post_result(base, Quiz(base).fields(RIGHT, "Erste"))
        with contextlib.closing(sqlite3.connect(database_file(quizdir, secret))) as db:
            db.executemany("INSERT INTO velbo_ergebnisse VALUES (?, ?, 'P', '1', '4', '1:1:0;2:1:1;3:1:0;4:2:0')",
                           [("z%02d" % i, "2026-01-01 10:%02d" % i) for i in range(9)])
            db.commit()
        everything = fetch(base, secret)[1]
        check(len(everything) == 10, "rows %r" % everything)
        for most in (1, 3, 10, 11):
            got, after, pages = [], "", 0
            while True:
                rows, following = fetch_page(base, secret, after, most)
                pages += 1
                check(len(rows) <= most, "%d rows on a page of %d" % (len(rows), most))
                check(rows == sorted(rows), "a page not in the order of the ids: %r" % rows)
                got += rows
                if following is None:
                    break
                check(len(rows) == most and following == rows[-1][0], "WEITER %r after %r" % (following, rows))
                after = following
            check(sorted(got) == sorted(everything), "pages of %d: %r" % (most, got))
            check(pages == -(-10 // most), "%d pages of %d" % (pages, most))
        # No or a wrong page size: the whole list, in the order of time.
        for most in ("", "x", "-1"):
            status, body, _ = request(base, "/ergebnisse.php", {"schluessel": secret, "aktion": "abholen", "max": most})
            check(status == 200 and body.count(b"\n") == 13 and b"WEITER" not in body, "max=%r: %r" % (most, body[:300]))
        check(fetch_page(base, secret, "zzz", 5) == ([], None), "a page after the last id")


def report(run):
    """Runs run(); 0 and "OK", or 1 and what went wrong."""
    try:
        run()
    except (Failed, subprocess.TimeoutExpired) as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    print("OK")
    return 0


def run_scenario(scenario, quizdir, secret, rest):
    if scenario == "sqlite":
        sqlite_scenario(quizdir, secret)
    elif scenario == "retention":
        retention_scenario(quizdir, secret, int(rest[0]))
    elif scenario == "cut":
        cut_scenario(quizdir, secret, int(rest[0]))
    elif scenario == "pool":
        pool_scenario(quizdir, secret, int(rest[0]))
    elif scenario == "broken":
        broken_scenario(quizdir, secret)
    elif scenario == "noext":
        missing_extension_scenario(quizdir, secret)
    elif scenario == "lock":
        lock_scenario(quizdir, secret)
    elif scenario == "load":
        load_scenario(quizdir, secret)
    elif scenario == "refused":
        refused_scenario(quizdir, secret)
    elif scenario == "access":
        access_scenario(quizdir, secret)
    elif scenario == "apache":
        apache_scenario(quizdir, secret)
    elif scenario == "cutboxes":
        cut_boxes_scenario(quizdir, secret)
    elif scenario == "tokens":
        tokens_scenario(quizdir, secret)
    elif scenario == "jam":
        jam_scenario(quizdir, secret)
    elif scenario == "pages":
        pages_scenario(quizdir, secret)
    elif scenario == "mariadb":
        mariadb_scenario(quizdir, secret, int(rest[0]), rest[1], rest[2], rest[3])
    else:
        raise Failed("unknown scenario " + scenario)


def main():
    scenario, quizdir, secret, *rest = sys.argv[1:]
    quizdir = os.path.realpath(quizdir)
    return report(lambda: run_scenario(scenario, quizdir, secret, rest))


if __name__ == "__main__":
    sys.exit(main())
