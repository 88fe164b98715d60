#!/usr/bin/env bash
# The manual prints: a PDF of several pages whose text has every chapter of the source and
# which shows every picture, and a picture that cannot be read fails the manual instead of
# leaving a hole.
#
#   manual-pdf.sh SARNIX-MANUAL RZN.md
set -euo pipefail
tool=$1 source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/manual-pdf-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tool" "$source" "$work/RZN.pdf" --title "Sarnix Vuzi Pro Manual" || fail "sarnix-manual failed"
pages=$(pdfinfo "$work/RZN.pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge 5 ] || fail "only ${pages:-0} pages"
pdfinfo "$work/RZN.pdf" | grep -q "^Title: *Sarnix Vuzi Pro Manual" || fail "no title"
pdftotext -layout "$work/RZN.pdf" "$work/RZN.txt"
text=$(sed 's/ﬁ/fi/g; s/ﬂ/fl/g; s/ﬀ/ff/g' "$work/RZN.txt" | tr -s ' \n' ' ')
while IFS= read -r heading; do
  grep -qF "$heading" <<<"$text" || fail "the chapter \"$heading\" is not in the PDF"
done < <(sed -nE 's/^#{2,3} +//p' "$source")

# Every picture of the source is drawn into the PDF (not only its room left blank).
wanted=$(grep -c '^!\[' "$source" || true)
drawn=$(pdfimages -list "$work/RZN.pdf" | tail -n +3 | wc -l)
[ "$drawn" -ge "$wanted" ] || fail "$drawn pictures in the PDF, $wanted in the source"

printf '# Broken\n\n![gone](no-such-picture.png)\n' >"$work/broken.md"
if "$tool" "$work/broken.md" "$work/broken.pdf" 2>"$work/err"; then fail "a missing picture was not reported"; fi
grep -q "no-such-picture.png" "$work/err" || fail "the message does not name the picture: $(cat "$work/err")"
[ ! -e "$work/broken.pdf" ] || fail "a broken manual was left behind"
echo "manual: $pages pages"
