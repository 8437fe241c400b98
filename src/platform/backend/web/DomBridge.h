#pragma once

// The JavaScript half of the DOM backend (dom.js). View ids cross as doubles:
// they stay far below 2^53, and a double needs no 64-bit legalisation.
extern "C" {
void tw_dom_apply(const char* batch, int length);
double tw_dom_scroll_top(double viewId);
void tw_dom_wake_lock(int wanted);
void tw_dom_open_url(const char* url);
double tw_dom_viewport_height();
void tw_dom_persist();
}
