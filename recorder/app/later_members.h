// Members of the document whose engines come with later parts of the program: each is its
// class with the construction and release the document relies on; the parts that own them
// fill in their work.
#pragma once

#include <cstdint>
#include <string>

#include "recorder/acquisition/thread_func.h"
#include "recorder/display/bmp_capture.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/index_data.h"

#include "recorder/app/print_func.h"
