#!/usr/bin/env bash
# Makes the manual's pictures of the real window again: plays the tours on a screen of their own
# (tools/sarnix-tour/tours-on-display.sh, under openbox) and copies the pictures the manual
# shows into manual/images/. Needs a build with sarnix-tour (cmake --build build --target
# sarnix-tour), Xvfb and openbox.
#
#   manual/update-pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
tools/sarnix-tour/tours-on-display.sh --tour "$build/tools/sarnix-tour/sarnix-tour" --shots "$shots" --wm openbox \
  first-start connect analysis report data-management >/dev/null
pictures=(
  first-start/01-tests-page-main-window.png:tests-page.png
  connect/05-connect-main-window.png:setup-connected.png
  analysis/05-flow-function-tbsht-S1Graph.png:stress-data-graph.png
  analysis/06-flow-function-tbsht-S1Res.png:failure-loci-results.png
  analysis/08-flow-function-tbsht-FL1Graph.png:vuzi-function-graph.png
  analysis/34-wall-friction-tbsht-FR1Graph.png:wall-friction-graph.png
  analysis/13-flow-function-tbsht-M1ResDat.png:hopper-mass-flow.png
  analysis/70-core-flow-main-window.png:hopper-core-flow.png
  analysis/48-comparison-tbsht-FLCGraph.png:comparison-graph.png
  report/12-opened-Print-Preview.png:report-preview.png
  data-management/04-wizard-Data-File-Management.png:data-management.png
)
mkdir -p manual/images
for pair in "${pictures[@]}"; do
  cp "$shots/${pair%%:*}" "manual/images/${pair##*:}"
done
echo "${#pictures[@]} pictures in manual/images"
