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
# BUILD_DIR must hold qpbatch and the benchmarks (make bench); this script
# builds nothing. glabels-3-batch and pdfunite come from the Debian packages
# glabels, glabels-data and poppler-utils; without them only our side runs.
#
# Targets at 10,000 records: at least 60x faster than glabels' one call, at
# least 4x faster than its chunked work-around (chunked.sh), with a fraction
# of its memory.
#
# Measured 2026-12-13, 10,000 records, 2 cores shared with four other builds
# and test runs (load average 3-4), RelWithDebInfo, one run each:
#   (see README.md beside this script for the table)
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

# The records: one CSV for both programs; ours imported into an address file.
python3 "$here/gen_csv.py" "$records" "$work/addr.csv"
"$jobfiles" "$QUILLPOST_HOME"
"$qpbatch" import --file "$QUILLPOST_HOME/ADDR.DBF" --csv "$work/addr.csv" \
    --map FNAME=FIRST --map LNAME=LAST --map ORG=COMPANY --map STREET=ADDRESS \
    --map CITY=CITY --map STATE=STATE --map ZIP=ZIP >/dev/null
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
# faster (wall) and lighter (peak memory).
echo
printf '%-8s %-9s %-26s %8s %8s %8s %7s %7s\n' records variant run wall_s cpu_s peak_MB x_wall x_mem
for variant in address postnet; do
    read -r our_wall our_cpu our_peak <"$work/qpbatch-$variant.time"
    printf '%-8s %-9s %-26s %8s %8s %8s\n' "$records" $variant "qpbatch labels" "$our_wall" "$our_cpu" "$our_peak"
    for run in one-call chunked; do
        [ -f "$work/$run-$variant.time" ] || continue
        read -r wall cpu peak <"$work/$run-$variant.time"
        label="glabels-3-batch $run"
        [ $run = chunked ] && label="glabels chunked by 990"
        awk -v r="$records" -v v=$variant -v l="$label" -v w="$wall" -v c="$cpu" -v p="$peak" \
            -v ow="$our_wall" -v op="$our_peak" 'BEGIN {
                printf "%-8s %-9s %-26s %8s %8s %8s %6.1fx %6.1fx\n", r, v, l, w, c, p,
                       w / (ow > 0 ? ow : 0.01), p / (op > 0 ? op : 1) }'
    done
done
