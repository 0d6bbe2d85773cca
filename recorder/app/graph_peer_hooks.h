// What the graph engine asks of the program's other engines (recording engine, job bars,
// view), registered once the engines are published.
#pragma once

void RegisterGraphPeerHooks();
