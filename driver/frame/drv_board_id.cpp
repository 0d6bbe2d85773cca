// Board identification: the board model table, board generations and bus codes.
#include "driver/board/board_types.h"
#include "driver/frame/drv_frame.h"

// Tested in this order; the first row whose text begins the device description gives the
// board type. No text begins with an earlier row's text, so no row is caught by a shorter one.
const VSA_BOARD_MODEL VsaBoardModels[VSA_BOARD_MODELS] = {
    {u"VSA AD-0016A", 16},       {u"VSA AD-0000A", 0},    {u"VSA AD-0005A", 5},    {u"VSA AD-0018A", 18},
    {u"VSA AD-0008A", 8},        {u"VSA AD-0001A", 1},    {u"VSA AD-0017A", 17},   {u"VSA AD-0002A", 2},
    {u"VSA AD-0003A", 3},        {u"VSA AD-0004A", 4},    {u"VSA AD-0006A", 6},    {u"VSA AD-0007A", 7},
    {u"VSA DA-0500A", 500},      {u"VSA DA-0502A", 502},  {u"VSA DA-0503A", 503},  {u"VSA AD-1000A", 1000},
    {u"VSA Demo Device", 10000}, {u"VSA AD-2000A", 2000}, {u"VSA AD-2001A", 2001}, {u"VSA AD-2002A", 2002},
    {u"VSA AD-2003A", 2003},     {u"VSA AD-0009A", 9},    {u"VSA EX-4000A", 4000}, {u"VSA DA-0501A", 501},
    {u"VSA EX-0020A", 20},       {u"VSA EX-0010A", 10},   {u"VSA EX-0011A", 11},   {u"VSA EX-0012A", 12},
    {u"VSA EX-0505A", 505},      {u"VSA EX-4001A", 4001}, {u"VSA EX-0013A", 13},   {u"VSA EX-0014A", 14},
    {u"VSA EX-0506A", 506},      {u"VSA EX-0015A", 15},   {u"VSA EX-0507A", 507},  {u"VSA EX-0508A", 508},
    {u"VSA AD-0019A", 19},       {u"VSA EX-0021A", 21},   {u"VSA EX-0022A", 22},   {u"VSA EX-0023A", 23},
    {u"VSA EX-0509A", 509},      {u"VSA AD-0024A", 24},   {u"VSA AD-0025A", 25},   {u"VSA EX-0026A", 26},
    {u"VSA EX-0027A", 27},       {u"VSA EX-0028A", 28},   {u"VSA EX-0029A", 29},   {u"VSA EX-0026B", 26},
    {u"VSA EX-0027B", 27},       {u"VSA EX-0028B", 28},   {u"VSA EX-0029B", 29},   {u"VSA AD-0200A", 200},
    {u"VSA AD-0201A", 201},      {u"VSA AD-0200B", 200},  {u"VSA AD-0201B", 201},  {u"VSA EX-0030A", 30},
    {u"VSA AD-0031A", 31},       {u"VSA AD-0032A", 32},   {u"VSA AD-0033A", 33},   {u"VSA AD-0034A", 34},
    {u"VSA AD-0031B", 31},       {u"VSA AD-0032B", 32},   {u"VSA AD-0033B", 33},   {u"VSA AD-0034B", 34},
    {u"VSA EX-0035A", 35},       {u"VSA EX-0036A", 36},   {u"VSA EX-0512A", 512},  {u"VSA EX-0037A", 37},
    {u"VSA EX-0510A", 510},      {u"VSA EX-0511A", 511},  {u"VSA MX-0038A", 38},
};

USHORT DrvLookupBoardType(PCWSTR description) {
  // A null description is unknown, not a fault.
  if (!description) return VSA_BOARD_TYPE_UNKNOWN;
  for (const VSA_BOARD_MODEL& model : VsaBoardModels) {
    // The walk stops at the first differing character; the description's terminating zero differs
    // from any character of a row's text, so reading stops inside both strings. "VSA AD-0016A PCI"
    // matches the first row and gives 16.
    SIZE_T i = 0;
    while (model.Text[i] && description[i] == model.Text[i]) ++i;
    if (!model.Text[i]) return model.Type;
  }
  return VSA_BOARD_TYPE_UNKNOWN;
}

USHORT DrvBoardGeneration(USHORT type) {
  // Legacy is tested first, so a type both tests accept counts as legacy.
  if (BrdTypeIsLegacy(type)) return VSA_GENERATION_LEGACY;
  if (BrdTypeIsEcu(type)) return VSA_GENERATION_ECU;
  return VSA_GENERATION_UNKNOWN;
}

// Type 30 is added to the direct-register ECU types; the answer is 1 or 0.
ULONG DrvHasBusMaster(USHORT type) { return BrdTypeIsEcuDirectRegister(type) || type == 30 ? 1 : 0; }

SHORT DrvGetBusCode(PCWSTR hardwareId) {
  WCHAR word[11];
  int length = 0;
  while (hardwareId && hardwareId[length] && hardwareId[length] != u'\\') {
    // Tested before writing, so at most 10 characters are stored and word[10] stays for the
    // terminator; an 11-character bus word gives -1.
    if (length == 10) return -1;
    word[length] = hardwareId[length];
    ++length;
  }
  // A null or empty hardware ID leaves an empty word, which no bus matches.
  word[length] = 0;
  static const struct {
    const char16_t* text;
    SHORT code;
  } kBuses[] = {{u"PCI", 1}, {u"PCMCIA", 2}, {u"USB", 3}, {u"ISA", 0}, {u"demo", 5}};
  for (const auto& bus : kBuses) {
    int i = 0;
    while (bus.text[i] && bus.text[i] == word[i]) ++i;
    // Both texts must end together and compare case-sensitively: "PCI\VEN" gives 1, while "PCIX"
    // or "pci" give -1.
    if (!bus.text[i] && !word[i]) return bus.code;
  }
  return -1;
}
