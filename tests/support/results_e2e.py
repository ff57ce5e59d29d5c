#!/usr/bin/python3
"""Result collection from end to end, with the real pieces only.

Usage: results_e2e.py VELBO_CLI WORKDIR [large]

Writes a question file and "Velbo.ini" into WORKDIR, generates the
collecting quiz with "velbo-cli generate" (the results secret goes where the
program keeps it: the keychain of the session bus, or else "Velbo.ini"),
serves it with php -S on loopback, sends forms as a browser would, then
fetches, shows, exports and deletes with "velbo-cli results", and fetches
again after the delete (nothing fetched before is lost). With "large", the
store holds 100,001 more rows and one broken row beside the pupils' and the
fetch must bring them all but the broken one. Exits 0, or
prints what went wrong and exits 1. Every wait is bounded; php -S is stopped.
"""
import csv
import glob
import io
import os
import re
import sqlite3
import subprocess
import sys
import urllib.parse
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from results_peer import check, free_port, post_result, report, request, running  # noqa: E402

# The questions in the order of the question file: text, answers, right
# answers (from 1), scoring.
QUESTIONS = [
    ("Welche Farbe hat der Himmel?", ["Rot", "Blau", "Grün"], [2], None),
    ("Welche Zahlen sind Primzahlen?", ["2", "3", "4", "9"], [1, 2], "teil"),
    ("Welche Buchstaben sind Vokale?", ["A", "B", "E", "K", "L"], [1, 3], "alles"),
]


def question_file():
    lines = ["V1.10", "Natur und Zahlen"]
    for text, answers, right, scoring in QUESTIONS:
        lines += [text, str(right[0])] + answers
        end = "*"
        if len(right) > 1:
            end += "\trichtig=" + ",".join(map(str, right))
        if scoring:
            end += "\tpunkte=" + scoring
        lines.append(end)
    return b"\xef\xbb\xbf" + "".join(l + "\r\n" for l in lines).encode("utf-8")


def run_cli(cli, workdir, *args):
    p = subprocess.run([cli, *args], cwd=workdir, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


class Form:
    """quiz.php as a browser gets it: the token and, per question, the value
    each answer text sends (the answers are shuffled)."""

    def __init__(self, base):
        status, body, _ = request(base, "/quiz.php")
        check(status == 200, "quiz.php: %d" % status)
        page = body.decode("utf-8")
        self.token = re.search(r'name="token" value="([0-9a-f]+)"', page).group(1)
        self.value = {}
        for q, letter, label in re.findall(r'<label for="question(\d+)_([a-z]+)">[a-z]\) (.*?) </label>', page):
            self.value[(int(q), label)] = letter
        check(len(self.value) == sum(len(a) for _, a, _, _ in QUESTIONS), "answers on the page: %r" % self.value)
        order = {q: [l for (n, _), l in self.value.items() if n == q] for q in (1, 2, 3)}
        check(any(o != sorted(o) for o in order.values()), "answers not shuffled: %r" % order)

    def fields(self, chosen, kuerzel=""):
        """chosen: per question the answer texts ticked."""
        f = {"token": self.token, "kuerzel": kuerzel, "velbo_ende": "1"}
        for q, texts in chosen.items():
            letters = [self.value[(q, t)] for t in texts]
            f["question%d%s" % (q, "[]" if len(QUESTIONS[q - 1][2]) > 1 else "")] = letters
        return f


def fraction(text):
    whole, _, part = text.partition(" ")
    if "/" in whole:
        return Fraction(whole)
    return Fraction(int(whole)) + (Fraction(part) if part else 0)


def shown_points(page):
    """Each question's points as the result page shows them, in order."""
    return [fraction(p) for p in re.findall(r"&ndash; (?:falsch|richtig|teilweise richtig) \(([0-9/ ]+) Punkte?\)", page)]


def stored_points(answers):
    return [Fraction(item.split(":")[2]).limit_denominator(1000) for item in answers.split(";")]


def kept_rows(workdir):
    """ergebnisse.txt: per id the pseudonym, the points and the answers, in
    the file's order; every submission of all three questions."""
    with open(os.path.join(workdir, "ergebnisse.txt"), "rb") as f:
        lines = f.read().decode("utf-8").split("\n")
    check(lines[:2] == ["VELBO-ERGEBNISSE 1", "FRAGEN 3"] and lines[-2:] == ["ENDE %d" % (len(lines) - 4), ""],
          "kept: %r" % lines)
    rows = {}
    for line in lines[2:-2]:
        cells = line.split("\t")
        rows[cells[0]] = (urllib.parse.unquote(cells[2]), cells[3], cells[5])
        check(cells[4] == "3", "von %r" % cells)
    return rows


def make_quiz(cli, workdir):
    site = os.path.join(workdir, "quiz")
    os.mkdir(site)
    port = free_port()
    with open(os.path.join(workdir, "fragen.txt"), "wb") as f:
        f.write(question_file())
    with open(os.path.join(workdir, "Velbo.ini"), "wb") as f:
        f.write(("[Programmeinstellungen]\r\nPHP-Pfad=%s\r\nOnlyINC=0\r\n[PHP-Einstellungen]\r\nAntworten mischen=1\r\n"
                 "Ergebnisse sammeln=1\r\nQuiz-Adresse=http://127.0.0.1:%d/\r\n" % (site, port)).encode("utf-8"))
    rc, out, err = run_cli(cli, workdir, "generate")
    check(rc == 0, "velbo-cli generate: %d %s" % (rc, err))
    return site, port


def scenario(cli, workdir):
    site, port = make_quiz(cli, workdir)

    # Each form: what is ticked, the pseudonym, the answers to be stored
    # (question-file numbering) and the total.
    forms = [
        ({1: ["Blau"], 2: ["2", "3"], 3: ["A", "E"]}, "", "1:2:1;2:1,2:1;3:1,3:1", "3"),
        ({1: ["Rot"], 2: ["2"], 3: ["A"]}, "Jürgen Ö", "1:1:0;2:1:0.5;3:1:0", "0.5"),
        ({1: ["Blau"], 2: ["2", "3", "9"], 3: ["A", "E", "K"]}, "Mö", "1:2:1;2:1,2,4:0.5;3:1,3,4:0", "1.5"),
    ]
    php = running(["/usr/bin/php", "-S", "127.0.0.1:%d" % port, "-t", site], port)
    base = "http://127.0.0.1:%d" % port
    expected = {}
    with php:
        for chosen, kuerzel, answers, total in forms:
            form = Form(base)
            page = post_result(base, form.fields(chosen, kuerzel))
            check("Ihre Antworten wurden gespeichert." in page, "not stored: %s" % page)
            check(shown_points(page) == stored_points(answers), "page shows %r for %r" % (shown_points(page), answers))
            expected[form.token] = (kuerzel, total, answers)
            last = form, chosen, kuerzel
        # The reload of the last form: its score again, not stored twice.
        form, chosen, kuerzel = last
        again = post_result(base, form.fields(chosen, kuerzel))
        check("schon gesendet" in again and "1 1/2 von 3 Punkten erreicht" in again, "reload: %s" % again)
        # A form no browser sends: a list for the radio buttons, a letter the
        # question does not have. What is stored is what the page scored.
        form = Form(base)
        fields = form.fields({2: ["2", "3"], 3: ["A", "E"]})
        fields["question1[]"] = [form.value[(1, "Blau")]]
        fields["question2[]"].append("e")
        page = post_result(base, fields)
        check("(keine g&uuml;ltige Auswahl)" in page, "hostile form page: %s" % page)
        hostile = "1::0;2:1,2:1;3:1,3:1"
        check(shown_points(page) == stored_points(hostile), "page shows %r" % shown_points(page))
        expected[form.token] = ("", "2", hostile)

        rc, out, err = run_cli(cli, workdir, "results", "fetch")
        check(rc == 0 and out == "4 Einsendungen abgeholt, davon 4 neu; ergebnisse.txt enthält jetzt 4 Einsendungen.\n",
              "fetch: %d %r %r" % (rc, out, err))
        check(kept_rows(workdir) == expected, "stored %r, sent %r" % (kept_rows(workdir), expected))

        rc, out, err = run_cli(cli, workdir, "results", "show")
        check(rc == 0, "show: %d %s" % (rc, err))
        check(out.startswith("Einsendungen: 4\n"), "show: %s" % out)
        for line in ["Frage 1: 50 % richtig (4-mal gezeigt); a) 1-mal, b) 2-mal (richtig), c) 0-mal",
                     "Frage 2: 50 % richtig (4-mal gezeigt); a) 4-mal (richtig), b) 3-mal (richtig), c) 0-mal, d) 1-mal",
                     "Frage 3: 50 % richtig (4-mal gezeigt); a) 4-mal (richtig), b) 0-mal, c) 3-mal (richtig), "
                     "d) 1-mal, e) 0-mal"]:
            check(line + "\n" in out, "show lacks %r: %s" % (line, out))

        rc, out, err = run_cli(cli, workdir, "results", "export", "klasse 5a.csv")
        check(rc == 0 and out == "4 Einsendungen nach klasse 5a.csv geschrieben.\n", "export: %d %r %r" % (rc, out, err))
        with open(os.path.join(workdir, "klasse 5a.csv"), "rb") as f:
            data = f.read()
        check(data.startswith(b"\xef\xbb\xbf"), "no byte-order mark")
        table = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline=""), delimiter=";"))
        check(table[0] == ["Einsendung", "Zeit", "Kürzel", "Punkte", "von", "Frage 1", "Frage 2", "Frage 3"],
              "head %r" % table[0])
        letters = {"1:2:1;2:1,2:1;3:1,3:1": ["b", "a, b", "a, c"], "1:1:0;2:1:0.5;3:1:0": ["a", "a", "a"],
                   "1:2:1;2:1,2,4:0.5;3:1,3,4:0": ["b", "a, b, d", "a, c, d"], hostile: ["", "a, b", "a, c"]}
        exported = {r[0]: r[2:5] + r[5:] for r in table[1:]}
        check(exported == {t: [k, p.replace(".", ","), "3"] + letters[a] for t, (k, p, a) in expected.items()}
              and len(table) == 5, "CSV %r" % table)
        check([r[1] + r[0] for r in table[1:]] == sorted(r[1] + r[0] for r in table[1:]), "CSV order %r" % table)

        rc, out, err = run_cli(cli, workdir, "results", "delete", "--ja")
        check(rc == 0 and out == "Auf dem Server gelöscht: 4 Einsendungen.\n", "delete: %d %r %r" % (rc, out, err))
        # The server is empty now; what was fetched stays, and what comes
        # after the delete is added to it.
        rc, out, err = run_cli(cli, workdir, "results", "fetch")
        check(rc == 0 and out == "0 Einsendungen abgeholt, davon 0 neu; ergebnisse.txt enthält jetzt 4 Einsendungen.\n",
              "second fetch: %r %r" % (out, err))
        check(kept_rows(workdir) == expected, "after the delete %r, sent %r" % (kept_rows(workdir), expected))
        form = Form(base)
        page = post_result(base, form.fields({1: ["Blau"], 2: ["3"], 3: ["E"]}, "Neu"))
        check("Ihre Antworten wurden gespeichert." in page, "not stored: %s" % page)
        expected[form.token] = ("Neu", "1.5", "1:2:1;2:2:0.5;3:3:0")
        rc, out, err = run_cli(cli, workdir, "results", "fetch")
        check(rc == 0 and out == "1 Einsendung abgeholt, davon 1 neu; ergebnisse.txt enthält jetzt 5 Einsendungen.\n",
              "third fetch: %r %r" % (out, err))
        check(kept_rows(workdir) == expected, "after the third fetch %r, sent %r" % (kept_rows(workdir), expected))
        check(list(kept_rows(workdir))[-1] == form.token, "the new one is not last: %r" % kept_rows(workdir))

        # The local copy goes only when asked for in so many words.
        rc, out, err = run_cli(cli, workdir, "results", "delete", "--lokal")
        check(rc == 1 and "ergebnisse.txt mit 5 Einsendungen" in err, "local delete unconfirmed: %d %r" % (rc, err))
        check(os.path.exists(os.path.join(workdir, "ergebnisse.txt")), "deleted without --ja")
        rc, out, err = run_cli(cli, workdir, "results", "delete", "--lokal", "--ja")
        check(rc == 0 and not os.path.exists(os.path.join(workdir, "ergebnisse.txt")), "local delete: %d %r" % (rc, err))
        rc, out, err = run_cli(cli, workdir, "results", "fetch")
        check(rc == 0 and out == "1 Einsendung abgeholt, davon 1 neu; ergebnisse.txt enthält jetzt 1 Einsendung.\n",
              "fetch after the local delete: %r %r" % (out, err))


def large_scenario(cli, workdir):
    site, port = make_quiz(cli, workdir)
    php = running(["/usr/bin/php", "-S", "127.0.0.1:%d" % port, "-t", site], port)
    base = "http://127.0.0.1:%d" % port
    with php:
        # Pupils, one of them with separators in the pseudonym.
        sent = {}
        for kuerzel, kept in (("Anna", "Anna"), ("Bo\u2028b\u2029", "Bob"), ("Carl", "Carl")):
            form = Form(base)
            page = post_result(base, form.fields({1: ["Blau"], 2: ["2", "3"], 3: ["A", "E"]}, kuerzel))
            check("Ihre Antworten wurden gespeichert." in page, "not stored: %s" % page)
            sent[form.token] = kept
        files = glob.glob(os.path.join(site, "ergebnisse-daten", ".ht-*.sqlite"))
        check(len(files) == 1, "database files %r" % files)
        with sqlite3.connect(files[0]) as db:
            db.executemany("INSERT INTO velbo_ergebnisse VALUES (?, '2026-01-01 10:00', 'Flut', '1', '3', "
                           "'1:2:1;2:3:0;3:2:0')", (("f%06d" % i,) for i in range(100001)))
            # A row no quiz of this program stores: a question the quiz does not have.
            db.execute("INSERT INTO velbo_ergebnisse VALUES ('kaputt', '2026-01-02 10:00', 'X', '1', '3', '9:1:1')")
        db.close()
        rc, out, err = run_cli(cli, workdir, "results", "fetch")
        check(rc == 0 and out.startswith("100004 Einsendungen abgeholt, davon 100004 neu; ergebnisse.txt enthält jetzt "
                                         "100004 Einsendungen. 1 Zeile übersprungen"), "fetch: %d %r %r" % (rc, out, err))
        check("Fragennummer" in out, "the reason of the line passed over: %r" % out)
        with open(os.path.join(workdir, "ergebnisse.txt"), "rb") as f:
            lines = f.read().decode("utf-8").split("\n")
        check(lines[:2] == ["VELBO-ERGEBNISSE 1", "FRAGEN 3"] and lines[-2:] == ["ENDE 100004", ""], "kept: %r" % lines[-3:])
        rows = [l.split("\t") for l in lines[2:-2]]
        check([r[1] for r in rows] == sorted(r[1] for r in rows), "not kept in the order of time")
        pupils = {r[0]: urllib.parse.unquote(r[2]) for r in rows if r[0] in sent}
        check(pupils == sent, "pupils %r, sent %r" % (pupils, sent))
        rc, out, err = run_cli(cli, workdir, "results", "show")
        check(rc == 0 and out.startswith("Einsendungen: 100004\n"), "show: %d %r %r" % (rc, out[:200], err))


def main():
    cli, workdir = sys.argv[1:3]
    run = large_scenario if sys.argv[3:] == ["large"] else scenario
    return report(lambda: run(cli, os.path.realpath(workdir)))


if __name__ == "__main__":
    sys.exit(main())
