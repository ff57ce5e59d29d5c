#!/usr/bin/env bash
# Pictures of the main window's three tabs with a sample quiz, taken under
# Xvfb: docs/screenshots/fragenliste.png, einstellungen.png, hilfe.png; the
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

mkdir -p "$out"
(cd "$work" && VELBO_SCREENSHOT_DIR="$out" "$root/tests/support/private_bus.sh" xvfb-run -a -s "-screen 0 1280x800x24" "$program")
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
