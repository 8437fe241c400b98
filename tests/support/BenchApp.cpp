/*
 * Swaps in a log sink that discards each line it gets.
 */
#include "support/BenchApp.h"

#include "platform/foundation/Log.h"

#include <string>

BenchApp::BenchApp()
{
    foundation::setLogSink([](const std::string&) {});
}

BenchApp::~BenchApp()
{
    foundation::setLogSink({});
}
