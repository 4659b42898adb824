BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: build test run bootstrap clean tidy

bootstrap:
	bash scripts/bootstrap.sh

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: bootstrap
	$(MAKE) build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# tidy: clang-tidy on the project's own sources (slow; not part of test).
tidy:
	$(MAKE) build
	bash scripts/tidy.sh $(BUILD) $(JOBS)

run: bootstrap
	$(MAKE) build
	$(BUILD)/bin/velmora-pos

clean:
	rm -rf $(BUILD)
