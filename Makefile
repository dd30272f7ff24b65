# The two commands of the README: `make run` and `make test`. Both install
# what is missing, configure and build first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build configure deps bench sanitize tsan fuzz clean

run: build
	./$(BUILD_DIR)/src/quillpost

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

deps:
	@scripts/install-deps

# Benchmarks: built in Release, run by hand (not by CI).
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQP_BENCHMARKS=ON
	cmake --build build-bench -j $(JOBS) --target benchmarks
	for b in build-bench/bench/*_bench; do $$b; done

# The engine's tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B build-asan -G Ninja -DQP_SANITIZE=ON -DQP_BENCHMARKS=OFF
	cmake --build build-asan -j $(JOBS) --target xbase_tests
	build-asan/tests/xbase_tests

# The engine's tests under ThreadSanitizer: the walk's read-ahead and the
# index build's shared pass run on a second thread (the index model tests
# are left out: they take many minutes under it).
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DQP_TSAN=ON -DQP_BENCHMARKS=OFF
	cmake --build build-tsan -j $(JOBS) --target xbase_tests
	TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/xbase_tests --gtest_filter=-*IndexModelTest*

# The libFuzzer targets (tests/fuzz), built with clang in build-fuzz; each
# runs FUZZ_SECONDS from its seeds. FUZZ_TARGETS picks some ("dbf cdx").
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQP_FUZZ=ON -DQP_BENCHMARKS=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run build-fuzz $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD_DIR) build-bench build-asan build-fuzz
