#!/usr/bin/env python3
"""Reference figures for ItemAnalysisTest.cpp, computed without the program.

Prints the fixture as a results list (the format of ergebnisse.txt) and the
figures the item analysis must give for it, with Python's own statistics
module: facility, corrected item-total correlation, answer shares, the test's
mean, median and sample standard deviation, and Cronbach's alpha over the
pupils shown every question. A second, 0/1 fixture checks alpha against
KR-20 computed from p*q the textbook way.
    python3 tests/results/item_analysis_reference.py
"""
import statistics as st

# Questions: answer count and right answers (from 1).
KEYS = [(4, {2}), (3, {1, 2}), (3, {3}), (4, {4}), (2, {1})]
# Per pupil, per question: the letters chosen, "" = left empty, None = not shown.
CHOICES = [
    ["b", "ab", "c", "", "a"],
    ["b", "a", "a", "", "a"],
    ["c", "ab", "a", "", "b"],
    ["b", "b", "c", "", "a"],
    ["a", "ac", "a", "", None],
    ["b", "ab", "c", "", "a"],
    ["d", "a", "a", "", "b"],
    ["b", "ab", "c", "", "a"],
    ["c", "", "a", "", None],
    ["b", "ab", "b", "", "a"],
    ["b", "bc", "a", "", "b"],
    ["a", "a", "a", "", None],
    ["b", "ab", "c", "", "a"],
]


def points(q, letters):
    count, right = KEYS[q]
    chosen = {ord(c) - 96 for c in letters}
    if len(right) == 1:
        return 1.0 if chosen == right else 0.0
    return max(0, len(chosen & right) - len(chosen - right)) / len(right)


def reply(choices):
    lines = ["VELBO-ERGEBNISSE 1", "FRAGEN %d" % len(KEYS)]
    for p, row in enumerate(choices):
        items, total, most = [], 0.0, 0
        for q, letters in enumerate(row):
            if letters is None:
                continue
            pt = points(q, letters)
            total += pt
            most += 1
            answers = ",".join(str(ord(c) - 96) for c in sorted(letters))
            items.append("%d:%s:%s" % (q + 1, answers, ("%g" % pt)))
        lines.append("p%02d\t2026-12-%02d 10:%02d\tKind%02d\t%g\t%d\t%s" % (p + 1, 1 + p % 3, p, p + 1, total, most,
                                                                             ";".join(items)))
    lines.append("ENDE %d" % len(choices))
    return "\n".join(lines) + "\n"


def analyse(choices):
    n_q = len(KEYS)
    matrix = [[None if c is None else points(q, c) for q, c in enumerate(row)] for row in choices]
    for q in range(n_q):
        rows = [r for r, row in enumerate(choices) if row[q] is not None]
        x = [matrix[r][q] for r in rows]
        rest = [sum(v for j, v in enumerate(matrix[r]) if v is not None and j != q) for r in rows]
        facility = 100 * st.mean(x) if x else None
        try:
            disc = st.correlation(x, rest)
        except st.StatisticsError:
            disc = None
        shares = [100 * sum(1 for r in rows if chr(96 + a) in choices[r][q]) / len(rows)
                  for a in range(1, KEYS[q][0] + 1)]
        empty = sum(1 for r in rows if choices[r][q] == "")
        print("Q%d shown %d empty %d facility %s discrimination %s shares %s" % (
            q + 1, len(rows), empty, "%.3f" % facility if facility is not None else "-",
            "%.3f" % disc if disc is not None else "-", ", ".join("%.3f" % s for s in shares)))
    totals = [sum(v for v in row if v is not None) for row in matrix]
    print("pupils %d mean %.3f median %.3f sd %.3f" % (len(totals), st.mean(totals), st.median(totals),
                                                       st.stdev(totals)))
    full = [row for row in matrix if all(v is not None for v in row)]
    if len(full) >= 2:
        var_items = sum(st.variance([row[q] for row in full]) for q in range(n_q))
        var_total = st.variance([sum(row) for row in full])
        print("alpha over %d: %.3f" % (len(full), n_q / (n_q - 1) * (1 - var_items / var_total)))


def kr20(matrix):
    k = len(matrix[0])
    n = len(matrix)
    pq = 0.0
    for q in range(k):
        p = sum(row[q] for row in matrix) / n
        pq += p * (1 - p)
    return k / (k - 1) * (1 - pq / st.pvariance([sum(row) for row in matrix]))


# 0/1 points of ten pupils on six questions.
BINARY = [
    [1, 1, 1, 1, 1, 1],
    [1, 1, 1, 1, 0, 1],
    [1, 1, 1, 0, 1, 0],
    [1, 1, 0, 1, 0, 0],
    [1, 0, 1, 0, 0, 1],
    [1, 1, 0, 0, 0, 0],
    [0, 1, 1, 0, 0, 0],
    [1, 0, 0, 0, 1, 0],
    [0, 0, 0, 1, 0, 0],
    [0, 0, 0, 0, 0, 0],
]

if __name__ == "__main__":
    print(reply(CHOICES))
    analyse(CHOICES)
    print("--- the first nine")
    analyse(CHOICES[:9])
    sums = [sum(row) for row in BINARY]
    print("--- 0/1: KR-20 %.3f, mean %.3f median %.3f sd %.3f" % (kr20(BINARY), st.mean(sums), st.median(sums),
                                                                  st.stdev(sums)))
