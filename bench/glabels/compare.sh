#!/usr/bin/env bash
# Labels side by side: `qpbatch labels` against glabels-3-batch on the same
# records, the same sheet (Avery 5160, 30 a sheet on US Letter) and the same
# four-line address block (FIRST LAST / COMPANY / ADDRESS / CITY, STATE ZIP,
# the company line dropped when empty), without and with POSTNET bars. Each
# run is timed with /usr/bin/time (wall, user + system CPU, peak RSS of the
# process and its children); both PDFs must have the expected page count.
#
# Usage: compare.sh BUILD_DIR [RECORDS]     (RECORDS: 10000 unless given)
#   GLABELS_ONE_CALL=0 leaves out glabels' one-call run (minutes at 10,000).
# BUILD_DIR is a build folder holding qpbatch and glabels_job_files
# (`cmake --build BUILD_DIR --target glabels_job_files` builds both, and so
# does `make bench` in build-bench); this script builds nothing. glabels-3-batch and pdfunite come from the Debian packages
# glabels, glabels-data and poppler-utils; without them only our side runs.
#
# Targets at 10,000 records: at least 60x faster than glabels' one call, at
# least 4x faster than its chunked work-around (chunked.sh), with a fraction
# of its memory.
#
# Measured 2026-12-13, 10,000 records, one run each, RelWithDebInfo build,
# 2 cores shared with other builds and test runs (load average 7.6 at the
# start, 3.4 at the end); wall s / CPU s / peak MB, then ours x times:
#   address  qpbatch labels      1.62 /   0.86 /   42
#            glabels one call  253.53 / 118.37 / 3675   156x wall (target 60x: met), 138x CPU, 1/87 memory
#            glabels chunked    20.69 /  12.49 /   73    13x wall (target 4x: met),   15x CPU, 1/1.7 memory
#   postnet  qpbatch labels      1.88 /   1.25 /   66
#            glabels one call  215.22 / 124.14 / 3675   114x wall (target 60x: met),  99x CPU, 1/56 memory
#            glabels chunked    25.38 /  21.01 /   75    14x wall (target 4x: met),   17x CPU, 1/1.1 memory
# Again once pages went to the PDF as the job made them (chunked runs only,
# load average 7): qpbatch address 1.28 / 0.84 / 38, postnet 2.65 / 1.26 / 38;
# glabels chunked 25.30 / 12.52 / 74 and 42.26 / 21.47 / 75 (15x and 17x CPU).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: compare.sh BUILD_DIR [RECORDS]}" && pwd)
records=${2:-10000}
qpbatch=$build/tools/qpbatch
jobfiles=$build/bench/glabels_job_files
sysdata=$build/src/sysdata
for need in "$qpbatch" "$jobfiles" "$sysdata/LBLTPL.DBF"; do
    [ -e "$need" ] || { echo "compare.sh: $need is missing: build qpbatch and the benchmarks first" >&2; exit 2; }
done
command -v pdfinfo >/dev/null || { echo "compare.sh: pdfinfo (poppler-utils) is needed" >&2; exit 2; }
with_glabels=1
if ! command -v glabels-3-batch >/dev/null || ! command -v pdfunite >/dev/null; then
    echo "glabels-3-batch or pdfunite is not installed: only qpbatch runs" \
         "(apt-get install glabels glabels-data poppler-utils)" >&2
    with_glabels=0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/labelcompare.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QUILLPOST_HOME=$work/home
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
mkdir -p "$QUILLPOST_HOME/sysdata"
cp "$sysdata"/LBLTPL.* "$QUILLPOST_HOME/sysdata/"

# The records: one CSV for both programs. Ours is imported into an address
# file, which holds Windows-1252: the few letters it has not (ř, Ł, ...) are
# given without their accents there, so that no record is left out.
python3 "$here/gen_csv.py" "$records" "$work/addr.csv"
python3 - "$work/addr.csv" "$work/addr-1252.csv" <<'PY'
import sys, unicodedata
def plain(c):
    try:
        c.encode("cp1252")
        return c
    except UnicodeEncodeError:
        base = "".join(b for b in unicodedata.normalize("NFKD", c) if not unicodedata.combining(b))
        return {"Ł": "L", "ł": "l"}.get(c, base if base.isascii() and base else "?")
text = open(sys.argv[1], encoding="utf-8").read()
open(sys.argv[2], "w", encoding="utf-8").write("".join(plain(c) for c in text))
PY
"$jobfiles" "$QUILLPOST_HOME"
imported=$("$qpbatch" import --file "$QUILLPOST_HOME/ADDR.DBF" --csv "$work/addr-1252.csv" \
    --map FNAME=FIRST --map LNAME=LAST --map ORG=COMPANY --map STREET=ADDRESS \
    --map CITY=CITY --map STATE=STATE --map ZIP=ZIP)
case $imported in
*"Imported $records records."*) ;;
*) echo "compare.sh: the import did not take every record: $imported" >&2; exit 1 ;;
esac
pages_expected=$(( (records + 29) / 30 ))

pages_of() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }

# timed NAME PDF COMMAND...: runs the command, records "wall cpu peakMB" in
# $work/NAME.time and checks the page count of PDF.
timed() {
    local name=$1 pdf=$2
    shift 2
    if ! /usr/bin/time -f '%e %U %S %M' -o "$work/$name.raw" "$@" >"$work/$name.log" 2>&1; then
        echo "compare.sh: $name failed:" >&2
        tail -5 "$work/$name.log" >&2
        exit 1
    fi
    local pages
    pages=$(pages_of "$pdf")
    if [ "$pages" != "$pages_expected" ]; then
        echo "compare.sh: $name wrote ${pages:-no} pages, not $pages_expected" >&2
        exit 1
    fi
    tail -1 "$work/$name.raw" | awk '{ printf "%.2f %.2f %.0f\n", $1, $2 + $3, $4 / 1024 }' >"$work/$name.time"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for variant in address postnet; do
    layout=$QUILLPOST_HOME/ADDRESS.L
    template=$here/avery5160-address.glabels
    if [ $variant = postnet ]; then
        layout=$QUILLPOST_HOME/POSTNET.L
        template=$here/avery5160-address-postnet.glabels
    fi
    timed "qpbatch-$variant" "$work/ours.pdf" \
        "$qpbatch" labels --file "$QUILLPOST_HOME/ADDR.DBF" --template "Avery 5160 - Address Labels" \
        --layout "$layout" --pdf "$work/ours.pdf"
    [ $with_glabels = 1 ] || continue
    if [ "${GLABELS_ONE_CALL:-1}" != 0 ]; then
        timed "one-call-$variant" "$work/one.pdf" glabels-3-batch -o "$work/one.pdf" -i "$work/addr.csv" "$template"
    fi
    timed "chunked-$variant" "$work/chunked.pdf" bash "$here/chunked.sh" "$template" "$work/addr.csv" "$work/chunked.pdf"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The table: each glabels run beside ours, with how many times ours is
# faster (wall, and CPU, which a loaded machine disturbs less) and lighter
# (peak memory), and the wall-time target.
echo
printf '%-8s %-9s %-24s %8s %8s %8s %7s %7s %7s  %s\n' \
    records variant run wall_s cpu_s peak_MB x_wall x_cpu x_mem target
for variant in address postnet; do
    read -r our_wall our_cpu our_peak <"$work/qpbatch-$variant.time"
    printf '%-8s %-9s %-24s %8s %8s %8s\n' "$records" $variant "qpbatch labels" "$our_wall" "$our_cpu" "$our_peak"
    for run in one-call chunked; do
        [ -f "$work/$run-$variant.time" ] || continue
        read -r wall cpu peak <"$work/$run-$variant.time"
        if [ $run = one-call ]; then label="glabels-3-batch, one call" target=60; else label="glabels, chunked by 990" target=4; fi
        awk -v r="$records" -v v=$variant -v l="$label" -v w="$wall" -v c="$cpu" -v p="$peak" -v t=$target \
            -v ow="$our_wall" -v oc="$our_cpu" -v op="$our_peak" 'BEGIN {
                x = w / (ow > 0 ? ow : 0.01)
                verdict = (x >= t) ? "met" : "MISSED"
                printf "%-8s %-9s %-24s %8s %8s %8s %6.1fx %6.1fx %6.1fx  >= %dx %s\n", r, v, l, w, c, p,
                       x, c / (oc > 0 ? oc : 0.01), p / (op > 0 ? op : 1), t, verdict }'
    done
done
