// Checked arithmetic of script expressions (#if conditions and resource values): an overflow,
// a division by zero or a nesting too deep ends the script with an error, never a trap.
#pragma once

#include <optional>
#include <string>

namespace wv::rc {

// Deepest nesting of parentheses and unary operators in one expression.
constexpr int kMaxExpressionNesting = 256;
// Names expanded while evaluating one expression (definitions that use each other twice
// double at every level).
constexpr int kMaxExpansionsPerExpression = 10000;

// The value of `a op b` for op in + - * / | & (and == != < > <= >= && ||), or no value when
// it overflows; `error` then says why.
std::optional<long> ApplyBinary(const std::string& op, long a, long b, std::string& error);
std::optional<long> Negate(long a, std::string& error);

}  // namespace wv::rc
