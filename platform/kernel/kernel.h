// Everything driver code sees of the kernel stand-in.
#pragma once

#include "platform/kernel/dma.h"
#include "platform/kernel/io.h"
#include "platform/kernel/ke.h"
#include "platform/kernel/kernel_types.h"
#include "platform/kernel/pool.h"
#include "platform/kernel/port_io.h"
#include "platform/kernel/zw.h"
