// The capability table of the older boards: one word per function code, 1 when supported.
#include "driver/board/board_types.h"
#include "driver/board/legacy_board.h"

#include <cstring>

// A closed span of function codes with both ends included, so {3, 9} marks the seven codes 3
// through 9.
typedef struct _CAP_SPAN {
  USHORT First;
  USHORT Last;
} CAP_SPAN;

// Sets every code in every span to 1 and never clears one, so calls add up: the FIFO list followed
// by the digital list also gives codes 500-503. The caller keeps each Last below the size of caps.
static void SetSpans(USHORT* caps, const CAP_SPAN* spans, int count) {
  for (int i = 0; i < count; ++i)
    for (USHORT code = spans[i].First; code <= spans[i].Last; ++code) caps[code] = 1;
}

// Takes the entry count from the array's size, so the table argument must be a true array, not a
// pointer.
#define SPANS(caps, table) SetSpans(caps, table, (int)(sizeof(table) / sizeof(table[0])))

// Family A except 3 and 2000-2003.
static const CAP_SPAN CapsCommandPort[] = {{0, 1},     {3, 9},     {100, 165}, {167, 174}, {179, 180},
                                           {185, 186}, {196, 196}, {200, 202}, {300, 302}, {305, 308},
                                           {337, 339}, {341, 342}, {357, 357}, {500, 503}};
// Matches the command-port list except that, of 300-302, 305-308, 337-339 and 341-342, it keeps
// only 302 and 305.
static const CAP_SPAN CapsType3[] = {{0, 1},     {3, 9},     {100, 165}, {167, 174}, {179, 180}, {185, 186},
                                     {196, 196}, {200, 202}, {302, 302}, {305, 305}, {357, 357}, {500, 503}};
// Types 4, 5, 1000 and 2000-2003; types 6 and 7 without the digital codes.
static const CAP_SPAN CapsFifo[] = {{0, 1},     {3, 9},     {100, 159}, {162, 165}, {167, 174}, {179, 180}, {185, 186},
                                    {196, 196}, {202, 202}, {300, 302}, {305, 308}, {337, 339}, {341, 342}, {357, 357}};
static const CAP_SPAN CapsDigital[] = {{500, 503}};
static const CAP_SPAN CapsType200[] = {{0, 1},     {104, 106}, {127, 127}, {141, 142},
                                       {158, 159}, {171, 172}, {197, 199}, {500, 503}};
static const CAP_SPAN CapsOutput[] = {{0, 1},     {3, 9},     {158, 158}, {167, 167},
                                      {202, 202}, {300, 344}, {349, 349}, {357, 357}};
static const CAP_SPAN CapsDemo[] = {{0, 1},     {3, 9},     {100, 159}, {162, 165}, {167, 174}, {179, 180}, {185, 186},
                                    {196, 196}, {200, 202}, {300, 339}, {341, 344}, {349, 349}, {357, 357}, {500, 503}};

// Clears the whole table first, then takes the first branch whose test matches. Type 3 is tested
// before the family A test, so it gets its own list whatever that test answers. Software family A
// types are kept out of the command-port branch and reach the FIFO branch. A type matching no
// branch keeps every code at 0.
void BrdFillCapabilities(PLEGACY_BOARD board) {
  USHORT* caps = board->Caps;
  USHORT type = board->TypeCode;
  std::memset(caps, 0, sizeof(board->Caps));
  if (type == 3) {
    SPANS(caps, CapsType3);
  } else if (BrdIsFamilyA(type) && !BrdTypeIsFamilyASoftware(type)) {
    SPANS(caps, CapsCommandPort);
  } else if (type == 4 || type == 5 || type == kBoardType1000 || BrdTypeIsFamilyASoftware(type)) {
    SPANS(caps, CapsFifo);
    SPANS(caps, CapsDigital);
  } else if (type == 6 || type == 7) {
    SPANS(caps, CapsFifo);
  } else if (BrdIsType200(type)) {
    SPANS(caps, CapsType200);
  } else if (BrdIsFamilyDa(type)) {
    SPANS(caps, CapsOutput);
  } else if (type == DEMO_TYPE_CODE) {
    SPANS(caps, CapsDemo);
  }
}

// Codes at or above BOARD_CAPS_COUNT answer 0 (unsupported) instead of indexing past the table.
USHORT BrdGetCapability(const LEGACY_BOARD* board, USHORT code) {
  return code < BOARD_CAPS_COUNT ? board->Caps[code] : 0;
}
