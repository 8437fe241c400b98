#pragma once

// What C++ asks of the page: functions of the JavaScript libraries beside
// this file (elements.js, tables.js, wake_lock.js). View ids cross
// as doubles: they stay far below 2^53, and a double needs no 64-bit
// legalisation. Text crosses as UTF-8 with its byte length.
extern "C" {
void tw_dom_apply(const char* batch, int length);
double tw_dom_scroll_top(double viewId);
double tw_dom_viewport_width();
double tw_dom_viewport_height();
void tw_dom_set_scale(double pixelsPerPoint, double widthInPoints);
void tw_dom_open_url(const char* url, int length);
void tw_wake_lock(int wanted);
}
