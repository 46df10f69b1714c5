# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
# Compiler caches are shared between clones: paths are taken relative to the checkout.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
# Seconds each fuzz target runs: a few in `make test`, ten minutes in `make fuzz`.
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_SECONDS ?= 600
# Targets run at once in `make fuzz`, each on a processor of its own for the whole run.
FUZZ_JOBS ?= $(JOBS)

.PHONY: run test deps build build-test bench clean shots build-fuzz fuzz-smoke fuzz format-check

deps:
	@bash scripts/install-deps.sh

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERITHL_TESTS=OFF

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZERITHL_SANITIZE=ON

build: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	cd $(RELEASE_DIR) && ./Zerithl

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

# Unformatted code fails the tests (clang-format with the repository's .clang-format).
format-check: deps
	@bash scripts/check-format.sh

test: format-check build-test
	cd $(TEST_DIR) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
		ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-smoke

# The fuzz build copies the demo data set that the test build made: its own, instrumented
# builder would take minutes to make the same files.
$(FUZZ_DIR)/build.ninja:
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DZERITHL_FUZZ=ON -DZERITHL_TESTS=OFF -DZERITHL_BENCH=OFF \
		-DZERITHL_DEMO_DATA_FROM=$(abspath $(TEST_DIR))/DATA

# The targets are listed once, in fuzz/targets.txt; zerithl_fuzz builds them with their seeds.
build-fuzz: build-test $(FUZZ_DIR)/build.ninja
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(FUZZ_DIR) -j $(JOBS) --target zerithl_fuzz

fuzz-smoke: build-fuzz
	bash fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS) $(JOBS)

# The long run writes each target's runs, rate and coverage into fuzz/LAST-RUN.md.
fuzz: build-fuzz
	bash fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS) fuzz/LAST-RUN.md

bench: build
	$(RELEASE_DIR)/bench/zerithl_bench

# Pictures of every screen of the demo game, played headless, into build/shots to look at.
shots: build
	SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $(RELEASE_DIR)/devkit/zshots $(RELEASE_DIR) build/shots

clean:
	rm -rf build
