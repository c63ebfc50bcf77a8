# Short wrapper over CMake so that a fresh clone needs only `make` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan

# Developer builds treat warnings as errors; a plain CMake build does not.
CMAKE_FLAGS ?= -DLUMO_WERROR=ON

.PHONY: all lumo programs configure test test-release test-asan test-tsan test-fuzz test-compilers demo bench fuzz \
  install clean

all lumo: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

# lumo, lumo-mapbuild and lumo-view, without the tests and benchmarks.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target lumo-programs

# Every part runs, whatever an earlier one gave; the last line is the verdict,
# and the status is not 0 when a part failed.
test:
	@tools/run_test_parts.sh "$(MAKE) --no-print-directory" release=test-release ASan/UBSan=test-asan TSan=test-tsan \
	  "fuzzer=test-fuzz=fuzzer $(CI_FUZZ_SECONDS) s without a finding"

test-release: all
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest -j $(JOBS) --output-on-failure

# The tests that light faces on several threads, under ThreadSanitizer: any
# report fails them.
THREADED_TESTS ?= Thread|FaceResultWindow
test-tsan:
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_TSAN=ON $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest -j $(JOBS) -R '$(THREADED_TESTS)' --output-on-failure

# Builds the demo map from its scene, lights it (with the full display when a
# terminal is attached) and draws a picture of the result; then the same for
# the courtyard, lit by the modern model's sun, sky light, surface light and
# bounced light.
demo: programs
	$(BUILD)/lumo-mapbuild examples/demo.scene $(BUILD)/demo.bsp
	$(BUILD)/lumo $(BUILD)/demo.bsp
	$(BUILD)/lumo-view $(BUILD)/demo.bsp $(BUILD)/demo.png --top
	$(BUILD)/lumo-mapbuild examples/courtyard.scene $(BUILD)/courtyard.bsp
	$(BUILD)/lumo -modern $(BUILD)/courtyard.bsp
	$(BUILD)/lumo-view $(BUILD)/courtyard.bsp $(BUILD)/courtyard.png
	@echo "Picture of the lit demo map: $(BUILD)/demo.png"
	@echo "Picture of the courtyard lit with -modern: $(BUILD)/courtyard.png"

# The fuzzer runs for FUZZ_SECONDS on the example scenes and the small shared
# maps as seeds; any crash, sanitizer report, leak or time-out fails it.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
SHARED_MAPS ?= ../shared/maps

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target lumo-fuzz lumo-mapbuild
	@work=$$(mktemp -d) && trap 'rm -rf "$$work"' EXIT && mkdir "$$work/seeds" "$$work/corpus" && \
	for scene in examples/*.scene; do \
	  $(FUZZ_BUILD)/lumo-mapbuild "$$scene" "$$work/seeds/$$(basename "$$scene" .scene).bsp" >/dev/null || exit 1; \
	done && \
	for map in brick01 prefab_spawner prefab_shadows; do \
	  if [ ! -r "$(SHARED_MAPS)/$$map.bsp" ]; then echo "fuzz: no $(SHARED_MAPS)/$$map.bsp, not a seed"; continue; fi; \
	  cp "$(SHARED_MAPS)/$$map.bsp" "$$work/seeds/" && chmod u+w "$$work/seeds/$$map.bsp" || exit 1; \
	done && \
	cd "$$work" && TMPDIR="$$work" $(CURDIR)/$(FUZZ_BUILD)/lumo-fuzz -max_total_time=$(FUZZ_SECONDS) \
	  -timeout=10 -rss_limit_mb=2048 -max_len=131072 -print_final_stats=1 \
	  -artifact_prefix=$(CURDIR)/$(FUZZ_BUILD)/ corpus seeds

CI_FUZZ_SECONDS = 180
test-fuzz:
	$(MAKE) fuzz FUZZ_SECONDS=$(CI_FUZZ_SECONDS)

# The Release build a packager makes, with each compiler, warnings as errors.
# The GCC one also runs the suite as a clone without the real maps beside it
# would: the tests that need them skip, the rest pass.
GCC_BUILD ?= build-gcc
CLANG_BUILD ?= build-clang

test-compilers:
	cmake -S . -B $(GCC_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
	  -DLUMO_SHARED_MAPS=$(CURDIR)/$(GCC_BUILD)/no-real-maps $(CMAKE_FLAGS)
	cmake --build $(GCC_BUILD) -j $(JOBS)
	cd $(GCC_BUILD) && ctest -j $(JOBS) --output-on-failure
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)

# What a user installs is the Release build of the programs, stripped: no
# debug information, no symbol table.
PREFIX ?= /usr/local
RELEASE_BUILD ?= build-release

install:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target lumo-programs
	cmake --install $(RELEASE_BUILD) --prefix $(PREFIX) --strip

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(GCC_BUILD) $(CLANG_BUILD) $(RELEASE_BUILD)
