# Quick start: `make run` plays the game, `make test` runs every test.
# Both install what is missing (scripts/setup) and build first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test build setup bench sanitize clean

run: build
	$(BUILD)/chromalane

# Tests never need a sound card; sanitizer builds skip system libraries' leaks.
TEST_ENV = SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

test: build
	$(TEST_ENV) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

setup:
	@bash scripts/setup

bench: build
	$(BUILD)/bench/bench_chromalane

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DCL_SANITIZE=ON -DCL_BENCH=OFF"

clean:
	rm -rf $(BUILD) build-asan
