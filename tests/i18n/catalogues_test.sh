#!/usr/bin/env bash
# The catalogues against the sources, run by ctest with TAVRIN_SOURCE_DIR, TAVRIN_TEST_SCRATCH,
# XGETTEXT, LUPDATE and the two lists of sources (TAVRIN_GETTEXT_SOURCES, TAVRIN_WINDOW_SOURCES:
# files naming one source a line) set: each catalogue translates every text the sources
# mark, and holds no text they no longer have.
set -euo pipefail
scratch=$TAVRIN_TEST_SCRATCH/i18n
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The command line's catalogues: the texts xgettext finds, merged into each .po.
"$XGETTEXT" --from-code=UTF-8 --language=C++ --keyword= --keyword=tr --keyword=TR_NOOP --no-wrap \
  -f "$TAVRIN_GETTEXT_SOURCES" -o "$scratch/tavrin.pot"
for po in "$TAVRIN_SOURCE_DIR"/i18n/*.po; do
  msgmerge --quiet --no-fuzzy-matching -o "$scratch/merged.po" "$po" "$scratch/tavrin.pot"
  untranslated=$(msgattrib --untranslated --no-obsolete "$scratch/merged.po")
  [ -z "$untranslated" ] || fail "$(basename "$po") does not translate:"$'\n'"$untranslated"
  gone=$(msgattrib --only-obsolete "$scratch/merged.po")
  [ -z "$gone" ] || fail "$(basename "$po") holds texts the sources no longer have:"$'\n'"$gone"
done

# The window's catalogues: lupdate over the window's sources leaves each .ts as it is, and
# none of its texts is unfinished.
mapfile -t sources < "$TAVRIN_WINDOW_SOURCES"
for ts in "$TAVRIN_SOURCE_DIR"/i18n/*.ts; do
  cp "$ts" "$scratch/current.ts"
  "$LUPDATE" -silent -locations none -no-obsolete "${sources[@]}" -ts "$scratch/current.ts"
  diff -u "$ts" "$scratch/current.ts" || fail "$(basename "$ts") is not up to date with the sources"
  if grep -n 'type="unfinished"' "$ts"; then fail "$(basename "$ts") has unfinished texts"; fi
done
