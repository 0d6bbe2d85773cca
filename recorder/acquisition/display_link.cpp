/*
 * Keeps one copy of the hooks; setting replaces the whole table.
 */
#include "recorder/acquisition/display_link.h"

namespace {
WvRecordDisplayLink g_link;
}  // namespace

void SetRecordDisplayLink(const WvRecordDisplayLink& link) { g_link = link; }

const WvRecordDisplayLink& GetRecordDisplayLink() { return g_link; }
