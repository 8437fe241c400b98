# Tilewise: `make run` serves the web app, `make test` builds both targets and
# runs every test. Both install what they need first.
SHELL := /bin/bash
HOST ?= 127.0.0.1
PORT ?= 8000
JOBS ?= $(shell nproc)
NATIVE := build/native
WEB := build/web
export NODE_PATH := /usr/share/nodejs

BUILD_PACKAGES := build-essential cmake googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev tzdata emscripten python3 brotli terser
BROWSER_PACKAGES := chromium fonts-wqy-microhei webkit2gtk-driver xvfb libgl1-mesa-dri optipng

.PHONY: soak all deps browser-deps sqlite native web test test-native test-e2e run bench lighthouse trace-start clean

all: native web

deps:
	@scripts/deps.sh $(BUILD_PACKAGES)
	@scripts/fetch-sqlite.sh

browser-deps:
	@scripts/deps.sh $(BROWSER_PACKAGES)
	@if [ -f e2e/package.json ]; then cd e2e && ( [ -d node_modules ] || npm ci --no-audit --no-fund --silent ); fi

native: deps
	@cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(NATIVE) -j$(JOBS)

web: deps
	@emcmake cmake -S . -B $(WEB) -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
	@cmake --build $(WEB) -j$(JOBS)
	@python3 web/tools/precompress.py $(WEB)/dist

test-native: native
	ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)

test-e2e: web browser-deps
	@if [ -f e2e/package.json ]; then cd e2e && npm test; fi

# The native suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer:
# the first report ends the process and fails its test (the crash test's drivers too).
ASAN := build/asan
ASAN_CHECKS := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
.PHONY: asan test-asan
asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DTILEWISE_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN) -j$(JOBS)

test-asan: asan
	$(ASAN_CHECKS) ctest --test-dir $(ASAN) --output-on-failure -j$(JOBS)

# The web app built with the web's checks (undefined behaviour; every load and
# store against the heap) for one browser session. Players never get this build.
WEB_CHECKED := build/web-checked
.PHONY: test-web-checked
test-web-checked: deps browser-deps
	@emcmake cmake -S . -B $(WEB_CHECKED) -DCMAKE_BUILD_TYPE=MinSizeRel -DTILEWISE_SANITIZE=ON >/dev/null
	@cmake --build $(WEB_CHECKED) -j$(JOBS)
	cd e2e && TILEWISE_DIST=$(CURDIR)/$(WEB_CHECKED)/dist node --test checked/

# The three parts side by side, each part's tests as soon as its build is
# done (scripts/test.sh); test-native, test-asan and test-e2e run one part.
test:
	@JOBS=$(JOBS) scripts/test.sh

# Served as a production host would: precompressed files, cache lifetimes by
# name, and the security headers of web/static/_headers.
run: web
	@python3 web/tools/serve.py --host $(HOST) --port $(PORT) $(WEB)/dist

# Every benchmark, then bench/results.md and the README's table from their
# own output, with the commit, the date and the machine's load (bench/run.py).
bench: native web browser-deps
	@python3 bench/run.py

# Lighthouse (mobile, median of 3 runs) on the app as `make run` serves it;
# Lighthouse is a bench-only npm package, run against Debian's Chromium.
lighthouse: web browser-deps
	@cd bench/web/lighthouse && ( [ -d node_modules ] || npm ci --no-audit --no-fund --silent )
	@node bench/web/lighthouse.mjs

# A trace of one warm start at 1x and at 4x CPU, for DevTools' Performance
# panel (bench/web/traces/), and the main thread's path printed.
trace-start: web browser-deps
	@node bench/web/trace-start.mjs

clean:
	rm -rf build

# The full crash loop: 1,000 kills of the driver at random moments.
soak: native web browser-deps
	TILEWISE_CRASH_KILLS=1000 $(NATIVE)/crash_test --gtest_filter='CrashConsistency.*'
	cd e2e && TILEWISE_WEB_RELOADS=100 TILEWISE_WEB_CLOSES=100 node --test tests/crash.test.mjs
