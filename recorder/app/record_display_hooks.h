// What the recording engine asks of the graph engine (live window, frame and axes, the sweep's
// traces, the perspiration rings), registered once the engines are published.
#pragma once

void RegisterRecordDisplayHooks();
