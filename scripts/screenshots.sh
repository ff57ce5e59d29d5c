#!/usr/bin/env bash
# Pictures of the main window's three tabs with a sample quiz, taken under
# Xvfb: docs/screenshots/fragenliste.png, einstellungen.png, hilfe.png.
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
(cd "$work" && VELBO_SCREENSHOT_DIR="$out" xvfb-run -a -s "-screen 0 1280x800x24" "$program")
ls -l "$out"
