#pragma once
// The quantity symbols of the analysis report (σE, σ1, σC, σCT, δ, θ, φW) drawn as small
// pictures from the DejaVu Sans font: the Greek letter, then its subscript, black on white,
// right-aligned in the box so that it sits over a right-aligned column of numbers.
#include <memory>
#include <string>

class TGraphic;

// Symbol names: "SigmaE", "Sigma1", "SigmaC", "SigmaCT", "Delta", "Theta", "PhiW". An unknown
// name draws an empty picture.
std::unique_ptr<TGraphic> DrawSymbolPicture(const std::string& symbol, int width, int height);
