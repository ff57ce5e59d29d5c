#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh, checks it with lintian,
# desktop-file-validate and appstreamcli, installs it into a scratch root with
# its own dpkg database, runs the installed commands there on a small quiz and
# removes the package again.
#   bash tests/package/package_test.sh PACKAGE_BUILD_DIR
# $VELBO_PACKAGE_BUILD_DIR, when set, names the build directory instead (for
# instance build-package/, to reuse the build of scripts/package.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${VELBO_PACKAGE_BUILD_DIR:-${1:?package build directory}}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

VELBO_PACKAGE_BUILD_DIR=$build bash "$root/scripts/package.sh"
version=$(sed -n 's/.*ProgramVersion = QStringLiteral("V\([0-9.]*\)").*/\1/p' "$root/tools/ProgramInfo.h")
deb=$build/velbo-generator_${version}_amd64.deb
[[ -f $deb ]] || fail "no package $deb"

echo "== control"
dpkg-deb -f "$deb" Package Version Architecture Section Depends
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6network6 libqt6qml6 libcurl4 libc6; do
  [[ $depends == *"$lib "* || $depends == *"$lib" ]] || fail "Depends lacks $lib (not computed from the binaries?)"
done

echo "== contents"
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}')
echo "$contents"
for path in usr/bin/velbo-generator usr/bin/velbo-cli \
    usr/share/applications/example.velbo_generator.VelboGenerator.desktop \
    usr/share/metainfo/example.velbo_generator.VelboGenerator.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/velbo-generator.svg \
    usr/share/icons/hicolor/256x256/apps/velbo-generator.png \
    usr/share/man/man1/velbo-generator.1.gz usr/share/man/man1/velbo-cli.1.gz \
    usr/share/doc/velbo-generator/changelog.gz usr/share/doc/velbo-generator/copyright \
    usr/share/doc/velbo-generator/handbuch.md.gz; do
  grep -qx ".* \./$path" <<<"$contents" || fail "package lacks /$path"
done

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb" || fail "lintian"

echo "== install into a scratch root"
sysroot=$work/root
mkdir -p "$sysroot/var/lib/dpkg/info" "$sysroot/var/lib/dpkg/updates"
touch "$sysroot/var/lib/dpkg/status"
# The libraries come from the host; the scratch database does not know them.
dpkg --root="$sysroot" --force-depends -i "$deb"
dpkg --root="$sysroot" -s velbo-generator | grep -q '^Status: install ok installed' || fail "not installed"

desktop-file-validate "$sysroot"/usr/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --no-net "$sysroot"/usr/share/metainfo/*.metainfo.xml || fail "AppStream metadata"
# Compressed files carry no time stamp, so that a rebuild gives the same bytes.
while IFS= read -r -d '' gz; do
  [[ $(od -An -tu4 -j4 -N4 "$gz" | tr -d ' ') == 0 ]] || fail "time stamp in ${gz#"$sysroot"}"
done < <(find "$sysroot/usr" -name '*.gz' -print0)
file "$sysroot/usr/share/icons/hicolor/256x256/apps/velbo-generator.png" | grep -q '256 x 256' || fail "icon size"

echo "== run the installed commands"
[[ $("$sysroot/usr/bin/velbo-cli" --version) == "velbo-cli V$version" ]] || fail "velbo-cli --version"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$sysroot/usr/bin/velbo-generator" --version) \
   == "velbo-generator V$version" ]] || fail "velbo-generator --version without a display"
quiz=$work/quiz
cp -r "$here/fixture" "$quiz"
message=$(cd "$quiz" && "$sysroot/usr/bin/velbo-cli" generate)
[[ $message == "PHP-Dateien für Quiz wurden erfolgreich erstellt!" ]] || fail "generate said: $message"
for f in quiz.php quiz.inc result.php result.inc style.css; do
  [[ -s $quiz/$f ]] || fail "generate wrote no $f"
done
grep -q 'Hauptstadt von &Ouml;sterreich' "$quiz/quiz.inc" || fail "quiz.inc lacks the first question"
cmp -s "$quiz/Velbo.ini" "$here/fixture/Velbo.ini" || fail "velbo-cli changed Velbo.ini"
# Formulas: KaTeX is compiled into the installed program.
formula=$work/formula
mkdir "$formula"
printf 'V1.00\r\nFormeln\r\nWas ist \\(\\sqrt{4}\\)?\r\n1\r\n2\r\n3\r\n*\r\n' >"$formula/fragen.txt"
(cd "$formula" && "$sysroot/usr/bin/velbo-cli" generate >/dev/null) || fail "generate with a formula failed"
grep -q '<msqrt><mn>4</mn></msqrt>' "$formula/quiz.inc" || fail "the installed velbo-cli wrote no MathML"

echo "== remove"
dpkg --root="$sysroot" -P velbo-generator
left=$(find "$sysroot" -path "$sysroot/var/lib/dpkg" -prune -o -type f -print)
[[ -z $left ]] || fail "left behind after removal: $left"
echo "package test passed"
