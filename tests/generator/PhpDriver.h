#pragma once
// Real PHP (php-cli) for the generator tests: strict options, and a driver
// that posts answers as a browser would and includes result.inc.
#include "support/TestFiles.h"

#include <QString>
#include <QStringList>

namespace gentest {

inline const QString Php = QStringLiteral("/usr/bin/php");

// Posts the answers chosen in choice.json ({"question1": 2, ...}, answer
// positions from 1; a question left out is not answered) with the values
// that quiz.inc gives those radio buttons, then includes result.inc.
// Argument "decoded" prints the page as a browser shows its text.
inline const char *DriverScript = R"php(<?php
$choice = json_decode(file_get_contents('choice.json'), true);
preg_match_all('/<input type="radio" name="(question\d+)" id="[^"]*" value="([^"]*)" \/>/',
               file_get_contents('quiz.inc'), $hits, PREG_SET_ORDER);
$values = [];
foreach ($hits as $h)
    $values[$h[1]][] = html_entity_decode($h[2], ENT_QUOTES | ENT_HTML5, 'UTF-8');
$_POST = [];
foreach ($choice as $name => $pos)
    $_POST[$name] = $values[$name][$pos - 1];
ob_start();
include 'result.inc';
$page = ob_get_clean();
echo ($argv[1] ?? '') === 'decoded' ? html_entity_decode($page, ENT_QUOTES | ENT_HTML5, 'UTF-8') : $page;
)php";

inline QStringList phpOptions()
{
    return {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("display_errors=stderr"),
            QStringLiteral("-d"), QStringLiteral("error_reporting=-1"), QStringLiteral("-d"),
            QStringLiteral("short_open_tag=On")};
}

inline testsupport::ProcessResult php(const QString &dir, const QStringList &args)
{
    return testsupport::runProcess(Php, phpOptions() + args, dir);
}

} // namespace gentest
