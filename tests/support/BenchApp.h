#pragma once

#include "support/CounterFixture.h"

// The whole app headless, as CounterFixture launches it, driven from a
// benchmark instead of a test: the log is silenced while it lives, so that
// the app's own lines neither cost their writing nor crowd the figures.
class BenchApp : public CounterFixture {
public:
    BenchApp();
    ~BenchApp() override;
    void TestBody() override {}

    using CounterFixture::counter;
    using CounterFixture::database;
    using CounterFixture::driver;
    using CounterFixture::fanButton;
    using CounterFixture::launch;
    using CounterFixture::reloadView;
};
