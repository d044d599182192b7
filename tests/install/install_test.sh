#!/usr/bin/env bash
# One check of the installed files or of the Debian package: install_test.sh CHECK, run by
# ctest with TAVRIN_SOURCE_DIR, TAVRIN_BUILD_DIR, TAVRIN_VERSION, TAVRIN_INSTALL_PREFIX,
# TAVRIN_EXECUTABLE, TAVRIN_MODULE (the window module's path below the prefix) and
# TAVRIN_QT_QML (where Qt's QML modules are installed) set. Exits 77 (skipped) when a
# tool it needs is missing; scripts/deps installs them all.
set -euo pipefail
check=$1
scratch=$TAVRIN_TEST_SCRATCH/install-$check
rm -rf "$scratch"
mkdir -p "$scratch/tmp"
trap 'rm -rf "$scratch"' EXIT
# The tools' temporary files stay in the scratch folder too.
export TMPDIR=$scratch/tmp
# The checks read Chinese text, whatever locale the tests were started in.
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed (Debian package $2)"; exit 77; }; }

id=com.hollent.tavrin
# Every file an install puts below `prefix` (given without its leading slash), sorted.
expected_files() {
  printf '%s\n' "$1/bin/tavrin" "$1/$TAVRIN_MODULE" \
    "$1/share/applications/$id.desktop" \
    "$1/share/icons/hicolor/scalable/apps/$id.svg" \
    "$1/share/metainfo/$id.metainfo.xml" \
    "$1/share/man/man1/tavrin.1.gz" \
    "$1/share/locale/en/LC_MESSAGES/tavrin.mo" \
    "$1/share/bash-completion/completions/tavrin" \
    "$1/share/doc/tavrin/copyright" "$1/share/doc/tavrin/changelog.gz" | sort
}
# The switches `tavrin --help` lists, one a line: each line of its table that begins with
# a dash gives one, or two (--help, -h).
help_switches() {
  HOME=$scratch "$TAVRIN_EXECUTABLE" --help | grep -E '^  -' | grep -oE -- '(^  |, )-{1,2}[a-z][a-z-]*' |
    sed 's/^[ ,]*//' | sort -u
}
# Whether `file` was compressed as Debian asks (gzip -9n): gzip, no file name stored and no
# time, so that the same text always gives the same bytes.
reproducible_gzip() {
  gzip -t "$1" || return 1
  local head
  head=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  # Magic 1f8b, method 08, flags without FNAME (08), then a zero time.
  [[ $head == 1f8b08* ]] && (( (0x${head:6:2} & 0x08) == 0 )) && [ "${head:8:8}" = 00000000 ]
}
# Files and links below `folder`, relative to it, sorted.
listing() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | sort); }
# Installs into the DESTDIR `dest`, with --prefix `prefix` unless it is empty.
install_into() {
  local dest=$1 prefix=${2:-}
  local args=(--install "$TAVRIN_BUILD_DIR")
  [ -n "$prefix" ] && args+=(--prefix "$prefix")
  DESTDIR=$dest cmake "${args[@]}" >/dev/null
}
# Installs below /usr into the scratch folder and prints the folder holding share/.
installed_usr() { install_into "$scratch/usr-root" /usr && echo "$scratch/usr-root/usr"; }

case $check in
files)
  # The configured prefix, and any other one given to cmake --install.
  for prefix in "" /usr /opt/tavrin; do
    dest=$scratch/dest${prefix//\//-}
    install_into "$dest" "$prefix"
    want=${prefix:-$TAVRIN_INSTALL_PREFIX}
    diff -u <(expected_files "${want#/}") <(listing "$dest") || fail "files installed with prefix '${want}'"
    [ -x "$dest$want/bin/tavrin" ] || fail "$want/bin/tavrin is not executable"
    # The installed program finds its catalogue below its own prefix.
    usage=$(LC_ALL=en_US.UTF-8 HOME=$scratch "$dest$want/bin/tavrin" --help | head -n 1)
    [ "$usage" = "Usage: tavrin [switch]" ] || fail "$want/bin/tavrin speaks no English: $usage"
  done
  ;;
desktop-entry)
  need desktop-file-validate desktop-file-utils
  usr=$(installed_usr)
  entry=$usr/share/applications/$id.desktop
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
  # Hints (such as two main categories, which System;Utility are) are advice, not faults.
  if grep -E ': (error|warning):' <<<"$report"; then fail "desktop-file-validate complains"; fi
  # Qt's X11 platform names the window's class (WM_CLASS) after the application name the
  # window sets, which is how a task bar finds the window's entry.
  wm_class=$(sed -n 's/.*setApplicationName(QStringLiteral("\([^"]*\)")).*/\1/p' "$TAVRIN_SOURCE_DIR"/src/app/window_module/window_main.cpp)
  [ -n "$wm_class" ] || fail "no application name in src/app/window_module/window_main.cpp"
  for line in Type=Application Name=Tavrin Exec=tavrin "Icon=$id" "Categories=System;Utility;" Terminal=false \
      "StartupWMClass=$wm_class"; do
    grep -qxF "$line" "$entry" || fail "no line $line in $entry"
  done
  # A Chinese comment: at least one CJK character after Comment[zh_CN]=.
  grep -qP '^Comment\[zh_CN\]=.*\p{Han}' "$entry" || fail "no Chinese comment in $entry"
  # The icon the entry names is the one installed.
  [ -f "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "icon $id not installed"
  ;;
metainfo)
  need appstreamcli appstream
  need xmllint libxml2-utils
  usr=$(installed_usr)
  meta=$usr/share/metainfo/$id.metainfo.xml
  appstreamcli validate --no-net --pedantic "$meta" || fail "appstreamcli validate"
  value() { xmllint --nonet --xpath "string($1)" "$meta"; }
  [ "$(value /component/id)" = "$id" ] || fail "component id"
  [ "$(value "/component/launchable[@type='desktop-id']")" = "$id.desktop" ] || fail "launchable is not the installed entry"
  [ "$(value '/component/releases/release[1]/@version')" = "$TAVRIN_VERSION" ] ||
    fail "the newest release is not $TAVRIN_VERSION"
  [ "$(value '/component/provides/binary')" = tavrin ] || fail "provides no binary tavrin"
  [[ $(value "/component/screenshots/screenshot[@type='default']/image") == https://* ]] ||
    fail "no default screenshot at an https address"
  # The screenshot's size is that of docs/window.png, the picture it publishes.
  size=$(python3 -c 'import struct, sys; print("%dx%d" % struct.unpack(">II", open(sys.argv[1], "rb").read(24)[16:24]))' \
    "$TAVRIN_SOURCE_DIR/docs/window.png")
  image="/component/screenshots/screenshot[@type='default']/image"
  [ "$(value "$image/@width")x$(value "$image/@height")" = "$size" ] || fail "the screenshot's size is not $size"
  [ -n "$(value /component/project_license)" ] || fail "no project_license"
  ;;
manual)
  need mandoc mandoc
  need man man-db
  usr=$(installed_usr)
  page=$usr/share/man/man1/tavrin.1.gz
  reproducible_gzip "$page" || fail "$page is not compressed with gzip -9n"
  lint=$(mandoc -T lint "$page" 2>&1) || true
  [ -z "$lint" ] || fail "mandoc -T lint: $lint"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings: $warnings"
  zgrep -q "^\.TH TAVRIN 1 .*\"Tavrin $TAVRIN_VERSION\"" "$page" || fail "the page is not of version $TAVRIN_VERSION"
  # man:tavrin(1), which the agent's service names as its documentation, finds it.
  [ "$(MANPATH=$usr/share/man man -w 1 tavrin)" = "$page" ] || fail "man -w 1 tavrin does not find $page"
  # Every switch the program's usage text names has an entry of its own under OPTIONS: a
  # tag that begins with it in bold (".B \-\-clean", or ".BI \-\-forget " path"" with
  # what follows it).
  switches=$(help_switches)
  [ -n "$switches" ] || fail "no switch in tavrin --help"
  for switch in $switches; do
    awk -v want="${switch//-/\\-}" '(prev == ".TP" || prev == ".TQ") && $1 ~ /^\.B[IR]?$/ && $2 == want { found = 1 }
      { prev = $0 } END { exit !found }' <(zcat "$page") || fail "no entry for $switch"
  done
  # The categories by key with their folders on both platforms, the files and the agent,
  # as a reader sees them (one long line per paragraph, nothing hyphenated).
  rendered=$(MANWIDTH=1000 man -l "$page" | col -b)
  for text in '(caches)' '(logs)' '(trash)' '(temp)' '(xcode)' '(updates)' '(downloads)' \
      '~/Library/Caches' '$XDG_CACHE_HOME' '~/.var/app/*/cache' '~/.Trash' '$XDG_DATA_HOME/Trash' \
      /private/var/folders /var/tmp '~/Downloads/Hollent下载' user-dirs.dirs \
      FILES 'AUTOMATIC CLEANING' settings.json Tavrin.log com.hollent.tavrin.json \
      com.hollent.tavrin.agent.timer com.hollent.tavrin.agent.service com.hollent.tavrin.agent.plist; do
    grep -qF -- "$text" <<<"$rendered" || fail "the page does not mention $text"
  done
  ;;
completion)
  usr=$(installed_usr)
  script=$usr/share/bash-completion/completions/tavrin
  # The keep list the completion reads lives in the scratch folder.
  export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
  # What the completion offers for the words given, the last the one being completed, one
  # a line, sorted; in a bash of its own.
  offers() {
    bash --norc --noprofile -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
      _tavrin; printf "%s\n" "${COMPREPLY[@]}"' sh "$script" "$@" | sed '/^$/d' | sort
  }
  switches=$(help_switches)
  [ -n "$switches" ] || fail "no switch in tavrin --help"
  diff -u <(echo "$switches") <(offers tavrin "") || fail "the completion does not offer the switches of --help"
  diff -u <(grep -- '^--k' <<<"$switches") <(offers tavrin --k) || fail "the completion of --k"
  # After --keep, a path; after --forget, an entry of the keep list.
  mkdir -p "$scratch/pick/folder-a"
  [ "$(offers tavrin --keep "$scratch/pick/fo")" = "$scratch/pick/folder-a" ] || fail "no path after --keep"
  "$usr/bin/tavrin" --keep "$scratch/pick/folder-a" '~/b' || fail "tavrin --keep"
  [ "$(offers "$usr/bin/tavrin" --forget '~')" = '~/b' ] || fail "no keep list entry after --forget"
  ;;
doc)
  need dpkg-parsechangelog dpkg-dev
  usr=$(installed_usr)
  doc=$usr/share/doc/tavrin
  # A machine-readable copyright file, which names the licence of the window's face (cut
  # from Noto Sans CJK) with the copyright that the cut face itself records.
  head -1 "$doc/copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
  grep -qx 'License: OFL-1.1' "$doc/copyright" || fail "the copyright file lacks the licence of the window's face"
  grep -q 'SIL OPEN FONT LICENSE Version 1.1' "$doc/copyright" || fail "the copyright file lacks the OFL's text"
  for font in "$TAVRIN_BUILD_DIR"/src/ui/fonts/TavrinSans-*.otf; do
    holder=$(/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont
print(TTFont(sys.argv[1])["name"].getDebugName(0))' "$font" | sed 's/^© *//; s/\.$//')
    [ -n "$holder" ] || fail "no copyright in $font"
    grep -qxF "Copyright: $holder" "$doc/copyright" || fail "the copyright file lacks the face's 'Copyright: $holder'"
  done
  # A Debian changelog, compressed as Debian asks, whose newest entry is this version.
  reproducible_gzip "$doc/changelog.gz" || fail "changelog.gz is not compressed with gzip -9n"
  # dpkg-parsechangelog reads a file, not a pipe.
  zcat "$doc/changelog.gz" >"$scratch/changelog"
  version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
  [ "$version" = "$TAVRIN_VERSION" ] || fail "the changelog's newest entry is $version, not $TAVRIN_VERSION"
  ;;
icon)
  need xmllint libxml2-utils
  usr=$(installed_usr)
  icon=$usr/share/icons/hicolor/scalable/apps/$id.svg
  xmllint --noout --nonet "$icon" || fail "the icon is no well-formed XML"
  root=$(xmllint --nonet --xpath "local-name(/*)" "$icon")
  box=$(xmllint --nonet --xpath "string(/*/@viewBox)" "$icon")
  [ "$root" = svg ] || fail "the icon's root is $root"
  read -r _ _ width height <<<"$box"
  [ -n "$width" ] && [ "$width" = "$height" ] || fail "the icon is not square: viewBox '$box'"
  ;;
package)
  need cpack cmake
  need dpkg-deb dpkg
  need dpkg-shlibdeps dpkg-dev
  arch=$(dpkg --print-architecture)
  (cd "$TAVRIN_BUILD_DIR" && cpack --config CPackConfig.cmake -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$scratch/cpack.log")"
  deb=$scratch/tavrin_${TAVRIN_VERSION}_$arch.deb
  [ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$scratch")"
  diff -u <(expected_files usr) <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) ||
    fail "the package's files"
  [ "$(dpkg-deb -f "$deb" Package)" = tavrin ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$TAVRIN_VERSION" ] || fail "package version"
  depends=$(dpkg-deb -f "$deb" Depends)
  # The package names, one a line, versions dropped.
  names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
  # The font of the window's texts, the notification's sd-bus (opened with dlopen), and
  # what dpkg-shlibdeps found the binaries linked to.
  for package in fonts-noto-cjk libqt6svg6 libsystemd0 libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6qml6 libqt6quick6; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
  done
  # Every QML module the window imports, and every one those import or depend on (not the
  # optional styles), is a plugin no link names: the package that ships its qmldir here
  # must be a dependency. A module without a qmldir here is built into the QML engine, as
  # the window's own tests run on this machine.
  modules=$(sed -n 's/^import \([A-Za-z][A-Za-z.]*\).*/\1/p' "$TAVRIN_SOURCE_DIR"/src/ui/*.qml | grep -v '^Tavrin' | sort -u)
  seen=""
  while [ -n "$modules" ]; do
    next=""
    for module in $modules; do
      case " $seen " in *" $module "*) continue ;; esac
      seen="$seen $module"
      qmldir=$TAVRIN_QT_QML/${module//.//}/qmldir
      [ -f "$qmldir" ] || continue
      package=$(dpkg -S "$qmldir" | cut -d: -f1)
      grep -qxF "$package" <<<"$names" || fail "the window imports $module, but Depends lacks $package: $depends"
      next="$next $(sed -nE 's/^(default import|import|depends) ([A-Za-z.]+).*/\2/p' "$qmldir")"
    done
    modules=$next
  done
  # A library in a private folder needs no ldconfig: the package has no maintainer scripts.
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -vxE 'control|md5sums|' || true)
  [ -z "$scripts" ] || fail "the package has control files beside control and md5sums: $scripts"
  ;;
lintian)
  need cpack cmake
  need lintian lintian
  (cd "$TAVRIN_BUILD_DIR" && cpack --config CPackConfig.cmake -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$scratch/cpack.log")"
  lintian --fail-on error,warning "$scratch/tavrin_${TAVRIN_VERSION}_$(dpkg --print-architecture).deb" ||
    fail "lintian"
  ;;
*)
  fail "no check $check"
  ;;
esac
echo "ok: $check"
