#!/usr/bin/env bash
# Pictures of the main window's three tabs with a sample quiz, taken under
# Xvfb: docs/screenshots/fragenliste.png, einstellungen.png, quiz-optionen.png,
# ergebnisse.png,
# hilfe.png; the settings and the quiz options once more maximised on a
# screen of 1024x768: einstellungen-1024x768.png, quiz-optionen-1024x768.png; the
# settings tab once more with yellow questions on white and the quiz options
# on: kontrast.png; the progress window during an upload, taken by the
# window-manager test under openbox: docs/screenshots/fortschritt.png, and the
# contrast warning at 1024x600 and at full width: kontrast-1024x600.png and
# kontrast-breit.png. The
# quiz on a phone (handy-quiz.png) comes from the browser test of the quiz
# options, when it has run.
# Uses the program in build/ (or $VELBO_BUILD_DIR); build it first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELBO_BUILD_DIR:-$root/build}
program=$(realpath "$build/app/velbo-generator")
out=$root/docs/screenshots

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sample quiz, in Windows-1252 with CR LF as the program writes it.
printf '%s\r\n' 'V1.00' 'Hauptstädte Europas' \
  'Wie heißt die Hauptstadt von Frankreich?' 2 Berlin Paris Rom Madrid '*' \
  'Wie heißt die Hauptstadt von Italien?' 3 Mailand Neapel Rom Turin '*' \
  'Wie heißt die Hauptstadt von Österreich?' 2 Salzburg Wien Graz '*' \
  'Wie heißt die Hauptstadt der Schweiz?' 1 Bern Zürich '*' \
  | iconv -f UTF-8 -t WINDOWS-1252 > "$work/fragen.txt"
printf '%s\r\n' '[Programmeinstellungen]' "PHP-Pfad=$work/quiz/" 'OnlyINC=0' 'FTP verwenden=1' \
  '[FTP-Servereinstellungen]' 'FTP-Server=ftp.meine-schule.example' 'FTP-Path=/quiz' 'FTP-Benutzer=lehrer' 'FTP-Protokoll=FTPS' \
  > "$work/Velbo.ini"

# Results of a class, as "Ergebnisse abholen" keeps them: ergebnisse.png.
{
  printf '%s\n' 'VELBO-ERGEBNISSE 1' 'FRAGEN 4'
  printf '%b\n' \
    'LgzPdJpcfDCe\t2026-12-17 10:10\tTiger\t4\t4\t1:2:1;2:3:1;3:2:1;4:1:1' \
    'qSSPdNPBdqcM\t2026-12-17 10:11\tLuchs\t3\t4\t1:2:1;2:1:0;3:2:1;4:1:1' \
    'M6VmgPNSnzgM\t2026-12-17 10:12\tAdler\t3\t4\t1:3:0;2:3:1;3:2:1;4:1:1' \
    'LD3wFPFzvr4m\t2026-12-17 10:13\t\t3\t4\t1:2:1;2:1:0;3:2:1;4:1:1' \
    'xYEuQehJCk2x\t2026-12-17 10:14\tBiber\t4\t4\t1:2:1;2:3:1;3:2:1;4:1:1' \
    '2MN46wxWyQHP\t2026-12-17 10:15\tFalke\t3\t4\t1:2:1;2:1:0;3:2:1;4:1:1' \
    'WUedYWvTNV6E\t2026-12-17 10:16\t\t4\t4\t1:2:1;2:3:1;3:2:1;4:1:1' \
    'FykRhHdp3uiZ\t2026-12-17 10:17\tOtter\t4\t4\t1:2:1;2:3:1;3:2:1;4:1:1' \
    'BMti6D9MtXCy\t2026-12-17 10:18\tWolf\t3\t4\t1:2:1;2:3:1;3:1:0;4:1:1' \
    'jqUqaH7Pmsua\t2026-12-17 10:19\tDachs\t4\t4\t1:2:1;2:3:1;3:2:1;4:1:1' \
    'iW8JRTVZdF93\t2026-12-17 10:20\t\t3\t4\t1:2:1;2:1:0;3:2:1;4:1:1' \
    'gGSBdnepEkhx\t2026-12-17 10:21\tIgel\t2\t4\t1:4:0;2:1:0;3:2:1;4:1:1' \
    'zRbe9pRAjSsy\t2026-12-17 10:22\tFuchs\t4\t4\t1:2:1;2:3:1;3:2:1;4:1:1' \
    'FGGvfjgZxZsG\t2026-12-17 10:23\tReh\t3\t4\t1:2:1;2:1:0;3:2:1;4:1:1' \
    'KzjWLb2KvT9f\t2026-12-17 10:24\t\t3\t4\t1:2:1;2:3:1;3:2:1;4:2:0' \
    '3qLL3JxSqR54\t2026-12-17 10:25\tHase\t4\t4\t1:2:1;2:3:1;3:2:1;4:1:1' \
    'HyYbb4tGsnWQ\t2026-12-17 10:26\tElch\t1\t4\t1:1:0;2:1:0;3:1:0;4:1:1' \
    'zfqgqGnxpGRR\t2026-12-17 10:27\tStorch\t0\t4\t1:3:0;2:1:0;3:3:0;4:2:0' \
    'f7UhA4X2nGmD\t2026-12-17 10:28\t\t3\t4\t1:2:1;2:1:0;3:2:1;4:1:1' \
    'ZfYkkibjPF5T\t2026-12-17 10:29\tKauz\t3\t4\t1:2:1;2:3:1;3:3:0;4:1:1' \
    'Miba5YTgKZiD\t2026-12-17 10:30\tMarder\t2\t4\t1:2:1;2:1:0;3:3:0;4:1:1' \
    'uJr2PwsLC7id\t2026-12-17 10:31\tMaus\t2\t4\t1:1:0;2:1:0;3:2:1;4:1:1' \
    'KJb9E3mQa35j\t2026-12-17 10:32\t\t1\t4\t1:3:0;2:4:0;3:1:0;4:1:1' \
    'KKMG43gMdrnt\t2026-12-17 10:33\tLama\t2\t4\t1:2:1;2:1:0;3:1:0;4:1:1'
  printf '%s\n' 'ENDE 24'
} > "$work/ergebnisse.txt"

mkdir -p "$out"
(cd "$work" && VELBO_SCREENSHOT_DIR="$out" "$root/tests/support/private_bus.sh" xvfb-run -a -s "-screen 0 1280x800x24" "$program")
(cd "$work" && VELBO_SCREENSHOT_DIR="$work/large" VELBO_SCREENSHOT_SIZE=1024x768 \
  "$root/tests/support/private_bus.sh" xvfb-run -a -s "-screen 0 1024x768x24" "$program")
cp "$work/large/einstellungen-1024x768.png" "$work/large/quiz-optionen-1024x768.png" "$out/"
VELBO_SCREENSHOT_DIR="$out" "$root/tests/support/private_bus.sh" "$root/tests/support/run_under_wm.sh" "$build/tests/tests_gui_wm" \
  --gtest_filter='*ProgressWindowDuringAnUpload*:*ContrastWarningShowsWholeAtSmallAndFullWidth*' >/dev/null

mkdir "$work/kontrast"
cp "$work/fragen.txt" "$work/kontrast/"
printf '%s\r\n' '[Programmeinstellungen]' "PHP-Pfad=$work/quiz/" 'OnlyINC=0' \
  '[PHP-Einstellungen]' 'Velbo-Fragenfarbe=Yellow' 'Antworten mischen=1' 'Fragen mischen=1' 'Barrierefrei=1' \
  > "$work/kontrast/Velbo.ini"
(cd "$work/kontrast" && VELBO_SCREENSHOT_DIR="$work/shots" "$root/tests/support/private_bus.sh" xvfb-run -a -s "-screen 0 1280x800x24" "$program")
cp "$work/shots/einstellungen.png" "$out/kontrast.png"
if [[ -f $build/e2e-output/handy-quiz.png ]]; then
  cp "$build/e2e-output/handy-quiz.png" "$out/handy-quiz.png"
fi
ls -l "$out"
