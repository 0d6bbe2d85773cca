// Capability words of the boards with an event-control unit: which function codes each
// board type offers. Every word of the written code ranges is set to 0 or 1.
#include <initializer_list>

#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_board.h"

namespace {

// An inclusive span of capability codes: both `first` and `last` are written, so {349, 349} covers
// the single code 349.
struct CodeRange {
  USHORT first;
  USHORT last;
};

// The code ranges the construction writes on every type (0 or 1).
constexpr CodeRange kWrittenRanges[] = {{0, 13},    {100, 209}, {300, 359}, {500, 505},
                                        {600, 616}, {700, 710}, {800, 813}, {815, 839}};

// The codes set to 1 for each board family; any code of kWrittenRanges that a list leaves out
// stays 0. Code 2 is left out of every list, so it reads 0 on every type.
constexpr std::initializer_list<CodeRange> kFullBoard = {{0, 1},     {3, 13},    {100, 165}, {167, 207}, {300, 328},
                                                         {331, 359}, {500, 505}, {600, 616}, {700, 710}};
constexpr std::initializer_list<CodeRange> kInputOutputBoard = {
    {0, 1},     {3, 11},    {100, 118}, {123, 130}, {135, 159}, {162, 165}, {167, 174},
    {179, 180}, {185, 186}, {196, 199}, {202, 204}, {206, 207}, {300, 328}, {331, 344},
    {349, 349}, {354, 359}, {500, 505}, {600, 616}, {700, 710}};
constexpr std::initializer_list<CodeRange> kInputOnlyBoard = {
    {0, 1},     {3, 11},    {100, 118}, {123, 130}, {135, 159}, {162, 165}, {167, 174}, {179, 180}, {185, 186},
    {196, 199}, {202, 204}, {206, 207}, {302, 302}, {305, 305}, {357, 357}, {500, 505}, {600, 616}, {700, 710}};
constexpr std::initializer_list<CodeRange> kType30 = {{0, 1},     {3, 13},    {100, 108}, {111, 118}, {123, 130},
                                                      {135, 159}, {162, 175}, {178, 199}, {202, 209}, {302, 302},
                                                      {305, 305}, {357, 357}, {500, 505}, {700, 710}};
constexpr std::initializer_list<CodeRange> kModuleBoard = {
    {0, 1},     {3, 13},    {100, 118}, {123, 130}, {135, 165}, {167, 174}, {179, 180}, {185, 186}, {196, 199},
    {202, 204}, {206, 207}, {300, 328}, {331, 344}, {349, 349}, {354, 359}, {500, 505}, {800, 813}, {815, 839}};
constexpr std::initializer_list<CodeRange> kOutputOnlyBoard = {{0, 1},     {3, 11},    {158, 159}, {202, 202},
                                                               {300, 328}, {331, 344}, {349, 349}, {354, 359},
                                                               {500, 505}, {600, 616}, {700, 710}};

// The first test that holds chooses the list, so the order of the tests decides the answer for a
// type that would pass more than one. A type that passes none gets an empty list, and every
// written word stays 0.
std::initializer_list<CodeRange> OfferedCodes(USHORT type) {
  if (BrdTypeIsEcuDirectRegister(type)) return kFullBoard;
  if (BrdTypeIsEcuInputOutput(type)) return kInputOutputBoard;
  if (BrdTypeIsEcuInputOnly(type)) return kInputOnlyBoard;
  if (type == 30) return kType30;
  if (type == VSA_BOARD_TYPE_MODULE) return kModuleBoard;
  if (BrdTypeIsEcuOutputOnly(type)) return kOutputOnlyBoard;
  return {};
}

}  // namespace

// Clears all written ranges before setting the offered ones, so a rebuild after a reset leaves no
// 1 from an earlier fill. For example, on an output-only board code 100 is cleared and not set
// again, so it reads 0, while code 158 reads 1. Words outside the written ranges are not touched.
void BrdEcbFillEcuCapabilities(PECU_BOARD board) {
  for (const CodeRange& range : kWrittenRanges)
    for (USHORT code = range.first; code <= range.last; ++code) board->caps[code] = 0;
  for (const CodeRange& range : OfferedCodes(board->typeCode))
    for (USHORT code = range.first; code <= range.last; ++code) board->caps[code] = 1;
}

// Codes of 1000 and above answer 0 instead of reading past `caps`. Any lower code answers the
// stored word.
USHORT BrdEcbGetCapability(const ECU_BOARD* board, USHORT code) {
  return code < kEcuCapabilityWords ? board->caps[code] : 0;
}
