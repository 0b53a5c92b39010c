# The two commands a newcomer needs: `make run` plays the game, `make test` runs every test.
# Both install what is missing, configure, build and bake the assets first.

JOBS       ?= $(shell nproc)
BUILD      ?= build
TEST_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
CMAKE      ?= cmake

.PHONY: all deps build run test tsan bench fuzz fault format clean web web-serve test-web bench-web

all: build

deps:
	@scripts/install-deps.sh

build: deps
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_TESTS=OFF
	$(CMAKE) --build $(BUILD) -j$(JOBS)

run: build
	scripts/run.sh $(BUILD)

test: deps
	$(CMAKE) -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON
	$(CMAKE) --build $(TEST_BUILD) -j$(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure --timeout 600 -j$(JOBS)

# The runtime's and the resources' suites (worker pool, completion queue, loaders) under ThreadSanitizer.
TSAN_BUILD ?= build-tsan
tsan: deps
	$(CMAKE) -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_TSAN=ON
	$(CMAKE) --build $(TSAN_BUILD) -j$(JOBS) --target test_runtime test_resources
	cd $(TSAN_BUILD) && bin/test_runtime && bin/test_resources

bench: deps
	$(CMAKE) -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DDRESSUP_TESTS=OFF -DDRESSUP_BENCH=ON
	$(CMAKE) --build $(BENCH_BUILD) -j$(JOBS)
	scripts/bench.sh $(BENCH_BUILD)

# Every fuzz target (clang, libFuzzer) for FUZZ_SECONDS each; crash inputs land in $(FUZZ_BUILD)/crashes/.
# Warnings are gated by the gcc build; clang only has to build.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_SANITIZE=ON -DDRESSUP_FUZZ=ON -DDRESSUP_TESTS=OFF -DDRESSUP_WERROR=OFF
	$(CMAKE) --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The whole program's fault runs at full length: 50 kills at random moments, ten virtual minutes of touch
# storms per screen, the level's game screen included (`make test` runs 3 kills and 20 seconds).
fault: deps
	$(CMAKE) -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRESSUP_SANITIZE=ON
	$(CMAKE) --build $(TEST_BUILD) -j$(JOBS) --target test_reliability bake
	cd $(TEST_BUILD) && DRESSUP_FAULT_KILLS=50 DRESSUP_FAULT_STORM_MS=600000 bin/test_reliability --gtest_filter='ProgramFaults.*:LevelFaults.TouchStorms*'

# The browser build (Emscripten): WEB_BUILD/site/ with the page, the program, the manifest, the service worker
# and the application folder. The dependencies are built once for WebAssembly and cached outside the clone;
# the host build HOST_BUILD bakes the application folder. `make web-serve` serves the site on HOST:PORT.
WEB_BUILD  ?= build-web
HOST_BUILD ?= $(BUILD)
HOST       ?= 127.0.0.1
PORT       ?= 8080
web: deps
	scripts/web-build.sh $(HOST_BUILD) $(WEB_BUILD) $(JOBS)

web-serve: web
	node web/serve.mjs $(WEB_BUILD)/site --host $(HOST) --port $(PORT)

# The browser test: the site in Debian's chromium (headless, software WebGL) as a phone, played with touches;
# screenshots in WEB_BUILD/shots/.
test-web: web
	scripts/web-test.sh play $(WEB_BUILD) $(HOST_BUILD)

# Download size and start-up times in the browser against the native headless program.
bench-web: web
	scripts/web-test.sh bench $(WEB_BUILD) $(HOST_BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(TSAN_BUILD) $(WEB_BUILD)
