#!/usr/bin/env bash
# Runs every benchmark program with repetitions and prints the figures of bench/README.md:
# each figure beside its reference from the same run, the ratio (medians) and the goal, then the
# median of every other benchmark.
#
#   bench/run-all.sh [-b BUILD_DIR] [-r REPETITIONS] [PROGRAM ...]
#
# BUILD_DIR defaults to build-rel when it exists (RelWithDebInfo, -DSARNIX_BUILD_BENCH=ON), else
# build; PROGRAM is a name such as bench_plot (all when none is given). The JSON output of each
# program stays in BUILD_DIR/bench-results. On a shared machine only the ratios count: a figure
# and its reference ran in the same program run, under the same load; each row gives the load
# average (one minute) at the start and the end of the run it comes from.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build=""
reps=3
while getopts "b:r:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    r) reps="$OPTARG" ;;
    *) sed -n '2,11p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [[ -z "$build" ]]; then
  if [[ -d "$root/build-rel/bench" ]]; then build="$root/build-rel"; else build="$root/build"; fi
fi
[[ -d "$build/bench" ]] || { echo "No benchmarks in $build (configure with -DSARNIX_BUILD_BENCH=ON)" >&2; exit 1; }

programs=("$@")
if [[ ${#programs[@]} -eq 0 ]]; then
  for p in rtl db instrument serial analysis core report plot app; do programs+=("bench_$p"); done
fi

out="$build/bench-results"
mkdir -p "$out"
status=0
# Benchmarks whose times move with what ran before them in the same process (growing a vector
# of 24 MB again and again depends on the state the earlier benchmarks left the heap in: 2.5 ms
# alone, up to 800 ms after the rest of bench_plot) run in a process of their own, figure and
# reference together; the program's main run leaves them out.
alone_filter() {
  case "$1" in
    bench_plot) echo 'BM_NullListAdd|BM_VectorPushBack$' ;;
    # The first Open of a session (each iteration is a fresh process of its own anyway), and
    # the memory the session's first Open adds, which after the other benchmarks would meet
    # Qt's caches already filled.
    bench_app) echo 'BM_FirstOpen|BM_OpenDataSetMemory|BM_OpenMillionReadingsMemory' ;;
    *) echo '' ;;
  esac
}
run_bench() {  # exe, output stem, extra arguments
  local exe="$1" stem="$2"
  shift 2
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$exe" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_out="$out/$stem.json" \
    --benchmark_out_format=json "$@" > "$out/$stem.txt" 2> "$out/$stem.err"
}
for name in "${programs[@]}"; do
  exe="$(find "$build/bench" -maxdepth 2 -type f -name "$name" -perm -u+x | head -n 1)"
  if [[ -z "$exe" ]]; then
    echo "$name: not built, skipped" >&2
    continue
  fi
  echo "running $name ($reps repetitions)..." >&2
  load_start="$(cut -d' ' -f1 /proc/loadavg)"
  alone="$(alone_filter "$name")"
  rm -f "$out/$name.alone.json"
  if [[ -n "$alone" ]]; then
    if ! run_bench "$exe" "$name" --benchmark_filter="-($alone)"; then
      echo "$name: failed (exit $?), see $out/$name.err" >&2
      status=1
    fi
    if ! run_bench "$exe" "$name.alone" --benchmark_filter="$alone"; then
      echo "$name (alone): failed (exit $?), see $out/$name.alone.err" >&2
      status=1
    fi
  elif ! run_bench "$exe" "$name"; then
    echo "$name: failed (exit $?), see $out/$name.err" >&2
    status=1
  fi
  echo "$load_start $(cut -d' ' -f1 /proc/loadavg)" > "$out/$name.load"
done

{
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'),"\
       "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; $reps repetitions, medians."
  echo
} 
python3 - "$out" "${programs[@]}" <<'EOF'
import json, os, re, sys

out, programs = sys.argv[1], sys.argv[2:]
# figure, reference (None: a figure on its own; "@counter": the reference timed in the same
# iterations, its milliseconds in that counter and the ratio in the counter `ratio`), goal
# ratio (or absolute goal), note
PAIRS = [
    ("bench_app", "BM_OpenDataSetOnTheWindow", "BM_SelectRawRows", 3.0, "open 10^5 raw readings on the window vs one prepared SELECT"),
    ("bench_app", "BM_AnalyzeDataSetOnTheWindow", "BM_AnalyzeFlowFunctionDataSet", 3.0, "result pages on Open vs the engine alone"),
    ("bench_app", "BM_StartUpProcessToFirstShownWindow", "BM_MinimalWindowProcessShown", 2.0, "process start to the main window shown vs a plain Qt main window started the same way"),
    ("bench_app", "BM_StartUpToFirstShownWindow", None, None, "start to the main window shown, in the running benchmark process"),
    ("bench_app", "BM_FirstOpenDataSetOnTheWindow", None, None, "first Open of a session, 10^5 raw readings, to the graph painted"),
    ("bench_app", "BM_AnalysisReportToPdf", "BM_AnalysisPagesOnQPdfWriter", 2.0, "analysis report to PDF vs QPdfWriter"),
    ("bench_analysis", "BM_AnalyzeFlowFunctionDataSet", "BM_ReadDataSetRows", 5.0, "analysis vs its queries"),
    ("bench_app", "BM_BackupDataSets/every:1", "BM_SqliteOnlineBackup", 3.0, "backup of all 1,000 data sets into a new file vs SQLite's online backup"),
    ("bench_app", "BM_BackupDataSets/every:2", "BM_SqliteOnlineBackup", None, "backup of every other data set into a new file vs SQLite's online backup of all"),
    ("bench_analysis", "BM_StatisticsOver1000DataSets", "BM_AnalyzeDataSet1000Times", 1.5, "statistics vs 1,000 analyses"),
    ("bench_plot", "BM_ChannelTrace/trace/100000", "BM_QtDrawPolyline/100000", 1.5, "raw-data trace repaint, 10^5 points"),
    ("bench_plot", "BM_ChannelTrace/trace/1000000", "BM_QtDrawPolyline/1000000", 1.0, "raw-data trace repaint, 10^6 points"),
    ("bench_plot", "BM_AddXYTracking", "BM_VectorPushBackXY", 5.0, "adding points with axis tracking"),
    ("bench_plot", "BM_NullListAddGrowing", "BM_VectorPushBack", 3.0, "10^6 points into a growing store vs std::vector, in a process of their own"),
    ("bench_app", "BM_AddPointsToShownPlot/block:1", "BM_AddPointsToHiddenPlot", None, "10^5 readings as one block into the shown raw-data plot, to the paint, vs the same into it hidden"),
    ("bench_app", "BM_AddPointsToShownPlot/block:0", "BM_AddPointsToHiddenPlot", None, "10^5 live readings one by one into the shown raw-data plot, to the paint"),
    ("bench_plot", "BM_StripFastTrace", "BM_StripQtDrawPolyline", None, "strip chart trace"),
    ("bench_plot", "BM_PlotLoadDataText", "BM_CsvStrtodRead", None, "plot data file load vs strtod CSV"),
    ("bench_plot", "BM_PlotSaveDataText", "BM_CsvFprintfWrite", None, "plot data file save vs fprintf CSV"),
    ("bench_db", "BM_RecordsetAppend", "BM_VectorAppend", 5.0, "recordset append"),
    ("bench_db", "BM_RawFileSave", "BM_SqliteBulkInsert", 1.5, "raw file save"),
    ("bench_db", "BM_RawFileLoad", "@insert_ms", 1.5, "raw file load vs a bulk insert of the same rows, processor time of the thread"),
    ("bench_app", "BM_ChangeRawDataYAxisOnTheWindow", "@select_ms", 2.0, "Y axis change of the raw-data graph, 10^5 readings, to the paint vs the SELECT, processor time of the process"),
    ("bench_db", "BM_LocateByKey", "BM_IndexedSelect", 2.0, "Locate by key"),
    ("bench_core", "BM_DataModuleStart", "BM_BareSqliteOpen", 20.0, "data module start"),
    ("bench_report", "BM_EvaluatorOverRecordset", "BM_SqliteSum", 3.0, "report evaluator over a recordset"),
    ("bench_rtl", "BM_FloatToStr/0", "BM_ToChars15/0", 3.0, "FloatToStr, measured values"),
    ("bench_rtl", "BM_StrToFloat/0", "BM_FromChars/0", 3.0, "StrToFloat, measured values"),
    ("bench_instrument", "BM_DecodeFrame", None, None, "decode one frame"),
]
# Counters shown as figures of their own: program, benchmark, counter, goal (at most), note
COUNTERS = [
    ("bench_serial", "PortAndPacket/2750", "cpu_percent_of_core", 5.0, "serial path at 2,750 frames/s, % of a core"),
    ("bench_serial", "RawRead/2750", "cpu_percent_of_core", None, "raw read() at 2,750 frames/s, % of a core"),
    ("bench_serial", "PortOpenQuiet", "cpu_percent_of_core", 0.1, "port open, line quiet, % of a core"),
    ("bench_serial", "PortOpenQuiet", "wakeups_per_s", None, "port open, line quiet, wake-ups a second"),
    ("bench_app", "BM_StartUpProcessToFirstShownWindow", "cpu_ms", None, "start-up CPU of the process up to the window shown (ms)"),
    ("bench_app", "BM_MinimalWindowProcessShown", "cpu_ms", None, "plain Qt window's process CPU up to shown (ms)"),
    ("bench_app", "BM_IdleProgramNothingConnected", "cpu_percent_of_core", 0.1, "program idle, nothing connected, % of a core"),
    ("bench_app", "BM_IdleProgramNothingConnected", "wakeups_per_s", None, "program idle, wake-ups a second"),
    ("bench_app", "BM_IdleProgramInstrumentConnected", "cpu_percent_of_core", 0.1, "program idle, simulated instrument connected, % of a core"),
    ("bench_app", "BM_IdleProgramInstrumentConnected", "wakeups_per_s", None, "program idle, simulated instrument connected, wake-ups a second"),
    ("bench_app", "BM_IdleProgramInstrumentLost", "cpu_percent_of_core", 0.1, "program idle after its instrument went away, % of a core"),
    ("bench_app", "BM_IdleProgramInstrumentLost", "wakeups_per_s", None, "program idle after its instrument went away, wake-ups a second"),
    ("bench_app", "BM_IdleProgramNothingConnected", "settle_ms", None, "the start's own work after the first show, to the first quiet quarter second (ms)"),
    ("bench_app", "BM_IdleQtWindow", "cpu_percent_of_core", None, "plain Qt window idle, % of a core"),
    ("bench_app", "BM_IdleQtWindow", "wakeups_per_s", None, "plain Qt window idle, wake-ups a second"),
    ("bench_app", "BM_FirstOpenDataSetOnTheWindow", "ratio", None, "first Open of a fresh process, click to rest / one prepared SELECT after it, wall"),
    ("bench_app", "BM_FirstOpenDataSetOnTheWindow", "cpu_ratio", 4.0, "first Open of a fresh process, click to rest / the SELECT, processor time"),
    ("bench_app", "BM_OpenDataSetOnTheWindow", "ratio", None, "later Opens, click to rest / the SELECT timed in the same iterations, wall"),
    ("bench_app", "BM_OpenDataSetOnTheWindow", "cpu_ratio", 3.0, "later Opens, click to rest / the SELECT, processor time"),
    ("bench_app", "BM_OpenDataSetMemory", "added_mb", None, "heap the session's first Open of 10^5 readings adds and keeps (MB)"),
    ("bench_app", "BM_OpenDataSetMemory", "added_rss_mb", None, "resident memory the session's first Open of 10^5 readings adds (MB)"),
    ("bench_app", "BM_OpenDataSetMemory", "rss_ratio_to_readings", 2.0, "resident memory the first Open adds / the readings as doubles"),
    ("bench_app", "BM_OpenDataSetMemory", "later_added_mb", None, "heap an Open after a Clear adds (MB)"),
    ("bench_app", "BM_OpenDataSetOnTheWindow", "thread_cpu_ratio", None, "later Opens, the window thread's processor time / the SELECT's"),
    ("bench_app", "BM_AddPointsToShownPlot/block:1", "update_requests", None, "paints asked of Qt for a block of 10^5 readings"),
    ("bench_app", "BM_AddPointsToShownPlot/block:0", "update_requests", None, "paints asked of Qt for 10^5 live readings between two frames"),
    ("bench_app", "BM_OpenDataSetMemory", "ratio_to_readings", 2.0, "heap the first Open adds / the readings as doubles"),
]
UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
# Benchmarks whose manual time is processor time, not wall time.
MANUAL_CPU = {"BM_RawFileLoad", "BM_ChangeRawDataYAxisOnTheWindow"}

LOAD = {}
for prog in programs:
    try:
        LOAD[prog] = "-".join(open(os.path.join(out, prog + ".load")).read().split())
    except OSError:
        LOAD[prog] = "?"

def key(name):
    # run names without the decorations of iterations and timing
    return re.sub(r"/(iterations:\d+|manual_time|real_time|repeats:\d+)", "", name)

results = {}
def runs(prog):
    for stem in (prog, prog + ".alone"):
        path = os.path.join(out, stem + ".json")
        if not os.path.exists(path):
            continue
        try:
            yield from json.load(open(path)).get("benchmarks", [])
        except ValueError:
            continue

for prog in programs:
    for b in runs(prog):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = key(b.get("run_name", b["name"]))
        timed = "manual_time" in b["name"] or "real_time" in b["name"]
        ms = (b["real_time"] if timed else b["cpu_time"]) * UNIT.get(b.get("time_unit", "ns"), 1e-6)
        results[(prog, name)] = (ms, b, "wall" if timed and name not in MANUAL_CPU else "CPU")

def fmt(ms):
    if ms >= 100: return "%.0f ms" % ms
    if ms >= 1: return "%.2f ms" % ms
    if ms >= 0.001: return "%.2f us" % (ms * 1e3)
    return "%.1f ns" % (ms * 1e6)

used = set()
print("| program | load | figure | median | reference | median | ratio | goal | |")
print("|---|---|---|---|---|---|---|---|---|")
for prog, fig, ref, goal, note in PAIRS:
    if (prog, fig) not in results:
        continue
    used.add((prog, fig))
    ms, b, kind = results[(prog, fig)]
    row = ["`%s`" % prog, LOAD[prog], "`%s` (%s)" % (fig, note), "%s %s" % (fmt(ms), kind)]
    if ref and ref.startswith("@") and b.get(ref[1:]) is not None and b.get("ratio") is not None:
        ratio = b["ratio"]
        row += ["the same iterations (`%s`)" % ref[1:], "%s %s" % (fmt(b[ref[1:]]), kind), "%.2fx" % ratio]
        row += ["within %gx" % goal, "met" if ratio <= goal else "NOT met"] if goal else ["", ""]
    elif ref and not ref.startswith("@") and (prog, ref) in results:
        used.add((prog, ref))
        rms, _, rkind = results[(prog, ref)]
        ratio = ms / rms if rms > 0 else float("inf")
        row += ["`%s`" % ref, "%s %s" % (fmt(rms), rkind), "%.2fx" % ratio]
        if goal:
            row += ["within %gx" % goal, "met" if ratio <= goal else "NOT met"]
        else:
            row += ["", ""]
    else:
        row += ["", "", "", "", ""]
    print("| " + " | ".join(row) + " |")
for prog, fig, counter, goal, note in COUNTERS:
    if (prog, fig) not in results:
        continue
    used.add((prog, fig))
    value = results[(prog, fig)][1].get(counter)
    if value is None:
        continue
    row = ["`%s`" % prog, LOAD[prog], "`%s` (%s)" % (fig, note), "%.3g" % value, "", "", "",
           "under %g" % goal if goal else "", ("met" if value < goal else "NOT met") if goal else ""]
    print("| " + " | ".join(row) + " |")

print()
print("| program | load | benchmark | median | |")
print("|---|---|---|---|---|")
for (prog, name), (ms, b, kind) in sorted(results.items()):
    if (prog, name) in used:
        continue
    print("| `%s` | %s | `%s` | %s | %s |" % (prog, LOAD[prog], name, fmt(ms), kind))
EOF
exit $status
