# Short wrapper over CMake so that a fresh clone needs only `make` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: all lumo test test-release test-asan demo bench fuzz clean

all lumo:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: test-release test-asan

test-release: all
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest -j $(JOBS) --output-on-failure

# Builds the demo map from its scene, lights it (with the full display when a
# terminal is attached) and draws a picture of the result.
demo: all
	$(BUILD)/lumo-mapbuild examples/demo.scene $(BUILD)/demo.bsp
	$(BUILD)/lumo $(BUILD)/demo.bsp
	$(BUILD)/lumo-view $(BUILD)/demo.bsp $(BUILD)/demo.png --top
	@echo "Picture of the lit demo map: $(BUILD)/demo.png"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
