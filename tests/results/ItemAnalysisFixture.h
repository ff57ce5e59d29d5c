#pragma once
// The submissions whose item analysis tests/results/item_analysis_reference.py
// computes independently, for the tests of the figures, of velbo-cli and of
// the tab.
#include "results/ResultsStatistics.h"

#include <QByteArray>
#include <vector>

// Thirteen pupils, five questions: 2 has two right answers and half points
// for one of them, 4 was left empty by all, 5 is from a pool and was shown
// to ten.
inline const QByteArray ItemFixture = "VELBO-ERGEBNISSE 1\nFRAGEN 5\n"
                                      "p01\t2026-12-01 10:00\tKind01\t4\t5\t1:2:1;2:1,2:1;3:3:1;4::0;5:1:1\n"
                                      "p02\t2026-12-02 10:01\tKind02\t2.5\t5\t1:2:1;2:1:0.5;3:1:0;4::0;5:1:1\n"
                                      "p03\t2026-12-03 10:02\tKind03\t1\t5\t1:3:0;2:1,2:1;3:1:0;4::0;5:2:0\n"
                                      "p04\t2026-12-01 10:03\tKind04\t3.5\t5\t1:2:1;2:2:0.5;3:3:1;4::0;5:1:1\n"
                                      "p05\t2026-12-02 10:04\tKind05\t0\t4\t1:1:0;2:1,3:0;3:1:0;4::0\n"
                                      "p06\t2026-12-03 10:05\tKind06\t4\t5\t1:2:1;2:1,2:1;3:3:1;4::0;5:1:1\n"
                                      "p07\t2026-12-01 10:06\tKind07\t0.5\t5\t1:4:0;2:1:0.5;3:1:0;4::0;5:2:0\n"
                                      "p08\t2026-12-02 10:07\tKind08\t4\t5\t1:2:1;2:1,2:1;3:3:1;4::0;5:1:1\n"
                                      "p09\t2026-12-03 10:08\tKind09\t0\t4\t1:3:0;2::0;3:1:0;4::0\n"
                                      "p10\t2026-12-01 10:09\tKind10\t3\t5\t1:2:1;2:1,2:1;3:2:0;4::0;5:1:1\n"
                                      "p11\t2026-12-02 10:10\tKind11\t1\t5\t1:2:1;2:2,3:0;3:1:0;4::0;5:2:0\n"
                                      "p12\t2026-12-03 10:11\tKind12\t0.5\t4\t1:1:0;2:1:0.5;3:1:0;4::0\n"
                                      "p13\t2026-12-01 10:12\tKind13\t4\t5\t1:2:1;2:1,2:1;3:3:1;4::0;5:1:1\n"
                                      "ENDE 13\n";
inline const std::vector<velbo::QuestionKey> ItemFixtureKeys = {{QStringLiteral("Hauptstadt?"), 4, {2}, {}},
                                                               {QStringLiteral("Säugetiere?"), 3, {1, 2}, {}},
                                                               {QStringLiteral("Siedepunkt?"), 3, {3}, {}},
                                                               {QStringLiteral("Niemand?"), 4, {4}, {}},
                                                               {QStringLiteral("Pool?"), 2, {1}, {}}};

// A question file for it (in ASCII, as the file is Windows-1252; one right
// answer each, so question 2 counts only a) as right).
inline const QByteArray ItemFixtureQuestions = "V1.00\r\nKlasse 7\r\n"
                                               "Hauptstadt?\r\n2\r\nBonn\r\nBerlin\r\nWien\r\nBern\r\n*\r\n"
                                               "Tiere?\r\n1\r\nWal\r\nHai\r\nAal\r\n*\r\n"
                                               "Siedepunkt?\r\n3\r\n90 Grad\r\n110 Grad\r\n100 Grad\r\n*\r\n"
                                               "Niemand?\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\r\n"
                                               "Pool?\r\n1\r\nja\r\nnein\r\n*\r\n";
