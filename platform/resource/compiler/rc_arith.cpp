/*
 * Evaluates the binary and unary operators of script expressions on long values. Every overflow,
 * division by zero or unknown operator gives an empty optional, with the reason in `error`, so
 * callers raise a script error instead of meeting undefined behaviour. The #if evaluator and the
 * parser's value expressions both use these.
 */
#include "platform/resource/compiler/rc_arith.h"

#include <climits>

namespace wv::rc {

// The __builtin_*_overflow calls store the wrapped result in r and return true on overflow.
// Comparisons and the logical operators yield 0 or 1. Both operands are always evaluated
// beforehand, so && and || do not short-circuit here.
std::optional<long> ApplyBinary(const std::string& op, long a, long b, std::string& error) {
  long r = 0;
  bool overflow = false;
  if (op == "+") {
    overflow = __builtin_add_overflow(a, b, &r);
  } else if (op == "-") {
    overflow = __builtin_sub_overflow(a, b, &r);
  } else if (op == "*") {
    overflow = __builtin_mul_overflow(a, b, &r);
  } else if (op == "/") {
    if (b == 0) {
      error = "division by zero";
      return std::nullopt;
    }
    // LONG_MIN / -1 has no long result, so it counts as an overflow rather than being computed.
    overflow = a == LONG_MIN && b == -1;
    if (!overflow) r = a / b;
  } else if (op == "|") {
    r = a | b;
  } else if (op == "&") {
    r = a & b;
  } else if (op == "==") {
    r = a == b;
  } else if (op == "!=") {
    r = a != b;
  } else if (op == "<") {
    r = a < b;
  } else if (op == ">") {
    r = a > b;
  } else if (op == "<=") {
    r = a <= b;
  } else if (op == ">=") {
    r = a >= b;
  } else if (op == "&&") {
    r = a && b;
  } else if (op == "||") {
    r = a || b;
  } else {
    error = "unknown operator '" + op + "'";
    return std::nullopt;
  }
  if (overflow) {
    error = "arithmetic overflow in '" + op + "'";
    return std::nullopt;
  }
  return r;
}

std::optional<long> Negate(long a, std::string& error) {
  if (a == LONG_MIN) {
    error = "arithmetic overflow in '-'";
    return std::nullopt;
  }
  return -a;
}

}  // namespace wv::rc
