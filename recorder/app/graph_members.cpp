/*
 * Builds the graph engine with its graph scale set to defaults.
 */
#include "recorder/app/graph_members.h"

CWvWaveGraphFunc::CWvWaveGraphFunc() { SetGraphScaleDefaults(graphScale); }
