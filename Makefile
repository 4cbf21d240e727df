# Quick start: `make run` plays the game, `make test` runs every test.
# Both install what is missing (scripts/setup) and build first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test build release noopenal noopenal-build setup libraries bench soak sanitize fuzz clean windows web web-shot web-serve web-bench package golden-update

# make run: only the game's packages and targets (no tests, benchmarks or
# Windows build), one line a step; a step's output goes to
# $(BUILD)/make-run.log, shown when it fails. A build folder that make test
# configured keeps its tests.
RUN_LOG = $(BUILD)/make-run.log
QUIET = >$(RUN_LOG) 2>&1 || { tail -n 40 $(RUN_LOG); echo "make run: failed (log: $(RUN_LOG))"; exit 1; }
run:
	@bash scripts/setup game
	@mkdir -p $(BUILD)
	@echo "configure: $(BUILD)"
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCL_TESTS=OFF -DCL_BENCH=OFF) $(CMAKE_FLAGS) $(QUIET)
	@echo "build: the game, the runner and their assets"
	@cmake --build $(BUILD) -j $(JOBS) --target chromalane chromalane-sim $(QUIET)
	@echo "play: $(BUILD)/chromalane"
	@$(BUILD)/chromalane

# Tests never need a sound card; sanitizer builds skip system libraries' leaks.
TEST_ENV = SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

# The browser checks (web_*) load dist/web, which make web builds.
test: build windows web
	$(TEST_ENV) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

build: setup
	cmake -S . -B $(BUILD) -DCL_TESTS=ON -DCL_BENCH=ON -DCL_WEB_CHECKS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Every build type compiles with warnings as errors; CI builds the game and
# the runner optimised as well as everything in the tests' build
# (RelWithDebInfo) to keep it so.
release: setup
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCL_TESTS=OFF -DCL_BENCH=OFF
	cmake --build build-release -j $(JOBS) --target chromalane chromalane-sim

# Everything built without OpenAL, as the Windows game is (its sound through
# SDL's audio, the runner's recordings too), with the assets of the tests'
# build, and every test run on it (the Windows check runs once, in make test).
noopenal: noopenal-build
	$(TEST_ENV) ctest --test-dir build-noopenal --output-on-failure -j $(JOBS) -E '^e2e_windows_smoke$$'

noopenal-build: build
	cmake -S . -B build-noopenal -DCL_OPENAL=OFF -DCL_HOST_ASSETS=$(CURDIR)/$(BUILD)/assets $(CMAKE_FLAGS)
	cmake --build build-noopenal -j $(JOBS)

setup:
	@bash scripts/setup

# The golden runs' expected output written anew from this build (and, for
# their recordings, from the build without OpenAL): only for a change of
# behaviour made on purpose, committed on its own with the reason.
golden-update: build noopenal-build
	for b in $(BUILD) build-noopenal; do \
	  mixer=$$(grep -q '^CL_OPENAL:BOOL=ON' $$b/CMakeCache.txt && echo openal || echo sdl); \
	  for c in tests/golden/*.args; do \
	    $(TEST_ENV) bash tests/golden/check $$b/chromalane-sim tests/golden $$(basename $$c .args) $$mixer --update || exit 1; \
	  done; \
	done

# The Debian package, in $(BUILD)/package/: only what it holds is built (the
# game, the runner, their assets, the manual pages and the changelog), not
# the tests and benchmarks; the programs' debug symbols are kept apart in
# $(BUILD)/package/debug/. A build folder that make test configured keeps
# its tests.
package:
	@bash scripts/setup package
	cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCL_TESTS=OFF -DCL_BENCH=OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target chromalane chromalane-sim assets package_docs
	cd $(BUILD) && cpack

# The Windows and the browser libraries alone, built from Debian's sources
# into their caches where these have none (make windows and make web find
# them there): they need no Linux build, so CI makes them beside it.
libraries: setup
	@JOBS=$(JOBS) bash scripts/windows-build --libraries
	@JOBS=$(JOBS) bash scripts/web-build --libraries

# The Windows game, cross-built with MinGW-w64 into dist/windows/ and
# dist/chromalane-<version>-windows.zip, with the assets of the Linux build.
windows: build
	@JOBS=$(JOBS) bash scripts/windows-build $(BUILD)

# The browser game, built with Emscripten into dist/web/ (the page, the
# game's .js and .wasm, its assets packed in a .data file), with the assets
# of the Linux build: only the game's packages, the browser toolchain and
# the assets are built for it, as for make run.
web:
	@bash scripts/setup web
	cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCL_TESTS=OFF -DCL_BENCH=OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target assets
	@JOBS=$(JOBS) bash scripts/web-build $(BUILD)

# The browser game served on 127.0.0.1:8080 to play it here (PORT=... for
# another port): scripts/web-serve.js, Node's own http, nothing to install.
PORT ?= 8080
web-serve: web
	node scripts/web-serve.js --dir dist/web --port $(PORT)

# The browser game's benchmarks in headless Chromium (bench/web/run.js):
# navigation to the first frame, and the frame time of a wave-40 lane beside
# an empty page's.
web-bench: web
	@bash scripts/setup web-check
	node bench/web/run.js

# The browser game's screenshots for the README, from an emulated phone in
# headless Chromium: docs/screenshots/web-phone-menu.png and
# web-phone-lane.png (tests/web/shots.js).
web-shot: web
	@bash scripts/setup web-check
	node tests/web/shots.js

# The benchmarks, then the real window's frame and memory on an X server of
# its own (bench/window/run).
bench: build
	$(BUILD)/bench/bench_chromalane
	bash bench/window/run $(BUILD)

# The runner for 10 k, 100 k and 1 M frames and for 50 and 500 games in a
# row: frames per second and peak memory of each (about a minute).
soak: build
	$(BUILD)/bench/bench_soak

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer. The
# end-to-end checks are left out: the real window loads system libraries
# (D-Bus, GPU drivers) whose leaks the leak checker cannot be told to skip.
# Optimised at -O1 rather than -O2: a third less compile time on CI's two
# cores, checks the same code. Debug information is line tables only
# (-g1): the sanitizers' reports still name the file and line of every
# frame, inlined ones too, and compiling takes a quarter less.
# SANITIZE_FLAGS: more for its configuration (CI gives -DCL_OPENAL=OFF, so
# that this one build also covers the configuration without OpenAL).
SANITIZE_FLAGS ?=
sanitize: setup
	cmake -S . -B build-asan -DCL_SANITIZE=ON -DCL_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" $(SANITIZE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	$(TEST_ENV) ctest --test-dir build-asan --output-on-failure -j $(JOBS) -E '^e2e_'

# The fuzz targets (libFuzzer under ASan and UBSan, built with clang from
# just the sources they read with), each for FUZZ_SECONDS; CI runs each for
# half a minute. Fails on any finding.
FUZZ_SECONDS ?= 20
fuzz: setup
	bash fuzz/run $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan build-release build-noopenal build-fuzz build-windows build-web dist
