// The waveform graph engine and the plot context as the document owns them.
#pragma once

#include "recorder/display/graph_draw_func.h"
#include "recorder/display/wave_graph.h"
