// Signal routing of the event-control unit: the connection of a destination to a source
// by ECU command 3, its shadow, the default routes and which connections a board allows.
#include <initializer_list>

#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_board.h"
#include "driver/board/ecu/ecu_regs.h"

namespace {

// One default connection, sent to the board by ECU command 3 with the destination and source as
// two words.
struct Route {
  USHORT destination;
  USHORT source;
};

// Written in list order. Destinations 136 and 137 appear twice: {136, 151} and {137, 153} are
// followed by {136, 0} and {137, 0}, so after BrdEcbWriteDefaultEcuRoutes both shadows end at 0.
constexpr std::initializer_list<Route> kDirectDefaults = {
    {0, 0},     {1, 17},    {2, 17},    {4, 4},     {32, 0},  {34, 352}, {36, 66},  {104, 0},
    {105, 0},   {106, 0},   {107, 0},   {108, 0},   {112, 4}, {113, 48}, {114, 66}, {115, 112},
    {116, 288}, {117, 289}, {128, 0},   {129, 0},   {130, 0}, {131, 0},  {132, 0},  {133, 0},
    {134, 150}, {136, 151}, {135, 152}, {137, 153}, {136, 0}, {137, 0},  {165, 0}};
constexpr std::initializer_list<Route> kCommandPortDefaults = {{0, 0},   {2, 0},     {4, 4},   {32, 0},  {34, 352},
                                                               {36, 66}, {116, 288}, {128, 0}, {130, 0}, {134, 150}};
constexpr std::initializer_list<Route> kType30Defaults = {{0, 0},   {2, 17},  {4, 4},    {104, 0}, {105, 0},
                                                          {106, 0}, {107, 0}, {108, 0},  {112, 4}, {128, 0},
                                                          {130, 0}, {132, 0}, {134, 150}};
constexpr std::initializer_list<Route> kModuleDefaults = {{0, 0}, {2, 0}, {4, 4}, {32, 0}, {34, 352}, {36, 66}};

// The first matching check wins: direct-register boards, then type 30, then the module board, then
// any other ECU board; a non-ECU type gets an empty list, so no route is written.
std::initializer_list<Route> DefaultRoutes(USHORT type) {
  if (BrdTypeIsEcuDirectRegister(type)) return kDirectDefaults;
  if (type == 30) return kType30Defaults;
  if (type == VSA_BOARD_TYPE_MODULE) return kModuleDefaults;
  if (BrdTypeIsEcu(type)) return kCommandPortDefaults;
  return {};
}

// A list of sources written as single values and inclusive ranges.
struct Span {
  USHORT first;
  USHORT last;
};
using Sources = std::initializer_list<Span>;

// Spans are inclusive at both ends, so {136, 138} holds 137 and 138; an empty list holds nothing.
bool Contains(Sources sources, USHORT source) {
  for (const Span& span : sources)
    if (source >= span.first && source <= span.last) return true;
  return false;
}

// The destinations a group lists, each with the sources it allows.
struct DestinationRule {
  // Inclusive destination range; several destinations such as 104 to 106 share one allowed list.
  USHORT first;
  USHORT last;
  Sources allowed;
};
using Rules = std::initializer_list<DestinationRule>;

// A source must appear in signals before any rule is looked at. Every rule in the three tables
// allows source 0.
struct RouteTable {
  Sources signals;  // the sources the check knows on these boards
  Rules rules;
};

// Direct-register boards: destination 0 accepts source 28 but not 29, destination 1 the reverse,
// and only destination 1 of the two takes source 17.
const RouteTable kDirectTable = {
    {{0, 0},     {3, 4},     {17, 19},   {28, 29},   {34, 34},   {48, 50},   {65, 66},   {80, 80},   {82, 82},
     {93, 93},   {112, 113}, {136, 140}, {144, 153}, {272, 273}, {280, 281}, {288, 289}, {305, 306}, {320, 323},
     {326, 327}, {329, 330}, {352, 354}, {357, 358}, {360, 361}, {384, 385}, {464, 465}},
    {
        {0,
         0,
         {{0, 0},
          {28, 28},
          {80, 80},
          {136, 138},
          {144, 144},
          {147, 148},
          {288, 289},
          {352, 353},
          {360, 360},
          {384, 384}}},
        {1,
         1,
         {{0, 0},
          {17, 17},
          {29, 29},
          {80, 80},
          {136, 138},
          {145, 145},
          {147, 148},
          {288, 289},
          {352, 353},
          {360, 360},
          {384, 384}}},
        {2,
         2,
         {{0, 0},
          {17, 18},
          {29, 29},
          {80, 80},
          {136, 138},
          {145, 145},
          {147, 148},
          {288, 289},
          {352, 353},
          {360, 360},
          {384, 384}}},
        {4, 4, {{0, 0}, {4, 4}, {66, 66}, {136, 138}, {146, 146}, {149, 149}, {272, 273}}},
        {36, 36, {{0, 0}, {4, 4}, {66, 66}, {136, 138}, {146, 146}, {149, 149}, {272, 273}}},
        {32,
         32,
         {{0, 0},
          {17, 18},
          {28, 29},
          {136, 138},
          {144, 145},
          {147, 147},
          {288, 289},
          {322, 322},
          {329, 329},
          {384, 384}}},
        {34,
         34,
         {{0, 0},
          {17, 18},
          {28, 29},
          {80, 80},
          {136, 138},
          {144, 145},
          {148, 148},
          {288, 289},
          {322, 322},
          {329, 329},
          {352, 352},
          {384, 384}}},
        {104,
         106,
         {{0, 0}, {4, 4}, {17, 18}, {28, 29}, {66, 66}, {80, 80}, {272, 273}, {288, 289}, {352, 352}, {384, 385}}},
        {107, 108, {{0, 0}, {3, 3}, {34, 34}, {65, 65}, {93, 93}, {321, 321}}},
        {112, 113, {{0, 0}, {48, 50}}},
        {114, 115, {{0, 0}, {112, 113}}},
        {116, 116, {{0, 0}, {305, 305}}},
        {117, 117, {{0, 0}, {136, 138}, {306, 306}}},
        {128, 131, {{0, 0}, {17, 18}, {28, 29}, {80, 80}, {136, 138}, {144, 145}, {147, 148}, {352, 352}, {384, 384}}},
        {132, 132, {{0, 0}, {288, 288}, {384, 384}}},
        {133, 133, {{0, 0}, {289, 289}, {385, 385}}},
        {134, 134, {{0, 0}, {4, 4}, {66, 66}, {150, 150}, {272, 272}, {288, 288}}},
        {135, 135, {{0, 0}, {4, 4}, {66, 66}, {152, 152}, {273, 273}, {289, 289}}},
        {136, 136, {{0, 0}, {4, 4}, {66, 66}, {151, 151}, {272, 272}, {288, 288}}},
        {137, 137, {{0, 0}, {4, 4}, {66, 66}, {153, 153}, {273, 273}, {289, 289}}},
        {165, 165, {{0, 0}, {17, 18}, {29, 29}, {80, 80}, {136, 138}, {144, 145}, {148, 148}, {288, 289}, {352, 352}}},
    },
};

const RouteTable kCommandPortTable = {
    {{0, 0},
     {3, 4},
     {16, 17},
     {34, 34},
     {48, 49},
     {65, 66},
     {80, 80},
     {93, 93},
     {112, 113},
     {144, 151},
     {272, 272},
     {280, 280},
     {288, 288},
     {305, 305},
     {321, 322},
     {352, 353},
     {384, 385}},
    {
        {0, 0, {{0, 0}, {144, 144}, {384, 384}}},
        {2, 2, {{0, 0}, {17, 17}, {145, 145}, {384, 384}}},
        {4, 4, {{0, 0}, {4, 4}}},
        {32, 32, {{0, 0}, {147, 147}, {384, 384}}},
        {34, 34, {{0, 0}, {80, 80}, {148, 148}, {384, 384}}},
        {36, 36, {{0, 0}, {66, 66}, {149, 149}}},
        {116, 116, {{0, 0}, {288, 288}, {305, 305}}},
        {128, 128, {{0, 0}, {384, 384}}},
        {130, 130, {{0, 0}, {384, 384}}},
        {134, 134, {{0, 0}, {150, 150}, {272, 272}, {288, 288}}},
    },
};

// Type 30: destination 108 allows only 0 and 464, a source the command-port table's signal list
// does not hold.
const RouteTable kType30Table = {
    {{0, 0}, {4, 4}, {17, 17}, {28, 29}, {136, 140}, {144, 146}, {272, 272}, {384, 385}, {464, 464}},
    {
        {0, 0, {{0, 0}, {28, 28}, {136, 136}, {144, 144}, {384, 384}}},
        {2, 2, {{0, 0}, {17, 17}, {29, 29}, {137, 137}, {145, 145}, {384, 385}}},
        {4, 4, {{0, 0}, {4, 4}, {138, 138}, {146, 146}}},
        {104, 106, {{0, 0}, {4, 4}, {17, 17}, {28, 29}, {384, 385}}},
        {107, 107, {{0, 0}, {139, 139}, {464, 464}}},
        {108, 108, {{0, 0}, {464, 464}}},
        {112, 112, {{0, 0}, {4, 4}}},
        {128, 128, {{0, 0}, {384, 384}}},
        {130, 130, {{0, 0}, {384, 385}}},
        {134, 134, {{0, 0}, {4, 4}, {272, 272}}},
    },
};

// Same order as DefaultRoutes, except that the module board gets no table and falls through to
// nullptr like a non-ECU type.
const RouteTable* TableOf(USHORT type) {
  if (BrdTypeIsEcuDirectRegister(type)) return &kDirectTable;
  if (type == 30) return &kType30Table;
  if (BrdTypeIsEcuCommandPort(type) && type != VSA_BOARD_TYPE_MODULE) return &kCommandPortTable;
  return nullptr;
}

}  // namespace

// The shadow is written for any destination below kEcuDestinations, even on a type where
// EcbRegEcuCommandWords touches no port; a larger destination is still sent to the board but not
// recorded.
void BrdEcbSetEcuSignal(PECU_BOARD board, USHORT destination, USHORT source) {
  EcbRegEcuCommandWords(board->typeCode, board->ioBase, kEcuCmdRoute, destination, source);
  if (destination < kEcuDestinations) board->routeSource[destination] = source;
}

// Answers the source last recorded by BrdEcbSetEcuSignal; an out-of-range destination answers 0,
// the same as a route to source 0.
USHORT BrdEcbGetEcuSignal(const ECU_BOARD* board, USHORT destination) {
  return destination < kEcuDestinations ? board->routeSource[destination] : 0;
}

// A range check only, the same for every board.
USHORT BrdEcbIsValidEcuDestination(const ECU_BOARD*, USHORT destination) {
  return destination < kEcuDestinations ? 1 : 0;
}

USHORT BrdEcbIsValidEcuSource(const ECU_BOARD*, USHORT source) { return source < kEcuSources ? 1 : 0; }

// The tables are all that the check defines. A source outside the board's signal list and
// a destination its table does not list are refused, so no connection is made on a guess;
// the module board has no table: its routes are limited only by the signal ranges.
USHORT BrdEcbIsEcuRouteAllowed(const ECU_BOARD* board, USHORT destination, USHORT source) {
  // The module board accepts any destination below kEcuDestinations with any source below
  // kEcuSources; the bool converts to 1 or 0.
  if (board->typeCode == VSA_BOARD_TYPE_MODULE) return destination < kEcuDestinations && source < kEcuSources;
  const RouteTable* table = TableOf(board->typeCode);
  // A source missing from the signal list is refused before any destination is looked at: source 7
  // on a direct board answers 0 for every destination.
  if (table == nullptr || !Contains(table->signals, source)) return 0;
  // The first rule whose range covers the destination decides: on a direct board, destination 105
  // with source 66 matches rule 104 to 106, whose list holds 66, and answers 1; destination 3 is
  // in no rule and answers 0.
  for (const DestinationRule& rule : table->rules)
    if (destination >= rule.first && destination <= rule.last) return Contains(rule.allowed, source) ? 1 : 0;
  return 0;
}

// Each default goes through BrdEcbSetEcuSignal, so the board and the shadow receive the same
// routes in list order.
void BrdEcbWriteDefaultEcuRoutes(PECU_BOARD board) {
  for (const Route& route : DefaultRoutes(board->typeCode)) BrdEcbSetEcuSignal(board, route.destination, route.source);
}
