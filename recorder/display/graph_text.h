// Number and time formatters of the graph engine: tick labels, readouts and time labels.
#pragma once

#include <string>

namespace wv::graph {
// Fixed notation cut (not rounded) after `decimals` digits behind the point.
std::string FormatTickValue(double value, int decimals);
// As FormatTickValue, or "%0.3e" when the value needs an exponent.
std::string FormatTickValueE(double value, int decimals);
// "NN: value" for index >= 0 (index shown 1-based), the value alone for a negative index.
std::string FormatReadout(int index, double value);
// kind 0 hh:mm:ss, 1 hh:mm, 2 mm:ss, any other the seconds cut after `decimals` digits.
std::string FormatTimeLabel(int kind, double seconds, int decimals);
bool NeedsExponent(double value);
// The label of an axis tick: the tick's value rounded to the label's decimals (so that a tick
// whose value came out as 4.9999 by floating-point steps reads 5.00), in exponent form where
// the value needs it (unless `exponent` is false); never "-0".
std::string FormatAxisLabel(double value, int decimals, bool exponent = true);
}  // namespace wv::graph
