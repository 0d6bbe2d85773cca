// What a user-mode caller may know of the driver's boards: the device classes under which
// the driver lists them and the board model table that names a board's type by its
// description.
#pragma once

#include "platform/kernel/kernel_types.h"

// Device interface class of the maker's analog I/O drivers; the library opens a board
// through an interface of this class.
extern const GUID VSA_INTERFACE_CLASS;
// Device setup class of the maker's drivers ("{...}" key under the control class key).
extern const WCHAR VSA_SETUP_CLASS_TEXT[];

// One row of the board model table.
typedef struct _VSA_BOARD_MODEL {
  PCWSTR Text;
  USHORT Type;
} VSA_BOARD_MODEL;
#define VSA_BOARD_MODELS 71
extern const VSA_BOARD_MODEL VsaBoardModels[VSA_BOARD_MODELS];

// The board type of the first row whose text begins the device description, else
// 0xFFFF (unknown).
USHORT DrvLookupBoardType(PCWSTR description);
